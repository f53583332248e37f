/*
 * Builds the panel frame's flush, left-aligned grid and, on destruction, deletes its recorded
 * properties and made widgets.
 */
#include "src/views/GridControl/BoundPropertiesGridImpl.h"

#include <QGridLayout>

#include "src/views/GridControl/BindableProperty.h"

namespace vornsys {

BoundPropertiesGridImpl::BoundPropertiesGridImpl(const QString& name) : QFrame(nullptr) {
  auto* layout = new QGridLayout();
  setLayout(layout);
  layout->setAlignment(Qt::AlignLeft);
  // The margins are zeroed on the layout and the frame alike, so the grid sits flush with the
  // frame's edge.
  layout->setContentsMargins(0, 0, 0, 0);
  setContentsMargins(0, 0, 0, 0);
  setObjectName(name);
}

BoundPropertiesGridImpl::~BoundPropertiesGridImpl() {
  for (auto& entry : boundProperties) {
    delete entry.second;
  }
  boundProperties.clear();
  for (QWidget* widget : createdWidgets) {
    delete widget;
  }
  createdWidgets.clear();
}

}  // namespace vornsys
