#pragma once

class QFrame;
class QSplitter;

namespace vornsys {

// Page identifiers and the small layout operations the editing pages share.
class TabUtil {
 public:
  // The editing page: it selects the entity list's columns and the tool bars' contents.
  enum TabId { Venue = 0, Speaker = 1 };

  // The two splitters of an editing page.
  enum SplitterType {
    Properties = 0,  // entity list above, properties panel below
    Views = 1,       // plan view above, side view below
  };

  TabUtil() = delete;

  static void flattenBorder(QFrame* frame);
  // Initial pane sizes; an unknown type leaves the splitter as it is.
  static void setSplitterSizes(SplitterType type, QSplitter* splitter);
};

}  // namespace vornsys
