/*
 * Builds the top bar of the main window from bound properties: a menu button with the hamburger
 * icon and three fixed-width page buttons, set apart by spacer labels and vertical lines in one
 * grid row. Whatever selects a tab, whether a user's click reaching onBoundPropertyChanged or code
 * calling updateBoundPropertyValue, first goes through selectTab, which marks the named button and
 * clears the others before the base grid handles the value. The vertical lines are kept in a list
 * so a theme change can restyle them together with the bar.
 */
#include "src/views/TabToolBarWidget.h"

#include <QFont>
#include <QLabel>
#include <QWidget>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/IconRenderer.h"

namespace vornsys {
namespace {

const char kMenu[] = "buttonMainMenu";
const char kVenue[] = "buttonVenueTab";
const char kSpeaker[] = "buttonSpeakerTab";
const char kBom[] = "buttonBomTab";
constexpr int kPageButtonWidth = 229;

IconRenderer HamburgerIcons() {
  // One hamburger entry for each theme and mode: 2 x 3 = 6 files, all for the Off state.
  IconRenderer icons;
  for (UiTypes::UiTheme theme : {UiTypes::Day, UiTypes::Night}) {
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled}) {
      icons.addFile(IconRenderer::Hamburger, theme, mode, QIcon::Off);
    }
  }
  return icons;
}

}  // namespace

TabToolBarWidget::TabToolBarWidget(QWidget* parent) : BoundPropertiesGrid(kMenu) {
  // Properties must be bound before setupUi, which looks their widgets up by name.
  try {
    bindProperties();
    setupUi();
    getWidget()->setParent(parent);
  } catch (const std::exception& error) {
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "TabToolBarWidget", __LINE__);
    // The original error is logged above; callers only see that construction failed.
    throw std::exception();
  }
}

TabToolBarWidget::~TabToolBarWidget() = default;

void TabToolBarWidget::bindProperties() {
  bindProperty(
      BindableProperty::createTabButton(kMenu, QString(), HamburgerIcons(), QKeySequence(QStringLiteral("Alt+F"))));
  bindProperty(BindableProperty::createTabButton(kVenue, QObject::tr("VENUE"), IconRenderer(), QKeySequence()));
  bindProperty(BindableProperty::createTabButton(kSpeaker, QObject::tr("SPEAKERS / ANALYSIS"), IconRenderer(),
                                                 QKeySequence()));
  bindProperty(BindableProperty::createTabButton(kBom, QObject::tr("REPORT"), IconRenderer(), QKeySequence()));
}

void TabToolBarWidget::setupUi() {
  QWidget* menu = findProperty(kMenu)->getWidget();
  QWidget* venue = findProperty(kVenue)->getWidget();
  QWidget* speaker = findProperty(kSpeaker)->getWidget();
  QWidget* bom = findProperty(kBom)->getWidget();
  // Each looked-up widget goes through CheckAlloc before it is used.
  CheckAlloc(menu);
  CheckAlloc(venue);
  CheckAlloc(speaker);
  CheckAlloc(bom);

  menu->setToolTip(QObject::tr("Menu"));
  venue->setToolTip(QObject::tr("Open Venue tab"));
  speaker->setToolTip(QObject::tr("Open Speakers/Analysis tab"));
  bom->setToolTip(QObject::tr("Open Report tab"));

  QFont font = venue->font();
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
  for (QWidget* page : {venue, speaker, bom}) {
    page->setFont(font);
    // Minimum, fixed and maximum widths are all set to the same value, so the three page buttons
    // keep one width whatever their label.
    page->setMinimumWidth(kPageButtonWidth);
    page->setFixedWidth(kPageButtonWidth);
    page->setMaximumWidth(kPageButtonWidth);
  }

  // Columns 0 to 7: spacer, menu, spacer, then venue, line, speakers, line, report.
  addWidget(createLabel(QStringLiteral("      "), -1), 0, 0);
  addWidget(menu, 0, 1);
  addWidget(createLabel(QStringLiteral("              "), -1), 0, 2);
  addWidget(venue, 0, 3);
  addWidget(buildVLine(), 0, 4);
  addWidget(speaker, 0, 5);
  addWidget(buildVLine(), 0, 6);
  addWidget(bom, 0, 7);

  // The bar starts with the venue page selected and the other two cleared.
  updateBoundPropertyValue(kVenue, true);
}

QWidget* TabToolBarWidget::buildVLine() {
  QFrame* line = createLine(QFrame::VLine);
  CheckAlloc(line);
  // Kept so onAppThemeChanged can restyle each line it created.
  vLines_.push_back(line);
  return line;
}

void TabToolBarWidget::setSelected(const char* name, bool selected) {
  // Unknown names are ignored.
  if (BindableProperty* property = findProperty(name)) {
    property->setBoundValue(selected, false);
  }
}

void TabToolBarWidget::selectTab(const QString& name) {
  if (name == kVenue) {
    setSelected(kVenue, true);
    setSelected(kSpeaker, false);
    setSelected(kBom, false);
  } else if (name == kSpeaker) {
    setSelected(kSpeaker, true);
    setSelected(kVenue, false);
    setSelected(kBom, false);
  } else {
    if (BindableProperty* property = findProperty(name)) {
      property->setBoundValue(true, false);
    }
    setSelected(kVenue, false);
    setSelected(kSpeaker, false);
  }
}

void TabToolBarWidget::onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) {
  if (event != PropertyValueChanged) {
    return;
  }
  // Siblings are cleared before the base handler runs, so it sees the final selection.
  selectTab(name);
  BoundPropertiesGrid::onBoundPropertyChanged(event, name, value);
}

void TabToolBarWidget::updateBoundPropertyValue(const QString& name, const QVariant& value) {
  selectTab(name);
  BoundPropertiesGrid::updateBoundPropertyValue(name, value);
}

void TabToolBarWidget::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  // Day gives a white background; every other theme gives black.
  const QString background = theme == UiTypes::Day ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000");
  const QString font = QStringLiteral("\"Gotham Bold\"");
  getWidget()->setStyleSheet(
      AppStyleFormatter::create("QFrame", {{"background-color", background}, {"font-family", font}}));
  for (QWidget* line : vLines_) {
    line->setStyleSheet(AppStyleFormatter::create(
        "QFrame", {{"background-color", background}, {"color", "#777777"}, {"font-family", font}}));
  }
  // The base grid is restyled after the bar and its lines.
  BoundPropertiesGrid::onAppThemeChanged(theme);
}

}  // namespace vornsys
