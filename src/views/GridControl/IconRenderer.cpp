#include "src/views/GridControl/IconRenderer.h"

#include <QAbstractButton>
#include <QFile>
#include <QPixmap>
#include <stdexcept>

#include "Resources/InitResources.h"
#include "src/Utility/DuskwrenLogger.h"

namespace vornsys {

namespace {

template <typename Key>
QString lookup(const std::map<Key, QString>& table, Key key) {
  const auto found = table.find(key);
  return found == table.end() ? QString() : found->second;
}

// The resource path of one picture. A value missing from a table contributes nothing,
// so the path names no picture and addFile reports it.
QString picturePath(IconRenderer::IconType type, UiTypes::UiTheme theme, QIcon::Mode mode, QIcon::State state) {
  static const std::map<IconRenderer::IconType, QString> stems{
      {IconRenderer::AddSurface, "AddSurface_"},
      {IconRenderer::DuplicateSurface, "DuplicateSurface_"},
      {IconRenderer::AddSpeaker, "AddSpeaker_"},
      {IconRenderer::DuplicateSpeaker, "DuplicateSpeaker_"},
      {IconRenderer::Undo, "Undo_"},
      {IconRenderer::Redo, "Redo_"},
      {IconRenderer::RemoveEntity, "RemoveEntity_"},
      {IconRenderer::LinkViews, "LinkViews_"},
      {IconRenderer::ZoomToFit, "ZoomToFit_"},
      {IconRenderer::ColorPicker, "ColorPicker_"},
      {IconRenderer::TransparentEntity, "TransparentEntity_"},
      {IconRenderer::VisibleEntity, "VisibleEntity_"},
      {IconRenderer::MuteSpeaker, "MuteSpeaker_"},
      {IconRenderer::LockEntity, "LockEntity_"},
      {IconRenderer::Hamburger, "Hamburger_"},
  };
  static const std::map<UiTypes::UiTheme, QString> themes{{UiTypes::Day, "Light_"}, {UiTypes::Night, "Dark_"}};
  static const std::map<QIcon::Mode, QString> modes{{QIcon::Normal, "Normal_"},
                                                    {QIcon::Disabled, "Disabled_"},
                                                    {QIcon::Active, "Active_"},
                                                    {QIcon::Selected, "Selected_"}};
  static const std::map<QIcon::State, QString> states{{QIcon::On, "On.png"}, {QIcon::Off, "Off.png"}};
  return QStringLiteral(":/Resources/Icons/") + lookup(stems, type) + lookup(themes, theme) + lookup(modes, mode) +
         lookup(states, state);
}

[[noreturn]] void fail(const QString& text, int line) {
  const std::logic_error error(text.toStdString());
  DuskwrenLogger::instance()->logStdEx(error, __FILE__, "addFile", line);
  throw error;
}

}  // namespace

IconRenderer::IconRenderer() {
  // The pictures live in the compiled-in resources; make sure they are registered.
  InitResources();
}

void IconRenderer::addFile(IconType type, UiTypes::UiTheme const& theme, QIcon::Mode mode, QIcon::State state) {
  const QString path = picturePath(type, theme, mode, state);
  if (!QFile::exists(path)) fail(path + QStringLiteral(" Icon filename specified was not found"), __LINE__);
  const QIcon loaded(path);
  if (loaded.isNull()) fail(QStringLiteral("Icon filename was invalid"), __LINE__);
  // The loaded icon holds the file as its Normal/Off picture. That picture itself is what
  // this mode and state should show: asking the loaded icon for another mode would hand
  // back Qt's generated variant (greyed for Disabled, tinted for Selected) of a picture
  // that was already drawn for that mode.
  const QList<QSize> sizes = loaded.availableSizes(QIcon::Normal, QIcon::Off);
  const QPixmap pixmap = sizes.isEmpty() ? QPixmap() : loaded.pixmap(sizes.first(), QIcon::Normal, QIcon::Off);
  if (pixmap.isNull()) fail(QStringLiteral("Pixmap from icon was invalid"), __LINE__);
  icons_[theme].addPixmap(pixmap, mode, state);
}

void IconRenderer::drawIcon(QAbstractButton* button, QIcon::Mode mode, QIcon::State state) {
  if (button == nullptr) return;
  const auto found = icons_.find(currentTheme_);
  if (found == icons_.end()) return;
  const QIcon icon = found->second;
  const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
  if (sizes.isEmpty()) return;
  const QSize size = sizes.first();
  const QPixmap pixmap = icon.pixmap(size, mode, state);
  // The chosen picture serves every mode of the button's icon: the button paints its
  // icon in Disabled mode while disabled, and Qt would grey the picture a second time.
  QIcon shown;
  for (QIcon::Mode each : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
    shown.addPixmap(pixmap, each, QIcon::Off);
    shown.addPixmap(pixmap, each, QIcon::On);
  }
  button->setFixedSize(size);
  button->setIcon(shown);
  button->setIconSize(size);
}

bool IconRenderer::hasDefinitions() const {
  return icons_.count(UiTypes::Night) != 0 && icons_.count(UiTypes::Day) != 0;
}

void IconRenderer::onAppThemeChanged(UiTypes::UiTheme const& theme) { currentTheme_ = theme; }

}  // namespace vornsys
