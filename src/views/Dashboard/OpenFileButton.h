#pragma once

#include <QFileInfo>
#include <QFrame>
#include <QTimer>

#include "src/views/GridControl/IAppThemeListener.h"

namespace vornsys {

struct Ui_OpenFileButton;

// A square tile of the start page's "Open Existing Project" row. The open tile asks for a
// file; a recent-file tile shows one recent project (name and age) and opens it. When
// activated by mouse or keyboard it shrinks for a moment and then reports its kind and
// file; it draws itself with style sheets that follow theme, hover, focus and content.
class OpenFileButton : public QFrame, public IAppThemeListener {
  Q_OBJECT

 public:
  enum ButtonType : int { Open = 0, RecentFile = 1 };
  Q_ENUM(ButtonType)

  explicit OpenFileButton(QWidget* parent = nullptr);
  ~OpenFileButton() override;

  void setButtonType(ButtonType const& type);
  ButtonType buttonType() const;
  // Shows a recent project; an empty file (or one whose name starts with a dot) empties
  // and disables the tile. Ignored by the open tile.
  void setRecentFile(QFileInfo const& file);
  // The age text of a file saved that many days ago.
  static QString formatTime(int days);
  // Restyles from the current state; focused is true while the tile has keyboard focus.
  void handleApplyingAppTheme(bool focused);
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;

  QString recentFileLabelText() const;
  QString timeLabelText() const;

 signals:
  void onOpenFileButtonClicked(vornsys::OpenFileButton::ButtonType const& t, QFileInfo const& fileToOpen);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // Clicks the inner button 50 ms later. A press and the double click that follows it
  // must open the file once, so at most one click is pending.
  void queueActivation();
  bool isFocusable() const;

  Ui_OpenFileButton* ui_ = nullptr;
  bool dayTheme_ = false;
  ButtonType buttonType_ = Open;
  QFileInfo file_;
  bool hovered_ = false;
  QTimer clickTimer_;
};

}  // namespace vornsys
