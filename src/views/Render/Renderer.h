#pragma once

#include <QColor>
#include <QGenericMatrix>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <list>
#include <memory>
#include <vector>

class QOpenGLShaderProgram;
class QPainter;

namespace vornsys::opengl {
class GeometryGL;
}

namespace vornsys::view {

class Entity;
class FieldEntity;
class VenueView3D;

// Draws one view's entity list, with the view's GL context current. A frame rebuilds the
// changed entities, paints the overlays that lie beneath the scene, draws opaque
// surfaces, opaque lines, transparent surfaces and transparent lines, and paints the
// overlays on top.
class Renderer : public QOpenGLFunctions {
 public:
  using EntityList = std::list<std::shared_ptr<Entity>>;

  explicit Renderer(VenueView3D& view);
  virtual ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void SetBackgroundColor(QColor color);
  QColor backgroundColor() const { return background_; }

  void initializeGL();
  void SaveLoadVertexAttributeSettings(bool save);
  void MakeMainShader();
  void MakeLineShader();
  void BindShader(std::shared_ptr<QOpenGLShaderProgram> program);

  void paintGL(EntityList& entities, bool glOnly);
  void DoOpenGLPass(EntityList& entities, bool transparentPass, bool linePass);
  void DoQPainterPass(QPainter& painter, EntityList& entities, bool beneath);
  void cleanup(EntityList& entities);

  std::shared_ptr<QOpenGLShaderProgram> mainProgram() const { return mainProgram_; }
  std::shared_ptr<QOpenGLShaderProgram> lineProgram() const { return lineProgram_; }

 private:
  struct AttributeState {
    bool enabled;
    int size;
    int type;
    bool normalized;
    int stride;
    void* pointer;
  };
  struct Uniforms {
    int projMatrix = -1, mvMatrix = -1, normalMatrix = -1, lightPos = -1, colorMap = -1;
  };

  bool SetUpProgram(const std::shared_ptr<QOpenGLShaderProgram>& program, Uniforms& uniforms, bool withColorMap);
  void RebuildPrePass(EntityList& entities);
  void ClearToBackground();
  bool Drawable(const Entity& entity, const opengl::GeometryGL& geometry, bool transparentPass, bool linePass) const;
  void DrawEntity(Entity& entity, bool transparentPass, bool linePass);
  void DrawSurface(opengl::GeometryGL& geometry, const QMatrix4x4& modelView, const QMatrix3x3& normal);
  void DrawScreenSpaceLines(opengl::GeometryGL& geometry, const QMatrix4x4& modelView, bool transparentPass);
  bool BindColorMap(Entity& entity);

  VenueView3D& view_;
  std::shared_ptr<QOpenGLShaderProgram> mainProgram_;
  Uniforms mainUniforms_;
  std::shared_ptr<QOpenGLShaderProgram> lineProgram_;
  Uniforms lineUniforms_;
  std::shared_ptr<QOpenGLShaderProgram> currentProgram_;
  QColor background_{20, 20, 20, 255};
  std::vector<AttributeState> savedAttributes_;
  // A view without its main program says so once, not on every frame.
  bool missingProgramLogged_ = false;
};

}  // namespace vornsys::view
