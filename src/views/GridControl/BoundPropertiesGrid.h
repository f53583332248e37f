#pragma once

#include <QFrame>
#include <QString>
#include <QVariant>

#include "src/views/GridControl/IAppThemeListener.h"
#include "src/views/GridControl/IBindablePropertyEventListener.h"
#include "src/views/GridControl/IBindablePropertyUpdater.h"

class QLabel;
class QLayoutItem;
class QWidget;

namespace vornsys {

class BindableProperty;
class BoundPropertiesGridImpl;

// The base of every property panel: a set of bindable properties laid out in one grid.
// The grid owns its properties, is the single listener of each, passes every event on
// unchanged to one outward listener, and takes model values back by name silently.
class BoundPropertiesGrid : public IBindablePropertyEventListener,
                            public IBindablePropertyUpdater,
                            public IAppThemeListener {
 public:
  explicit BoundPropertiesGrid(const QString& name);
  ~BoundPropertiesGrid() override;

  BoundPropertiesGrid(const BoundPropertiesGrid&) = delete;
  BoundPropertiesGrid& operator=(const BoundPropertiesGrid&) = delete;

  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) override;
  virtual void setPropertiesEnabled(bool enabled, bool clearWhenDisabled);
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;
  void updateBoundPropertyValue(const QString& name, const QVariant& value) override;
  // A panel creates its properties here and binds each with bindProperty.
  virtual void bindProperties() = 0;
  // A panel places labels, lines, spacers and property widgets here.
  virtual void setupUi() = 0;

  void bindProperty(BindableProperty* property);
  void addWidget(QWidget* widget, int row, int column, int rowSpan = 1, int columnSpan = 1,
                 Qt::Alignment alignment = Qt::Alignment());
  void addItem(QLayoutItem* item, int row, int column, int rowSpan = 1, int columnSpan = 1,
               Qt::Alignment alignment = Qt::Alignment());
  BindableProperty* findProperty(const QString& name) const;
  void setPropertyEventListener(IBindablePropertyEventListener* listener);
  void clearFocus();
  QWidget* getWidget() const;
  UiTypes::UiTheme currentTheme() const;
  QLabel* createLabel(const QString& text, int fixedWidth);
  // A label of that many blanks that spaces a row's controls apart. It is the first to
  // give way when the row is short of room: a label's own minimum is the width of its
  // text, and a row of blanks would otherwise hold a whole pane wider than it need be.
  QLabel* createSpacingLabel(int blanks);
  QFrame* createLine(QFrame::Shape shape);
  // Adds an empty label one row further down a grid layout, as vertical spacing.
  void addBreak(QWidget* widget, int* row, int column);

 private:
  BoundPropertiesGridImpl* frame_ = nullptr;
};

}  // namespace vornsys
