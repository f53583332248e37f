#pragma once

#include <QColor>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <list>
#include <memory>
#include <string>

#include "src/Utility/IHistoryStepListener.h"
#include "src/data/HasUniqueId.h"
#include "src/views/Render/MouseEvent.h"
#include "src/views/Render/Viewport.h"

class QTimer;

namespace vornsys::view {

class Entity;
class GridEntity;
class Renderer;
class SelectionBoxEntity;

// One orthographic OpenGL view of the venue. It draws its list of entities over a
// background grid, polls every 20 ms and repaints only when something it shows changed,
// and hands its mouse and wheel input on as MouseEvent records; it neither picks nor
// moves the camera itself. A press whose release can no longer reach it, it releases
// where the mouse last was; the other buttons pressed while a press is held it keeps to
// itself. No undo or redo runs in the middle of a gesture: a press still held when one is
// asked for is released there first, in the same way.
class VenueView3D : public QOpenGLWidget,
                    public HasUniqueId,
                    protected QOpenGLFunctions,
                    private IHistoryStepListener {
  Q_OBJECT

 public:
  using EntityList = std::list<std::shared_ptr<Entity>>;

  explicit VenueView3D(QWidget* parent = nullptr);
  ~VenueView3D() override;

  // The poll: repaints when isRedrawNeeded, bringing viewport, camera and grid up to date.
  void doRedrawIfNeeded();
  bool isRedrawNeeded() const;
  bool isGridDirty() const;
  void RefreshGrid();

  void SetGridLabels(const std::string& horizontalAxis, const std::string& verticalAxis, const std::string& title);
  void SetMetric(bool metric);
  void SetBackgroundColor(QColor color);
  QColor backgroundColor() const { return background_; }

  // Appends to the draw list (drawn after everything listed); an empty pointer is ignored.
  void addEntity(std::shared_ptr<Entity> entity);
  // Inserts just before the first listed entity with before's id.
  void insertEntityBefore(std::shared_ptr<Entity> entity, std::shared_ptr<Entity> before);
  void removeEntity(std::shared_ptr<Entity> entity);
  bool hasEntity(std::shared_ptr<Entity> entity) const;
  void cleanup();

  // A press whose release can no longer reach the view (a modal dialog or popup took the
  // mouse, another window became active, the view was hidden or lost the focus, the
  // button came up elsewhere) is released where the mouse last was, so the gesture ends
  // there as that release would have ended it, instead of going on with no button held.
  // So is a press held when a page key acts, another command is about to be recorded or
  // an undo or redo is asked for (whoever asked: a key, the tool bar, a test tool): the
  // gesture keeps where it started, and the key's action would work on the model as it was
  // before the gesture, or change it under it. The real release, when it comes, is held
  // back, and the moves until then drag nothing.
  void ReleaseHeldPress();

  Viewport& viewport() { return viewport_; }
  const Viewport& viewport() const { return viewport_; }
  Camera& camera() { return viewport_.camera(); }
  std::shared_ptr<GridEntity> grid() const { return grid_; }
  std::shared_ptr<SelectionBoxEntity> selectionBox() const { return selectionBox_; }
  const EntityList& entities() const { return entities_; }
  Renderer* renderer() const { return renderer_.get(); }

 signals:
  void mouseEvent(vornsys::view::MouseEvent me);

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Watches for what takes a held button's release away from the view, and for the keys
  // that step through the undo history.
  bool event(QEvent* event) override;

 private:
  void EmitMouse(QMouseEvent* event);
  void onSettleAsked() override;
  void onHistoryStepAsked() override;
  // The Undo or Redo key, seen before the shortcut it makes acts: the tool-bar button it
  // clicks runs the step only as it comes up again, a moment later, and the gesture must
  // end at the key, not wherever the mouse has gone by then.
  static bool IsHistoryKey(QEvent* event);
  // While a press is held, the presses and releases of the other buttons are not handed
  // on: the gesture goes on until the button that started it comes up, and stays one
  // gesture. Whether the event is held back.
  bool HoldBack(const QMouseEvent& event);
  void ReleaseGL(Entity& entity);

  std::string horizontalAxis_;
  std::string verticalAxis_;
  std::string title_;
  bool metric_ = true;
  Viewport viewport_;
  bool redrawFlag_ = false;
  EntityList entities_;
  std::shared_ptr<GridEntity> grid_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<QTimer> redrawTimer_;
  QColor background_;
  std::shared_ptr<SelectionBoxEntity> selectionBox_;
  // A press handed on whose release has not been.
  bool pressHeld_ = false;
  int pressButton_ = 0;
  // Buttons whose release, when it comes, is held back: their press was, or the view
  // released that press itself.
  int heldBack_ = 0;
  // The last mouse event handed on: where a lost release is given.
  MouseEvent lastMouse_;
};

}  // namespace vornsys::view
