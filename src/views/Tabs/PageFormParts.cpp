/*
 * Builds the named frames, lines, row frames and 3D views that the page forms are made of.
 * viewPane puts these together: a container frame with a vertical layout that has no spacing or
 * margins, a tool-bar row frame on top and a view below. Each widget it creates is written back
 * into the form's members through the references in ViewPane.
 */
#include "src/views/Tabs/PageFormParts.h"

#include <QVBoxLayout>
#include <QWidget>

#include "src/views/Render/VenueView3D.h"

namespace vornsys {

QFrame* PageFormParts::frame(QWidget* parent, char const* name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  return frame;
}

QFrame* PageFormParts::line(QWidget* parent, char const* name, QFrame::Shape shape, int width) {
  QFrame* line = frame(parent, name);
  line->setFrameShape(shape);
  line->setFrameShadow(QFrame::Plain);
  line->setLineWidth(width);
  return line;
}

QFrame* PageFormParts::rowFrame(QWidget* parent, char const* name) {
  QFrame* row = frame(parent, name);
  row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // With a Fixed vertical policy the frame stays at its size hint's height, and never less than 38
  // pixels.
  row->setMinimumHeight(38);
  return row;
}

view::VenueView3D* PageFormParts::view(QWidget* parent, char const* name, ViewLook look) {
  auto* view = new view::VenueView3D(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setFocusPolicy(Qt::ClickFocus);
  if (look.fillsBackground) view->setAutoFillBackground(true);
  // ViewLook picks the horizontal policy, while every view expands vertically.
  view->setSizePolicy(look.horizontal, QSizePolicy::Expanding);
  return view;
}

void PageFormParts::viewPane(QWidget* parent, ViewPaneNames const& names, ViewLook look, ViewPane pane) {
  // ViewPane holds references, so these assignments fill the caller's members even though pane is
  // passed by value.
  pane.container = frame(parent, names.container);
  pane.layout = layout<QVBoxLayout>(pane.container, names.layout, 0, 0);
  pane.toolbarFrame = rowFrame(pane.container, names.toolbarFrame);
  pane.layout->addWidget(pane.toolbarFrame);
  pane.view = view(pane.container, names.view, look);
  pane.layout->addWidget(pane.view);
}

}  // namespace vornsys
