#pragma once

#include <QOpenGLShaderProgram>
#include <initializer_list>
#include <memory>
#include <string>

namespace vornsys::opengl {

// True when the application's default surface format asks for a core profile; only then
// are the "#version 150" sources used.
bool CoreProfileRequested();

// Compiles the two sources into the program, binds the attribute names to 0, 1, 2, ...
// in list order and links. Logs the failing step and returns false.
bool BuildShaderProgram(QOpenGLShaderProgram& program, const char* vertexSource, const char* fragmentSource,
                        std::initializer_list<std::string> attributeNames);

// The main program: vertex colours, and SPL levels decoded through the colour map.
// Empty when a stage does not compile or the program does not link.
std::shared_ptr<QOpenGLShaderProgram> MakeShader(std::initializer_list<std::string> attributeNames);

}  // namespace vornsys::opengl
