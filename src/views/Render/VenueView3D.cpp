#include "src/views/Render/VenueView3D.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/CommandProcessor.h"
#include "src/views/Render/Entity.h"
#include "src/views/Render/GridEntity.h"
#include "src/views/Render/Renderer.h"
#include "src/views/Render/SelectionBoxEntity.h"

namespace vornsys::view {

namespace {
constexpr int kPollMilliseconds = 20;
const QColor kDefaultBackground(20, 20, 20, 255);
const QColor kGridLines(140, 140, 140, 255);

MouseEvent FromMouse(const QMouseEvent& event) {
  MouseEvent me;
  me.type = event.type();
  me.GrabModifier(event.modifiers());
  me.localPos = event.localPos();
  me.screenPos = event.screenPos();
  me.buttons = int(event.buttons());
  me.timestamp = event.timestamp();
  me.windowPos = event.windowPos();
  me.button = int(event.button());
  return me;
}

MouseEvent FromWheel(const QWheelEvent& event) {
  MouseEvent me;
  me.type = event.type();
  me.GrabModifier(event.modifiers());
  me.localPos = event.position();
  me.screenPos = event.globalPosition();
  me.buttons = int(event.buttons());
  me.timestamp = event.timestamp();
  // The vertical turn, or the horizontal one when the wheel only turned sideways.
  const QPoint angle = event.angleDelta();
  me.wheelDelta = angle.y() != 0 ? angle.y() : angle.x();
  return me;
}
}  // namespace

VenueView3D::VenueView3D(QWidget* parent)
    : QOpenGLWidget(parent), renderer_(std::make_unique<Renderer>(*this)), redrawTimer_(std::make_unique<QTimer>()) {
  qRegisterMetaType<MouseEvent>("vornsys::view::MouseEvent");
  setMouseTracking(true);
  connect(redrawTimer_.get(), &QTimer::timeout, this, &VenueView3D::doRedrawIfNeeded);
  SetBackgroundColor(kDefaultBackground);

  selectionBox_ = std::make_shared<SelectionBoxEntity>("Selection box");
  CheckAlloc(selectionBox_);
  entities_.push_back(selectionBox_);

  grid_ = std::make_shared<GridEntity>("Background grid", "\"Gotham\"", 9.0);
  grid_->SetLabels(horizontalAxis_, verticalAxis_, title_);
  grid_->SetColors(kGridLines, kGridLines, kDefaultBackground);
  grid_->SetMetric(metric_);
  entities_.push_back(grid_);
  CommandProcessor::Instance()->AddStepListener(this);
}

VenueView3D::~VenueView3D() {
  CommandProcessor::Instance()->RemoveStepListener(this);
  // The context goes with the GL widget base, after this part of the object is gone; its
  // last signal must not call cleanup() on what is left.
  if (QOpenGLContext* glContext = context()) {
    disconnect(glContext, &QOpenGLContext::aboutToBeDestroyed, this, &VenueView3D::cleanup);
  }
  // The entities' GL objects live in this view's context: release them with it current.
  makeCurrent();
  cleanup();
  selectionBox_.reset();
  redrawTimer_.reset();
  renderer_.reset();
  grid_.reset();
  entities_.clear();
  doneCurrent();
}

bool VenueView3D::isGridDirty() const { return grid_ && grid_->dirty(); }

bool VenueView3D::isRedrawNeeded() const {
  if (redrawFlag_ || viewport_.changed() || viewport_.camera().changed() || isGridDirty()) return true;
  return std::any_of(entities_.begin(), entities_.end(),
                     [this](const std::shared_ptr<Entity>& e) { return e && e->needsRedraw(GetId()); });
}

void VenueView3D::doRedrawIfNeeded() {
  if (!isRedrawNeeded()) return;
  redrawFlag_ = false;
  Camera& camera = viewport_.camera();
  if (viewport_.changed()) {
    viewport_.UpdateScaling();
    viewport_.setChanged(false);
    if (camera.changed()) camera.BuildMatrix();
    camera.setChanged(false);
    RefreshGrid();
  } else if (camera.changed()) {
    camera.BuildMatrix();
    camera.setChanged(false);
    RefreshGrid();
  } else if (isGridDirty()) {
    RefreshGrid();
  }
  update();
}

void VenueView3D::RefreshGrid() {
  if (grid_) grid_->Refresh(viewport_);
}

void VenueView3D::SetGridLabels(const std::string& horizontalAxis, const std::string& verticalAxis,
                                const std::string& title) {
  horizontalAxis_ = horizontalAxis;
  verticalAxis_ = verticalAxis;
  title_ = title;
  if (grid_) grid_->SetLabels(horizontalAxis_, verticalAxis_, title_);
}

void VenueView3D::SetMetric(bool metric) {
  metric_ = metric;
  if (grid_) grid_->SetMetric(metric_);
}

void VenueView3D::SetBackgroundColor(QColor color) {
  if (color == background_) return;
  background_ = color;
  if (renderer_) renderer_->SetBackgroundColor(color);
  redrawFlag_ = true;
}

void VenueView3D::addEntity(std::shared_ptr<Entity> entity) {
  if (!entity) return;
  entities_.push_back(std::move(entity));
  redrawFlag_ = true;
}

void VenueView3D::insertEntityBefore(std::shared_ptr<Entity> entity, std::shared_ptr<Entity> before) {
  if (!entity || !before) return;
  const auto at = std::find_if(entities_.begin(), entities_.end(),
                               [&](const std::shared_ptr<Entity>& e) { return e && e->GetId() == before->GetId(); });
  // No redraw flag: the new entity has not been drawn here, which repaints the view.
  if (at != entities_.end()) entities_.insert(at, std::move(entity));
}

void VenueView3D::removeEntity(std::shared_ptr<Entity> entity) {
  const std::size_t before = entities_.size();
  entities_.remove(entity);
  if (entities_.size() == before) return;
  redrawFlag_ = true;
  ReleaseGL(*entity);
}

void VenueView3D::ReleaseGL(Entity& entity) {
  // The entity's textures were made in this view's context. Whoever drops the entity
  // last has no context current, and Qt cannot delete a texture then: release them here.
  if (!isValid()) return;
  QOpenGLContext* previous = QOpenGLContext::currentContext();
  QSurface* previousSurface = previous ? previous->surface() : nullptr;
  makeCurrent();
  entity.cleanupGL();
  doneCurrent();
  if (previous && previousSurface) previous->makeCurrent(previousSurface);
  // Should it be drawn again, here or in another view, it is rebuilt first.
  entity.setDirty(true);
}

bool VenueView3D::hasEntity(std::shared_ptr<Entity> entity) const {
  return std::find(entities_.begin(), entities_.end(), entity) != entities_.end();
}

void VenueView3D::cleanup() {
  if (renderer_) renderer_->cleanup(entities_);
}

void VenueView3D::initializeGL() {
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &VenueView3D::cleanup);
  initializeOpenGLFunctions();
  renderer_->initializeGL();
  if (!redrawTimer_->isActive()) redrawTimer_->start(kPollMilliseconds);
}

