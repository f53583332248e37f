/*
 * Paints the 3D venue view. Each frame marks entities clean and asks them to redraw on this view,
 * clears, and lets QPainter overlays on layer 0 paint beneath the GL content. It then draws GL
 * geometry in four passes with the main and line programs: opaque surfaces, opaque lines,
 * transparent surfaces, transparent lines. After that it restores the vertex-attribute state
 * captured in initializeGL and paints the remaining overlays on top. The uniform locations are
 * looked up once per program, and BindShader tracks the current program across draws. initializeGL
 * must run before paintGL.
 */
#include "src/views/Render/Renderer.h"

#include <QMatrix3x3>
#include <QMatrix4x4>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QPainter>
#include <QVector3D>

#include "src/Utility/DuskwrenLogger.h"
#include "src/views/Render/Entity.h"
#include "src/views/Render/FieldEntity.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/GeometryQP.h"
#include "src/views/Render/MakeShader.h"
#include "src/views/Render/OpenGLLineShader.h"
#include "src/views/Render/VenueView3D.h"

namespace vornsys::view {

namespace {
using opengl::GeometryGL;

// Surfaces are pushed back a little, so lines and outlines on them win the depth test.
constexpr float kPolygonOffsetUnits = 8.0f;
// Screen-space lines are moved this far towards the viewer, in metres.
constexpr float kLineLift = 0.01f;
// Field colour maps use texture unit 1, leaving unit 0 for each geometry's own texture.
constexpr GLuint kColorMapUnit = 1;
#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif

void LogError(const char* text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

QMatrix4x4 ToFloat(const math::Mat4& m) {
  float values[16];
  for (int i = 0; i < 16; ++i) values[i] = static_cast<float>(m[i]);
  return QMatrix4x4(values);  // both row-major
}

// A texture counts as ready only when it exists and already has a GL id.
bool TextureReady(const GeometryGL& geometry) { return geometry.texture() && geometry.texture()->textureId() != 0; }
}  // namespace

Renderer::Renderer(VenueView3D& view) : view_(view) {}

Renderer::~Renderer() = default;

void Renderer::SetBackgroundColor(QColor color) {
  if (color != background_) background_ = color;
}

void Renderer::initializeGL() {
  initializeOpenGLFunctions();
  // The vertex attribute state is captured once, after the GL functions are loaded, and restored
  // at the end of every paint before the QPainter overlays.
  SaveLoadVertexAttributeSettings(true);
  MakeMainShader();
  MakeLineShader();
}

void Renderer::SaveLoadVertexAttributeSettings(bool save) {
  if (!save) {
    // The pointers were taken with no buffer bound; they mean the same only so.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (std::size_t i = 0; i < savedAttributes_.size(); ++i) {
      const AttributeState& s = savedAttributes_[i];
      glVertexAttribPointer(GLuint(i), s.size, GLenum(s.type), s.normalized, s.stride, s.pointer);
      if (s.enabled)
        glEnableVertexAttribArray(GLuint(i));
      else
        glDisableVertexAttribArray(GLuint(i));
    }
    return;
  }
  savedAttributes_.clear();
  GLint count = 0;
  // Every attribute slot up to the implementation maximum is saved, whether enabled or not.
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
  for (GLuint i = 0; i < GLuint(count); ++i) {
    GLint enabled = 0, size = 0, type = 0, normalized = 0, stride = 0;
    glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
    glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
    glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    savedAttributes_.push_back({enabled != 0, size, type, normalized != 0, stride, pointer});
  }
}

bool Renderer::SetUpProgram(const std::shared_ptr<QOpenGLShaderProgram>& program, Uniforms& uniforms,
                            bool withColorMap) {
  if (!program) {
    LogError("Shader was null");
    return false;
  }
  if (!program->bind()) {
    LogError("Unable to bind shader");
    return false;
  }
  // A location is -1 when the program has no such uniform; Qt's setters ignore that location.
  uniforms.projMatrix = program->uniformLocation("projMatrix");
  uniforms.mvMatrix = program->uniformLocation("mvMatrix");
  uniforms.normalMatrix = program->uniformLocation("normalMatrix");
  uniforms.lightPos = program->uniformLocation("lightPos");
  if (withColorMap) uniforms.colorMap = program->uniformLocation("colorMap");
  // The light position is set once here and stays in the program between frames.
  program->setUniformValue(uniforms.lightPos, QVector3D(0.0f, 0.0f, 70.0f));
  program->release();
  return true;
}

void Renderer::MakeMainShader() {
  mainProgram_ = opengl::MakeShader({"vertex", "normal", "color", "texture"});
  SetUpProgram(mainProgram_, mainUniforms_, true);
}

void Renderer::MakeLineShader() {
  // reset takes ownership. A failed build leaves this null, and Drawable then skips all line
  // geometry.
  lineProgram_.reset(opengl::OpenGLLineShader::MakeLineShader({"vertex", "normal", "color", "texture"}));
  SetUpProgram(lineProgram_, lineUniforms_, false);
}

void Renderer::BindShader(std::shared_ptr<QOpenGLShaderProgram> program) {
  // A program different from the current one is released first; null releases it and leaves none
  // current.
  if (currentProgram_ && currentProgram_ != program) currentProgram_->release();
  currentProgram_ = program;
  if (!program) return;
  // Only the two known programs have uniform locations. Any other program is kept as current but
  // is not bound.
  const Uniforms* uniforms = program == mainProgram_   ? &mainUniforms_
                             : program == lineProgram_ ? &lineUniforms_
                                                       : nullptr;
  if (!uniforms) {
    LogError("Unknown OpenGL shader to process");
    return;
  }
  program->bind();
  // The projection is set at every bind, so a changed viewport projection takes effect at the next
  // bind.
  program->setUniformValue(uniforms->projMatrix, ToFloat(view_.viewport().projectionMatrix()));
}

void Renderer::RebuildPrePass(EntityList& entities) {
  for (const auto& entity : entities) {
    if (!entity) continue;
    // A failed rebuild keeps the entity dirty and forgets its views; it is tried again.
    if (entity->dirty()) entity->setDirty(false);
    entity->redrawOnView(view_.GetId());
  }
}

void Renderer::ClearToBackground() {
  glClearColor(float(background_.redF()), float(background_.greenF()), float(background_.blueF()), 1.0f);
  // The last pass leaves depth writes off, and the mask applies to clearing as well.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::paintGL(EntityList& entities, bool glOnly) {
  GeometryGL::OpenGLSanityCheck();
  // missingProgramLogged_ is never reset, so the log line appears once per renderer.
  if (!mainProgram_ && !missingProgramLogged_) {
    // Without the program the view still shows its background and overlays, and it
    // goes idle like any other view instead of repainting and logging at every poll.
    missingProgramLogged_ = true;
    LogError("Shader was null");
  }
  RebuildPrePass(entities);

  QPainter painter(&view_);
  if (!glOnly) painter.beginNativePainting();
  // An overlay painted in an earlier frame can leave multisampling off.
  glEnable(GL_MULTISAMPLE);
  ClearToBackground();
  if (!glOnly) {
    painter.endNativePainting();
    // Overlays on layer 0 are painted right after the clear, beneath everything GL draws.
    DoQPainterPass(painter, entities, true);
    painter.beginNativePainting();
  }

  if (mainProgram_) {
    // The opaque passes write depth. The transparent passes blend with depth writes off but keep
    // the depth test, so they are hidden by opaque geometry without hiding each other.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    BindShader(mainProgram_);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DoOpenGLPass(entities, false, false);
    DoOpenGLPass(entities, false, true);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DoOpenGLPass(entities, true, false);
    DoOpenGLPass(entities, true, true);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The main program is released, so the overlays start with no program bound.
    BindShader(nullptr);
  }

  if (!glOnly) painter.endNativePainting();
  // The restore comes after native painting ends and before the QPainter overlays.
  SaveLoadVertexAttributeSettings(false);
  if (!glOnly) DoQPainterPass(painter, entities, false);
  GeometryGL::OpenGLSanityCheck();
  painter.end();
}

void Renderer::DoOpenGLPass(EntityList& entities, bool transparentPass, bool linePass) {
  GeometryGL::OpenGLSanityCheck();
  for (const auto& entity : entities) {
    GeometryGL::OpenGLSanityCheck();
    if (!entity || !entity->visible()) continue;
    DrawEntity(*entity, transparentPass, linePass);
  }
  GeometryGL::OpenGLSanityCheck();
}

bool Renderer::BindColorMap(Entity& entity) {
  auto* field = dynamic_cast<FieldEntity*>(&entity);
  // Only a FieldEntity whose colour map texture is ready binds a map; for any other entity false
  // is returned and nothing is unbound later.
  if (!field || !TextureReady(*field->colorMap())) return false;
  field->colorMap()->texture()->bind(kColorMapUnit);
  mainProgram_->setUniformValue(mainUniforms_.colorMap, GLint(kColorMapUnit));
  return true;
}

bool Renderer::Drawable(const Entity& entity, const GeometryGL& geometry, bool transparentPass, bool linePass) const {
  if (geometry.transparent() != transparentPass) return false;
  // Geometry with nothing to draw, or still awaiting a rebuild, is skipped in every pass.
  if (geometry.drawCount() < 1 || geometry.needsRebuild()) return false;
  const int mode = geometry.mode();
  if (mode != GeometryGL::kLines && mode != GeometryGL::kLineLoop && mode != GeometryGL::kTriangles) {
    LogError("Unsupported GL render mode in DoOpenGLPass");
    return false;
  }
  // Only kLines goes to the line passes; kLineLoop and kTriangles go through DrawSurface in the
  // other passes.
  if (linePass != (mode == GeometryGL::kLines)) return false;
  if (linePass && !lineProgram_) return false;
  // A map whose textures are not made yet is left out rather than decoded from
  // whatever texture happens to be bound.
  if (const auto* field = dynamic_cast<const FieldEntity*>(&entity)) {
    return TextureReady(*field->colorMap()) && TextureReady(geometry);
  }
  return true;
}

void Renderer::DrawEntity(Entity& entity, bool transparentPass, bool linePass) {
  const bool colorMapBound = BindColorMap(entity);
  const QMatrix4x4 model = ToFloat(entity.transform());
  // The model-view matrix is camera times model, while the normal matrix comes from the model
  // alone.
  const QMatrix4x4 modelView = ToFloat(view_.viewport().camera().matrix()) * model;
  const QMatrix3x3 normal = model.normalMatrix();
  for (const auto& piece : entity.geometries()) {
    auto geometry = std::dynamic_pointer_cast<GeometryGL>(piece);
    if (!geometry || !Drawable(entity, *geometry, transparentPass, linePass)) continue;
    geometry->init();
    QOpenGLTexture* texture = geometry->texture();
    // A geometry's own texture goes on unit 0 and is released after its draw.
    if (texture) texture->bind(0);
    if (geometry->mode() == GeometryGL::kLines) {
      DrawScreenSpaceLines(*geometry, modelView, transparentPass);
    } else {
      DrawSurface(*geometry, modelView, normal);
    }
    if (texture) texture->release(0);
  }
  if (colorMapBound) {
    // The sampler is pointed back at unit 0, and unit 0 is made active again for later binds.
    mainProgram_->setUniformValue(mainUniforms_.colorMap, 0);
    static_cast<FieldEntity&>(entity).colorMap()->texture()->release(kColorMapUnit);
    glActiveTexture(GL_TEXTURE0);
  }
}

void Renderer::DrawSurface(GeometryGL& geometry, const QMatrix4x4& modelView, const QMatrix3x3& normal) {
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Fills are pushed back 8 units, so lines and outlines lying on them pass the depth test.
  glPolygonOffset(0.0f, kPolygonOffsetUnits);
  mainProgram_->setUniformValue(mainUniforms_.mvMatrix, modelView);
  mainProgram_->setUniformValue(mainUniforms_.normalMatrix, normal);
  geometry.draw();
  glPolygonOffset(0.0f, 0.0f);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::DrawScreenSpaceLines(GeometryGL& geometry, const QMatrix4x4& modelView, bool transparentPass) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  BindShader(lineProgram_);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0.0f, kPolygonOffsetUnits);
  QMatrix4x4 lift;
  lift.translate(0.0f, 0.0f, kLineLift);
  lineProgram_->setUniformValue(lineUniforms_.mvMatrix, lift * modelView);
  // The line shader reads the view size in pixels from column 1 of this matrix.
  QMatrix3x3 screen;
  // The rest of the matrix is zero. For an 800 by 600 view, (0,1) is 800 and (1,1) is 600.
  screen.fill(0.0f);
  screen(0, 1) = float(view_.viewport().width());
  screen(1, 1) = float(view_.viewport().height());
  lineProgram_->setUniformValue(lineUniforms_.normalMatrix, screen);
  if (geometry.lineWidth() > 0.0) glLineWidth(float(geometry.lineWidth()));
  // Lines are stored as triangles, so every vertex is drawn as GL_TRIANGLES.
  glDrawArrays(GL_TRIANGLES, 0, geometry.vertexCount());
  // The main program is bound again for the entity's next geometry.
  BindShader(mainProgram_);
  // In the opaque pass blending and depth writes are restored. In the transparent pass they stay
  // as that pass set them.
  if (!transparentPass) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
}

void Renderer::DoQPainterPass(QPainter& painter, EntityList& entities, bool beneath) {
  GeometryGL::OpenGLSanityCheck();
  for (const auto& entity : entities) {
    GeometryGL::OpenGLSanityCheck();
    // Entities still dirty after the pre-pass get no overlays painted this frame.
    if (!entity || !entity->visible() || entity->dirty()) continue;
    for (const auto& piece : entity->geometries()) {
      GeometryGL::OpenGLSanityCheck();
      auto overlay = std::dynamic_pointer_cast<qpainter::GeometryQP>(piece);
      // Layer 0 goes beneath the GL content, and every other layer goes above it.
      if (!overlay || (overlay->paintLayer() == 0) != beneath) continue;
      overlay->init();
      overlay->Draw(painter);
    }
  }
  GeometryGL::OpenGLSanityCheck();
}

void Renderer::cleanup(EntityList&) {}

}  // namespace vornsys::view
