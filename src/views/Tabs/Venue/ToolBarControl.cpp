/*
 * Builds one tool bar for either the speaker or the venue page at one of three locations: the plan
 * view, the side view or the right edge. Every bar binds the same command buttons, throw-lines
 * switch, two zoom sliders, link and fit buttons, but setupUi places only those its location
 * shows. The link state sets the link tooltip and, on the side-view bar, hides or shows its own
 * zoom controls, while the page's tool-bar position decides what the right and plan bars show.
 * Static helpers put finished bars into their frames, either at once or on the next event-loop
 * pass, switch the delete button on a set of bars, and build the bars' style sheet.
 */
#include "src/views/Tabs/Venue/ToolBarControl.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QSpacerItem>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <map>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/IconRenderer.h"
#include "src/views/GridControl/PropertyFieldId.h"
#include "src/views/Render/GridEntity.h"
#include "src/views/Render/VenueView3D.h"

namespace vornsys {
namespace {

QString Key(PropertyFieldId::FieldId id) { return PropertyFieldId::ItemString(id); }

// Uses "ToolBarControl" as the translation context for every string in this file.
QString Tr(const char* text) { return QCoreApplication::translate("ToolBarControl", text); }

// Any tab other than Speaker is named Venue.
QString PageWord(TabUtil::TabId tabId) { return tabId == TabUtil::Speaker ? "Speaker" : "Venue"; }

// Right breaks out to the final return, so Right, and any value not listed, gives "Right".
// Example: Speaker and PlanView name the bar "SpeakerPlanViewToolBar".
QString LocationWord(ToolBarControl::Location location) {
  switch (location) {
    case ToolBarControl::PlanView:
      return "PlanView";
    case ToolBarControl::SideView:
      return "SideView";
    case ToolBarControl::Right:
      break;
  }
  return "Right";
}

// Off pictures for both themes in the modes Normal, Active and Disabled; a toggle also
// gets its On pictures in the same order.
IconRenderer Icons(IconRenderer::IconType type, bool withOnState) {
  // A plain button gets 6 files (2 themes by 3 modes); a toggle gets 12, its On set added after
  // the Off set.
  IconRenderer icons;
  for (QIcon::State state : {QIcon::Off, QIcon::On}) {
    // The On pass runs only when the caller asks for On pictures.
    if (state == QIcon::On && !withOnState) break;
    for (UiTypes::UiTheme theme : {UiTypes::Day, UiTypes::Night}) {
      for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled}) {
        icons.addFile(type, theme, mode, state);
      }
    }
  }
  return icons;
}

QSpacerItem* Spacer(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical) {
  return new QSpacerItem(1, 1, horizontal, vertical);
}

// Venue plan bars put the slider straight after the spacer in column 7; speaker plan bars first
// put the throw-lines label, switch and gap in columns 8 to 10, which moves the slider to 11.
constexpr int kSpeakerPlanSliderColumn = 11;
constexpr int kVenuePlanSliderColumn = 8;

}  // namespace

ToolBarControl::ToolBarControl(TabUtil::TabId tabId, ToolBarControl::Location const& location)
    : BoundPropertiesGrid("ToolBar"), tabId_(tabId), location_(location) {
  try {
    bindProperties();
    setupUi();
  } catch (const std::exception& e) {
    DuskwrenLogger::instance()->logStdEx(e, __FILE__, "ToolBarControl", __LINE__);
    throw std::exception();
  }
}

ToolBarControl::~ToolBarControl() = default;

