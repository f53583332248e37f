#pragma once

class QFrame;
class QSplitter;
class QString;
class QVariant;

namespace vornsys {

class BoundPropertiesGrid;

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
  // Hides the form's divider line under the list header and puts a plain line of our own
  // at the end of the header's layout in its place.
  static void replaceDividerLine(QFrame* formLine, QFrame* header);
  // Initial pane sizes; an unknown type leaves the splitter as it is.
  static void setSplitterSizes(SplitterType type, QSplitter* splitter);
  // Gives the first pane of a page's horizontal splitter (list and panel) that width and
  // keeps it there, the second pane (the views) taking whatever the window adds or takes.
  // Only once the page has its real size: a splitter never laid out is a hundred pixels
  // wide and keeps the sizes squeezed into that.
  static void setSidePaneWidth(QSplitter* splitter, int width);
  // Shows a model value in the panel's property of that name, silently; a value for a
  // field the panel does not show is dropped.
  static void handleUpdateBoundPropertyValue(BoundPropertiesGrid* panel, QString const& name, QVariant const& value);
};

}  // namespace vornsys
