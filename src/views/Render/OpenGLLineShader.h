#pragma once

#include <QOpenGLShaderProgram>
#include <initializer_list>
#include <string>

namespace vornsys::opengl {

// The program that draws screen-space lines: each line's two triangles are moved on the
// screen to the line's pixel width, with rounded caps and a soft edge.
class OpenGLLineShader {
 public:
  // The caller owns the result; null when a stage does not compile or the program does
  // not link (the failing step is logged).
  static QOpenGLShaderProgram* MakeLineShader(std::initializer_list<std::string> attributeNames);

  static void Enable(bool enabled);
  static bool IsEnabled();

 private:
  static bool enabled_;
};

}  // namespace vornsys::opengl
