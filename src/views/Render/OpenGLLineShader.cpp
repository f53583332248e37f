/*
 * Builds the program for screen-space lines from core-profile or legacy shader sources, depending
 * on whether a core profile was requested, and keeps one process-wide on/off switch that Enable
 * sets and IsEnabled reads.
 */
#include "src/views/Render/OpenGLLineShader.h"

#include <memory>

#include "src/views/Render/MakeShader.h"
#include "src/views/Render/ShaderSources.h"

namespace vornsys::opengl {

bool OpenGLLineShader::enabled_ = true;

QOpenGLShaderProgram* OpenGLLineShader::MakeLineShader(std::initializer_list<std::string> attributeNames) {
  auto program = std::make_unique<QOpenGLShaderProgram>();
  const bool core = CoreProfileRequested();
  const char* vertex = core ? shader_sources::kCoreVertex : shader_sources::kLineVertex;
  const char* fragment = core ? shader_sources::kCoreLineFragment : shader_sources::kLineFragment;
  if (!BuildShaderProgram(*program, vertex, fragment, attributeNames)) return nullptr;
  // release hands the program to the caller; when the build fails, the unique_ptr frees the
  // half-made program and null is returned instead.
  return program.release();
}

void OpenGLLineShader::Enable(bool enabled) { enabled_ = enabled; }

bool OpenGLLineShader::IsEnabled() { return enabled_; }

}  // namespace vornsys::opengl
