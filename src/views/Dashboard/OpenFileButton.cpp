/*
 * A dashboard tile that either offers to open a project or shows one recent file's name and age,
 * and turns a mouse press or Return, Enter or Space into a delayed click. Input events call
 * queueActivation, which starts a 50 ms single-shot timer. Its timeout clicks the proxy button,
 * whose clicked signal emits onOpenFileButtonClicked with the current buttonType_ and file_. Every
 * visual change goes through handleApplyingAppTheme, which reads dayTheme_, hovered_, the focus
 * policy and the enabled state, so those must be updated before it is called. setButtonType has to
 * come before setRecentFile, because setRecentFile does nothing while the type is Open.
 */
#include "src/views/Dashboard/OpenFileButton.h"

#include <QDateTime>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "src/Utility/ApiChecker.h"
#include "src/views/Dashboard/Ui_OpenFileButton.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/MyPropertyButton.h"

namespace vornsys {
namespace {

// Base names this long or longer are cut to this many characters and get an ellipsis, so an
// 11-character name is shown whole and a 12-character one becomes its 12 characters plus "...".
constexpr int kNameLength = 12;
// Delay between the press and the proxy button's click; a second press inside this window finds
// the timer active and is dropped.
constexpr int kClickDelayMs = 50;
const QSize kTileSize(150, 140);
// Set on press so the tile looks pushed in; handleApplyingAppTheme sets kTileSize again on the
// next restyle.
const QSize kPressedSize(145, 135);

}  // namespace

OpenFileButton::OpenFileButton(QWidget* parent) : QFrame(parent), ui_(new Ui_OpenFileButton) {
  ui_->setupUi(this);
  CheckAlloc(ui_->proxyButton);
  ui_->recentFileLabel->setText(tr("OPEN"));
  ui_->timeLabel->setText(tr("saved"));
  // The proxy button carries only the icon and never takes focus, so Tab stops on the tile itself
  // and key presses reach keyPressEvent.
  ui_->proxyButton->setText(QString());
  ui_->proxyButton->setFocusPolicy(Qt::NoFocus);
  setFocusPolicy(Qt::TabFocus);
  // The lambda reads buttonType_ and file_ when the click happens, not when it is connected, so
  // later setButtonType or setRecentFile calls are what get reported.
  connect(ui_->proxyButton, &QPushButton::clicked, this,
          [this] { emit onOpenFileButtonClicked(buttonType_, file_); });
  clickTimer_.setSingleShot(true);
  clickTimer_.setInterval(kClickDelayMs);
  // The timeout clicks the proxy button in code, which emits clicked and so the signal above.
  connect(&clickTimer_, &QTimer::timeout, ui_->proxyButton, &QPushButton::click);
}

OpenFileButton::~OpenFileButton() { delete ui_; }

void OpenFileButton::setButtonType(ButtonType const& type) {
  buttonType_ = type;
  // Labels and focus are cleared first and only Open refills them, so a RecentFile tile stays
  // blank and out of the tab order until setRecentFile gives it a file.
  ui_->recentFileLabel->setText(QString());
  ui_->timeLabel->setText(QString());
  setFocusPolicy(Qt::NoFocus);
  if (type == Open) {
    ui_->recentFileLabel->setText(tr("OPEN"));
    ui_->timeLabel->setText(tr("saved"));
    setFocusPolicy(Qt::TabFocus);
  }
}

OpenFileButton::ButtonType OpenFileButton::buttonType() const { return buttonType_; }

void OpenFileButton::setRecentFile(QFileInfo const& file) {
  if (buttonType_ == Open) {
    return;
  }
  file_ = file;
  // baseName stops at the first dot: "Reverberation.proj" gives "Reverberation", 13 characters,
  // which is shown as "Reverberatio...".
  const QString base = file.baseName();
  ui_->recentFileLabel->setText(base.length() < kNameLength ? base : base.left(kNameLength) + tr("..."));
  // An empty label means there is nothing to open; the else branch hides the proxy button, drops
  // focus and disables the tile.
  if (!ui_->recentFileLabel->text().isEmpty()) {
    setToolTip(QStringLiteral("Opens ") + file.fileName());
    // Whole days from the file's last-modified time to now; a file saved 10 days ago gives 10 and
    // the text "1 week ago".
    ui_->timeLabel->setText(formatTime(static_cast<int>(file.lastModified().daysTo(QDateTime::currentDateTime()))));
    setFocusPolicy(Qt::TabFocus);
    ui_->proxyButton->show();
    setEnabled(true);
  } else {
    setToolTip(QString());
    ui_->timeLabel->setText(QString());
    setFocusPolicy(Qt::NoFocus);
    ui_->proxyButton->hide();
    setEnabled(false);
  }
  // Restyle after the enabled state and focus policy change, since both choose the colours and the
  // icon.
  handleApplyingAppTheme(false);
}

// Week and month counts use integer division: 13 days gives "1 week ago", 29 gives "4 weeks ago",
// 45 gives "1 month ago" and 75 gives "2 months ago".
QString OpenFileButton::formatTime(int days) {
  if (days == 0) return QStringLiteral("today");
  if (days == 1) return QStringLiteral("yesterday");
  if (days < 7) return QStringLiteral("%1 days ago").arg(days);  // also every negative count
  if (days < 14) return QStringLiteral("%1 week ago").arg(days / 7);
  if (days < 30) return QStringLiteral("%1 weeks ago").arg(days / 7);
  if (days < 60) return QStringLiteral("%1 month ago").arg(days / 30);
  return QStringLiteral("%1 months ago").arg(days / 30);
}

// setButtonType and setRecentFile mark tiles that have something to open by giving them TabFocus,
// so any policy other than NoFocus counts as focusable.
bool OpenFileButton::isFocusable() const { return focusPolicy() != Qt::NoFocus; }

void OpenFileButton::handleApplyingAppTheme(bool focused) {
  // Restores the full tile size, undoing the shrink applied by a press or key.
  setFixedSize(kTileSize);

  QFont nameFont = ui_->recentFileLabel->font();
  nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  // Letter spacing and case are set through the fonts because the label style sheets below set
  // only family, weight and colour.
  nameFont.setCapitalization(QFont::AllUppercase);
  ui_->recentFileLabel->setFont(nameFont);
  QFont ageFont = ui_->timeLabel->font();
  ageFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  ageFont.setCapitalization(QFont::AllLowercase);
  ui_->timeLabel->setFont(ageFont);

  const bool day = dayTheme_;
  const bool focusable = isFocusable();
  // Focusable tiles get a tinted background; empty ones match the plain white or black of the
  // theme.
  const QString background = focusable ? (day ? "#F8F8F8" : "#242424") : (day ? "#FFFFFF" : "#000000");
  const QString text = hovered_ ? (day ? "#F8F8F8" : "#777777") : (day ? "#575757" : "#aaaaaa");
  // The separator takes the text colour on active tiles and the background colour on empty ones,
  // so it vanishes on empty tiles.
  const QString line = focusable ? text : (day ? "#FFFFFF" : "#000000");
  const QString hoverBackground = day ? "#575757" : "#cccccc";
  const QString hoverText = day ? "#F8F8F8" : "#777777";

  // The frame style sheet is only set while enabled, so a disabled tile keeps the frame sheet it
  // had last.
  if (isEnabled()) {
    setStyleSheet(
        AppStyleFormatter::create("QFrame", {{"background-color", background},
                                             {"border", focused ? "1px solid grey" : "none"},
                                             {"border-radius", "0px"}}) +
        AppStyleFormatter::create(
            "QFrame:hover", {{"background-color", hoverBackground}, {"border-radius", "0px"}, {"color", hoverText}}));
  }
  ui_->proxyButton->setStyleSheet(AppStyleFormatter::create(
      "QPushButton", {{"background-color", "transparent"}, {"border", "none"}, {"border-radius", "0px"}}));
  ui_->recentFileLabel->setStyleSheet(AppStyleFormatter::create("QLabel", {{"border", "none"},
                                                                           {"font-family", "\"Gotham Bold\""},
                                                                           {"background-color", "transparent"},
                                                                           {"color", text}}));
  ui_->timeLabel->setStyleSheet(AppStyleFormatter::create("QLabel", {{"border", "none"},
                                                                     {"font-family", "\"Gotham\""},
                                                                     {"font-weight", "normal"},
                                                                     {"background-color", "transparent"},
                                                                     {"color", text}}));
  if (focusable) {
    // For example, a RecentFile tile in the night theme that is not hovered loads
    // :/Resources/Buttons/RecentFile_Dark_Active_On.png.
    const QString path = QStringLiteral(":/Resources/Buttons/%1_%2_%3_On.png")
                             .arg(buttonType_ == Open ? "OpenFile" : "RecentFile", day ? "Light" : "Dark",
                                  hovered_ ? "Hover" : "Active");
    ui_->proxyButton->setIcon(QIcon(tr(path.toUtf8().constData())));
  } else {
    // Tiles with nothing to open show no icon.
    ui_->proxyButton->setIcon(QIcon());
  }
  ui_->proxyButton->setIconSize(QSize(26, 32));
  ui_->proxyButton->setFixedSize(32, 32);
  ui_->line->setStyleSheet(AppStyleFormatter::create("QFrame", {{"background-color", line}, {"border", "none"}}));
  ui_->line->setMaximumHeight(1);
}

void OpenFileButton::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  // Stores the theme before restyling, because handleApplyingAppTheme reads dayTheme_ rather than
  // the argument.
  dayTheme_ = theme == UiTypes::Day;
  handleApplyingAppTheme(false);
}

