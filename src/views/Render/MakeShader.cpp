/*
 * Builds the main GL shader program. It reads the application's default surface format to choose
 * between the core-profile and the older sources, compiles both stages, binds the attribute names
 * in order, and links. The first failing step is logged, and the caller gets an empty pointer.
 */
#include "src/views/Render/MakeShader.h"

#include <QSurfaceFormat>

#include "src/Utility/DuskwrenLogger.h"
#include "src/views/Render/ShaderSources.h"

namespace vornsys::opengl {

bool CoreProfileRequested() { return QSurfaceFormat::defaultFormat().profile() == QSurfaceFormat::CoreProfile; }

bool BuildShaderProgram(QOpenGLShaderProgram& program, const char* vertexSource, const char* fragmentSource,
                        std::initializer_list<std::string> attributeNames) {
  DuskwrenLogger* logger = DuskwrenLogger::instance();
  if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertexSource)) {
    logger->log(LogLevel::Error, "Cannot add OpenGL vertex shader");
    return false;
  }
  if (!program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentSource)) {
    logger->log(LogLevel::Error, "Cannot add OpenGL fragment shader");
    return false;
  }
  // Locations follow list order: {"pos", "col"} binds pos to 0 and col to 1. The binding must come
  // before link() to take effect.
  int location = 0;
  for (const std::string& name : attributeNames) {
    program.bindAttributeLocation(name.c_str(), location++);
  }
  if (!program.link()) {
    logger->log(LogLevel::Error, "Cannot link OpenGL shader");
    return false;
  }
  return true;
}

std::shared_ptr<QOpenGLShaderProgram> MakeShader(std::initializer_list<std::string> attributeNames) {
  auto program = std::make_shared<QOpenGLShaderProgram>();
  const bool core = CoreProfileRequested();
  const char* vertex = core ? shader_sources::kCoreVertex : shader_sources::kMainVertex;
  const char* fragment = core ? shader_sources::kCoreColorFragment : shader_sources::kSplFragment;
  // On failure the half-built program is released with the local shared pointer.
  if (!BuildShaderProgram(*program, vertex, fragment, attributeNames)) return {};
  return program;
}

}  // namespace vornsys::opengl