void VenueView3D::resizeGL(int w, int h) { viewport_.Resize(w, h); }

void VenueView3D::paintGL() {
  // A repaint may come before the poll, from Qt itself (a widget over the view repainted);
  // the rebuild would then take the grid's old texts and leave it clean, so the poll would
  // never lay it out for new units. A changed viewport or camera is laid out by the poll
  // whatever the grid's state.
  if (grid_ && grid_->stale() && !viewport_.changed() && !viewport_.camera().changed()) RefreshGrid();
  if (renderer_) renderer_->paintGL(entities_, false);
}

void VenueView3D::EmitMouse(QMouseEvent* event) {
  if (!event || HoldBack(*event)) return;
  const MouseEvent me = FromMouse(*event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      pressHeld_ = true;
      pressButton_ = me.button;
      break;
    case QEvent::MouseButtonRelease:
      pressHeld_ = false;
      break;
    case QEvent::MouseMove:
      // The pressed button came up where the view could not see it; another button may
      // still be down.
      if (!(event->buttons() & pressButton_)) ReleaseHeldPress();
      break;
    default:
      break;
  }
  lastMouse_ = me;
  emit mouseEvent(me);
}

bool VenueView3D::HoldBack(const QMouseEvent& event) {
  const int button = int(event.button());
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (!pressHeld_ || button == pressButton_) {
        heldBack_ &= ~button;
        return false;
      }
      heldBack_ |= button;
      return true;
    case QEvent::MouseButtonRelease:
      if (pressHeld_ && button == pressButton_) return false;
      if (pressHeld_ || (heldBack_ & button)) {
        heldBack_ &= ~button;
        return true;
      }
      return false;
    default:
      return false;
  }
}

void VenueView3D::ReleaseHeldPress() {
  if (!pressHeld_) return;
  // Cleared first: what the release sets off (a commit, a warning box) may come back here.
  pressHeld_ = false;
  // Should the real release still come, the gesture has had its end.
  heldBack_ |= pressButton_;
  MouseEvent release = lastMouse_;
  release.type = QEvent::MouseButtonRelease;
  // Another button, pressed during the gesture, may still be down.
  release.buttons = lastMouse_.buttons & ~pressButton_;
  release.button = pressButton_;
  lastMouse_ = release;
  emit mouseEvent(release);
}

void VenueView3D::onSettleAsked() { ReleaseHeldPress(); }

void VenueView3D::onHistoryStepAsked() { ReleaseHeldPress(); }

bool VenueView3D::IsHistoryKey(QEvent* event) {
  // The keys the tool bars' Undo and Redo buttons take: the first binding of each, not the
  // others the platform lists, which step nothing here.
  auto* key = static_cast<QKeyEvent*>(event);
  const QKeySequence pressed(int(key->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier)) | key->key());
  return pressed == QKeySequence(QKeySequence::Undo) || pressed == QKeySequence(QKeySequence::Redo);
}

bool VenueView3D::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowBlocked:     // a modal dialog opened; it gets the release
    case QEvent::WindowDeactivate:  // another window became active
    case QEvent::FocusOut:          // also when a menu or popup opens
    case QEvent::Hide:
    case QEvent::UngrabMouse:
      ReleaseHeldPress();
      break;
    case QEvent::Leave:
      // With the pressed button still down the view keeps the mouse (a modal dialog opening
      // may send a leave too, and blocks the window just after); with it up the release went
      // elsewhere.
      if (!(QGuiApplication::mouseButtons() & pressButton_)) ReleaseHeldPress();
      break;
    case QEvent::ShortcutOverride:
      // Only watched: the key goes on to its shortcut.
      if (IsHistoryKey(event)) ReleaseHeldPress();
      break;
    default:
      break;
  }
  return QOpenGLWidget::event(event);
}

void VenueView3D::mousePressEvent(QMouseEvent* event) { EmitMouse(event); }

void VenueView3D::mouseReleaseEvent(QMouseEvent* event) { EmitMouse(event); }

void VenueView3D::mouseDoubleClickEvent(QMouseEvent* event) { EmitMouse(event); }

void VenueView3D::mouseMoveEvent(QMouseEvent* event) { EmitMouse(event); }

void VenueView3D::wheelEvent(QWheelEvent* event) {
  if (!event) return;
  emit mouseEvent(FromWheel(*event));
}

}  // namespace vornsys::view