void ToolBarControl::bindProperties() {
  getWidget()->setObjectName(PageWord(tabId_) + LocationWord(location_) + "ToolBar");
  const bool speaker = tabId_ == TabUtil::Speaker;

  struct Button {
    PropertyFieldId::FieldId id;
    IconRenderer::IconType icon;
    bool checkable;
    QKeySequence shortcut;
    QString tooltip;
  };
  // The entity words and icons depend on the page; Undo, Redo and Delete use the platform's
  // standard key sequences, and Add has none.
  const Button buttons[] = {
      {PropertyFieldId::Toolbar_AddEntity, speaker ? IconRenderer::AddSpeaker : IconRenderer::AddSurface, false,
       QKeySequence(), speaker ? Tr("Add a new loudspeaker") : Tr("Add a new surface")},
      {PropertyFieldId::Toolbar_Undo, IconRenderer::Undo, false, QKeySequence(QKeySequence::Undo),
       Tr("Undo the last command")},
      {PropertyFieldId::Toolbar_Redo, IconRenderer::Redo, false, QKeySequence(QKeySequence::Redo),
       Tr("Redo the most recent undone command")},
      {PropertyFieldId::Toolbar_DeleteEntity, IconRenderer::RemoveEntity, false, QKeySequence(QKeySequence::Delete),
       speaker ? Tr("Delete selected loudpeaker") : Tr("Delete selected surface")},
  };
  // Command buttons use Off icons only, and the table marks none of them checkable.
  for (const Button& button : buttons) {
    BindableProperty* property = BindableProperty::createIconButton(Key(button.id), Icons(button.icon, false),
                                                                    button.checkable, button.shortcut);
    CheckAlloc(property);
    bindProperty(property);
    property->getWidget()->setToolTip(button.tooltip);
  }

  // Every bar binds the throw-lines switch and both sliders, including bars that never place them,
  // so later lookups by key always find them.
  const QString zoomTip = Tr("Zoom in/out on the selected venue");
  BindableProperty* throwLines =
      BindableProperty::createToggleSwitch(Key(PropertyFieldId::Toolbar_ThrowLines), "OFF", "ON");
  CheckAlloc(throwLines);
  bindProperty(throwLines);
  throwLines->getWidget()->setToolTip(Tr("Toggle throw lines on/off"));
  for (const auto id : {PropertyFieldId::Toolbar_SliderPlan, PropertyFieldId::Toolbar_SliderSide}) {
    BindableProperty* slider = BindableProperty::createSlider(Key(id), 1, 100);
    CheckAlloc(slider);
    bindProperty(slider);
    slider->getWidget()->setToolTip(zoomTip);
  }

  BindableProperty* link = BindableProperty::createIconButton(
      Key(PropertyFieldId::Toolbar_LinkViews), Icons(IconRenderer::LinkViews, true), true, QKeySequence());
  CheckAlloc(link);
  bindProperty(link);
  link->getWidget()->setToolTip(Tr("Unlink zoom"));
  BindableProperty* fit = BindableProperty::createIconButton(
      Key(PropertyFieldId::Toolbar_ZoomToFit), Icons(IconRenderer::ZoomToFit, false), false, QKeySequence());
  CheckAlloc(fit);
  bindProperty(fit);
  fit->getWidget()->setToolTip(Tr("Zoom to fit"));
}

void ToolBarControl::setupUi() {
  // Exactly one layout is built for each location.
  switch (location_) {
    case PlanView:
      setupPlanView();
      break;
    case SideView:
      setupSideView();
      break;
    case Right:
      setupRight();
      break;
  }
  QWidget* widget = getWidget();
  // Each location adds at least one item, so the grid's layout must exist by now.
  CheckAlloc(widget->layout());
  widget->layout()->setContentsMargins(0, 0, 0, 0);
  widget->setContentsMargins(0, 0, 0, 0);
  widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Starts throw lines on in every bar, including bars that do not show the switch.
  findProperty(Key(PropertyFieldId::Toolbar_ThrowLines))->setBoundValue(true, true);
}

QWidget* ToolBarControl::widgetOf(PropertyFieldId::FieldId id) {
  BindableProperty* property = findProperty(Key(id));
  CheckAlloc(property);
  return property->getWidget();
}

