#pragma once

#include <QProxyStyle>

namespace vornsys {

// The application style: the platform's own style, except that mnemonic underlines are
// always drawn and icons are never greyed or tinted by the style (the themed icon
// pictures carry their own disabled and active looks).
class MyStyle : public QProxyStyle {
 public:
  MyStyle();

  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
  QPixmap generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap, const QStyleOption* option) const override;
};

}  // namespace vornsys
