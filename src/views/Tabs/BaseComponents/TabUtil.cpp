/*
 * Layout helpers for the editing pages, each acting only on the widgets passed in. They swap a
 * form divider for a plain line, remove frame borders and set splitter pane sizes. They also pass
 * a model value to a properties panel only when that panel has a property of that name.
 */
#include "src/views/Tabs/BaseComponents/TabUtil.h"

#include <QFrame>
#include <QLayout>
#include <QSplitter>
#include <algorithm>

#include "src/Utility/ApiChecker.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"

namespace vornsys {

void TabUtil::replaceDividerLine(QFrame* formLine, QFrame* header) {
  CheckAlloc(formLine);
  CheckAlloc(header);
  CheckAlloc(header->layout());
  formLine->hide();
  auto* line = new QFrame(header);
  line->setObjectName(QStringLiteral("dividerLine"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setContentsMargins(0, 0, 0, 0);
  header->layout()->addWidget(line);
}

void TabUtil::flattenBorder(QFrame* frame) {
  CheckAlloc(frame);
  frame->setFrameShape(QFrame::NoFrame);
  frame->setFrameShadow(QFrame::Plain);
}

void TabUtil::setSplitterSizes(SplitterType type, QSplitter* splitter) {
  CheckAlloc(splitter);
  switch (type) {
    case Properties:
      splitter->setSizes({160, 640});
      break;
    case Views:
      splitter->setSizes({533, 267});
      break;
  }
}

void TabUtil::setSidePaneWidth(QSplitter* splitter, int width) {
  CheckAlloc(splitter);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  // The usable width leaves out the handle. A 1000-pixel splitter with a 5-pixel handle and a
  // width of 300 gives {300, 695`}`. The max keeps the second pane at least 1 pixel wide when the
  // width is larger than the total.
  const int total = splitter->width() - splitter->handleWidth();
  splitter->setSizes({width, std::max(total - width, 1)});
}

void TabUtil::handleUpdateBoundPropertyValue(BoundPropertiesGrid* panel, QString const& name, QVariant const& value) {
  // The panel's own update runs only when it has a property of that name.
  if (panel && panel->findProperty(name)) panel->updateBoundPropertyValue(name, value);
}

}  // namespace vornsys