void ToolBarControl::setupPlanView() {
  // Column 0 is left empty; columns 1 to 6 hold the command buttons and the gaps between them.
  addWidget(widgetOf(PropertyFieldId::Toolbar_AddEntity), 0, 1, 1, 1, Qt::AlignCenter);
  addWidget(createSpacingLabel(3), 0, 2);
  addWidget(widgetOf(PropertyFieldId::Toolbar_Undo), 0, 3);
  addWidget(widgetOf(PropertyFieldId::Toolbar_Redo), 0, 4);
  addWidget(createSpacingLabel(3), 0, 5);
  addWidget(widgetOf(PropertyFieldId::Toolbar_DeleteEntity), 0, 6);
  addItem(Spacer(QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 7);
  int column = kVenuePlanSliderColumn;
  if (tabId_ == TabUtil::Speaker) {
    addWidget(createLabel(Tr("Throw Lines:"), -1), 0, 8);
    addWidget(widgetOf(PropertyFieldId::Toolbar_ThrowLines), 0, 9);
    addWidget(createSpacingLabel(17), 0, 10);
    column = kSpeakerPlanSliderColumn;
  }
  // For a speaker bar this gives slider 11, gap 12, link 13, gap 14, fit 15, gap 16.
  addWidget(widgetOf(PropertyFieldId::Toolbar_SliderPlan), 0, column);
  addWidget(createSpacingLabel(3), 0, column + 1);
  addWidget(widgetOf(PropertyFieldId::Toolbar_LinkViews), 0, column + 2);
  addWidget(createSpacingLabel(3), 0, column + 3);
  addWidget(widgetOf(PropertyFieldId::Toolbar_ZoomToFit), 0, column + 4);
  addWidget(createSpacingLabel(3), 0, column + 5);
}

void ToolBarControl::setupSideView() {
  BindableProperty* slider = findProperty(Key(PropertyFieldId::Toolbar_SliderSide));
  BindableProperty* link = findProperty(Key(PropertyFieldId::Toolbar_LinkViews));
  CheckAlloc(slider);
  CheckAlloc(link);
  // The expanding spacer pushes the slider and link button to the right end of the side-view bar.
  addItem(Spacer(QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
  addWidget(slider->getWidget(), 0, 1);
  addWidget(createSpacingLabel(3), 0, 2);
  addWidget(link->getWidget(), 0, 3);
  addWidget(createSpacingLabel(14), 0, 4);
}

void ToolBarControl::setupRight() {
  // Three 2 px rows spanning both columns leave a gap above the buttons.
  for (int row = 0; row < 3; ++row) addWidget(createSpacingLabel(2), row, 0, 1, 2);
  // Add and Delete each span both columns; Undo and Redo share the row between them.
  addWidget(widgetOf(PropertyFieldId::Toolbar_AddEntity), 3, 0, 1, 2, Qt::AlignCenter);
  addWidget(widgetOf(PropertyFieldId::Toolbar_Undo), 4, 0, 1, 1, Qt::AlignCenter);
  addWidget(widgetOf(PropertyFieldId::Toolbar_Redo), 4, 1, 1, 1, Qt::AlignCenter);
  addWidget(widgetOf(PropertyFieldId::Toolbar_DeleteEntity), 5, 0, 1, 2, Qt::AlignCenter);
  addItem(Spacer(QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0);
}

void ToolBarControl::onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) {
  // The tooltip and visibility change before the base class passes the event on.
  if (event == PropertyValueChanged && name == Key(PropertyFieldId::Toolbar_LinkViews)) {
    applyLinkViews(value.toBool());
  }
  BoundPropertiesGrid::onBoundPropertyChanged(event, name, value);
}

void ToolBarControl::updateBoundPropertyValue(const QString& name, const QVariant& value) {
  // A link state set by the model gets the same treatment as a click.
  if (name == Key(PropertyFieldId::Toolbar_LinkViews)) applyLinkViews(value.toBool());
  BoundPropertiesGrid::updateBoundPropertyValue(name, value);
}

// While the views are linked the plan view's slider zooms both, so the side view offers
// neither its own slider nor a second link button; the plan view's button unlinks them.
void ToolBarControl::applyLinkViews(bool linked) {
  BindableProperty* link = findProperty(Key(PropertyFieldId::Toolbar_LinkViews));
  link->getWidget()->setToolTip(linked ? Tr("Unlink zoom") : Tr("Link zoom"));
  // Only the side-view bar hides controls; the other bars change just the tooltip.
  if (location_ != SideView) return;
  findProperty(Key(PropertyFieldId::Toolbar_SliderSide))->getWidget()->setVisible(!linked);
  link->getWidget()->setVisible(!linked);
}

void ToolBarControl::onToolbarPositionChanged(const UiTypes::ToolbarPosition& position) {
  // The side-view bar ignores the position; the right bar shows only when the position is Right;
  // the plan bar keeps its four command buttons only when the position is Top.
  switch (location_) {
    case SideView:
      break;
    case Right:
      showToolBar(position == UiTypes::Right);
      break;
    case PlanView:
      for (const auto id : {PropertyFieldId::Toolbar_AddEntity, PropertyFieldId::Toolbar_Undo,
                            PropertyFieldId::Toolbar_Redo, PropertyFieldId::Toolbar_DeleteEntity}) {
        findProperty(Key(id))->getWidget()->setVisible(position == UiTypes::Top);
      }
      break;
  }
}

// The page places the tool bar only on the first pass of its event loop, and the position
// may arrive before that. Showing a widget that has no parent yet would open it as a
// window of its own, so until it is placed only the wish is kept: a widget that is not
// explicitly hidden is shown by the layout that takes it.
void ToolBarControl::showToolBar(bool visible) {
  QWidget* widget = getWidget();
  // Hiding always happens at once; showing happens at once only once a parent exists.
  if (!visible || widget->parentWidget() != nullptr) {
    widget->setVisible(visible);
  } else {
    widget->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
  }
}

// The bars take the plan view grid's left and right margins so they line up with the grid; a null
// view or grid gives zero margins.
void ToolBarControl::PlaceInFrames(view::VenueView3D const* planView, FramedBars const& bars,
                                   IBindablePropertyEventListener* page) {
  int left = 0;
  int right = 0;
  if (planView && planView->grid()) {
    left = planView->grid()->marginLeft();
    right = planView->grid()->marginRight();
  }
  for (auto const& [frame, toolbar] : bars) {
    CheckAlloc(frame);
    CheckAlloc(toolbar);
    // A new layout is made for each frame, so a frame must not already have one, since Qt does not
    // give a widget a second layout.
    auto* layout = new QGridLayout(frame);
    CheckAlloc(layout);
    layout->addWidget(toolbar->getWidget());
    frame->setContentsMargins(0, 0, 0, 0);
    layout->setContentsMargins(left, 0, right, 0);
    // The page receives this bar's property events from here on.
    toolbar->setPropertyEventListener(page);
  }
}

void ToolBarControl::PlaceInFramesLater(QObject* pageObject, view::VenueView3D const* planView, FramedBars bars,
                                        IBindablePropertyEventListener* page) {
  // A zero-delay timer runs the placing once control is back in the event loop, and drops it if
  // pageObject is destroyed first. The bars are moved into the lambda so they outlive this call.
  QTimer::singleShot(0, pageObject, [planView, bars = std::move(bars), page] {
    try {
      PlaceInFrames(planView, bars, page);
    } catch (std::exception const& error) {
      // Only logged: an exception thrown out of a timer slot would escape into the event loop.
      DuskwrenLogger::instance()->logStdEx(error, __FILE__, "PlaceInFramesLater", __LINE__);
    }
  });
}

// Null entries, and bars with no bound delete button, are skipped.
void ToolBarControl::SetDeleteEnabled(std::vector<ToolBarControl*> const& bars, bool enabled) {
  const QString deleteName = PropertyFieldId::ItemString(PropertyFieldId::Toolbar_DeleteEntity);
  for (ToolBarControl* toolbar : bars) {
    if (BindableProperty* button = toolbar ? toolbar->findProperty(deleteName) : nullptr) {
      button->setBoundPropertyEnabled(enabled, false);
    }
  }
}

// The same background, border and text colours go to frames, buttons and sliders; day picks the
// light set.
QString ToolBarControl::FrameStyle(bool day) {
  const std::map<QString, QString> entries{
      {"background-color", day ? "#f3f3f3" : "#242424"}, {"border", "none"}, {"color", day ? "#575757" : "#aaaaaa"}};
  return AppStyleFormatter::create("QFrame", entries) + " " + AppStyleFormatter::create("QPushButton", entries) +
         " " + AppStyleFormatter::create("QSlider", entries);
}

}  // namespace vornsys
