#pragma once

namespace vornsys::opengl::shader_sources {

// Attribute/varying GLSL without a version line: what a context without a profile runs.
// The main pair draws vertex colours and decodes SPL code textures through the colour
// map; the line pair widens screen-space lines on the screen.
extern const char* const kMainVertex;
extern const char* const kSplFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;

// "#version 150" sources, only for a core profile. They draw plain vertex colours: they
// neither decode SPL textures nor widen lines.
extern const char* const kCoreVertex;
extern const char* const kCoreColorFragment;
extern const char* const kCoreLineFragment;

}  // namespace vornsys::opengl::shader_sources
