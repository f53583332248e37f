#pragma once

#include <QFrame>
#include <QSizePolicy>

class QVBoxLayout;
class QWidget;

namespace vornsys {

namespace view {
class VenueView3D;
}

// The small widgets the page forms are built from, each named as the form lists it, and the
// view pane both work pages repeat: a container frame holding a tool-bar frame over a view.
class PageFormParts {
 public:
  struct ViewPaneNames {
    char const* container;
    char const* layout;
    char const* toolbarFrame;
    char const* view;
  };

  // How a pane's view sits in its page: the SPEAKERS / ANALYSIS views share their width with
  // the live-map row and paint their own background before the first frame.
  struct ViewLook {
    QSizePolicy::Policy horizontal;
    bool fillsBackground;
  };

  // The form's members one view pane fills in.
  struct ViewPane {
    QFrame*& container;
    QVBoxLayout*& layout;
    QFrame*& toolbarFrame;
    view::VenueView3D*& view;
  };

  static QFrame* frame(QWidget* parent, char const* name);
  static QFrame* line(QWidget* parent, char const* name, QFrame::Shape shape, int width);
  // A frame as high as a tool bar or control row and no higher.
  static QFrame* rowFrame(QWidget* parent, char const* name);
  static view::VenueView3D* view(QWidget* parent, char const* name, ViewLook look);
  static void viewPane(QWidget* parent, ViewPaneNames const& names, ViewLook look, ViewPane pane);

  // A negative spacing or margin keeps the style's own.
  template <typename Layout>
  static Layout* layout(QWidget* owner, char const* name, int spacing, int margin) {
    auto* layout = new Layout(owner);
    layout->setObjectName(QString::fromLatin1(name));
    if (spacing >= 0) layout->setSpacing(spacing);
    if (margin >= 0) layout->setContentsMargins(margin, margin, margin, margin);
    return layout;
  }
};

}  // namespace vornsys