QString OpenFileButton::recentFileLabelText() const { return ui_->recentFileLabel->text(); }

QString OpenFileButton::timeLabelText() const { return ui_->timeLabel->text(); }

void OpenFileButton::queueActivation() {
  if (!clickTimer_.isActive()) {
    clickTimer_.start();
  }
}

void OpenFileButton::mousePressEvent(QMouseEvent* event) {
  if (event != nullptr) {
    // Only tiles with a file or the open action queue a click; the shrink below happens either
    // way.
    if (isFocusable()) {
      queueActivation();
    }
    // Qt's default mouseDoubleClickEvent forwards to mousePressEvent, so the second press of a
    // double click arrives here too and meets the pending timer.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      setFixedSize(kPressedSize);
    }
  }
  QFrame::mousePressEvent(event);
}

void OpenFileButton::keyPressEvent(QKeyEvent* event) {
  // Return, Enter and Space act like a press; unlike the mouse path, this one does not check
  // isFocusable.
  if (event != nullptr &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
    queueActivation();
    setFixedSize(kPressedSize);
  }
  QFrame::keyPressEvent(event);
}

void OpenFileButton::focusInEvent(QFocusEvent* event) {
  // Restyles with the grey focus border; focusOutEvent restyles without it.
  handleApplyingAppTheme(true);
  QFrame::focusInEvent(event);
}

void OpenFileButton::focusOutEvent(QFocusEvent* event) {
  handleApplyingAppTheme(false);
  QFrame::focusOutEvent(event);
}

void OpenFileButton::enterEvent(QEvent* event) {
  // Only tiles with something to open get the hand cursor and the hover colours.
  if (isFocusable()) {
    setCursor(Qt::PointingHandCursor);
    hovered_ = true;
  }
  // Reapplies the current theme only to restyle with the new hover state, and it passes focused as
  // false, so the focus border is not drawn after this.
  onAppThemeChanged(dayTheme_ ? UiTypes::Day : UiTypes::Night);
  QFrame::enterEvent(event);
}

void OpenFileButton::leaveEvent(QEvent* event) {
  // Leaving always clears hover, whether or not it was set.
  setCursor(Qt::ArrowCursor);
  hovered_ = false;
  onAppThemeChanged(dayTheme_ ? UiTypes::Day : UiTypes::Night);
  QFrame::leaveEvent(event);
}

}  // namespace vornsys
