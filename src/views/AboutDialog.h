#pragma once

#include <QDialog>
#include <QString>

#include "src/views/GridControl/IAppThemeListener.h"

class QResizeEvent;

namespace vornsys {

struct Ui_AboutDialog;

// The small fixed-size window naming the product, its version and the acoustics engine's
// version, with an ownership notice and a link that opens the licence terms from the
// application-data folder. Remembers its placement like the other top-level windows.
class AboutDialog : public QDialog, public IAppThemeListener {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent);
  ~AboutDialog() override;

  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;
  QSize sizeHint() const override;
  void setVisible(bool visible) override;

  // "major.minor.patch.build" of the application's engine; "unknown" when there is no
  // application object or it holds no engine (the engine is replaced per project and may
  // be missing for a moment, or for good when it could not be made).
  static QString engineVersionText();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private slots:
  void handleLicenseLinkActivated(const QString& link);

 private:
  Ui_AboutDialog* ui_ = nullptr;
  QString licensePath_;
};

}  // namespace vornsys
