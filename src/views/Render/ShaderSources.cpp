#include "src/views/Render/ShaderSources.h"

namespace vornsys::opengl::shader_sources {

const char* const kMainVertex = R"(
attribute vec3 vertex;
attribute vec3 normal;
attribute vec4 color;
attribute vec2 texture;
uniform mat4 projMatrix;
uniform mat4 mvMatrix;
uniform mat3 normalMatrix;
varying vec3 vertVert;
varying vec3 vertNormal;
varying vec4 vertColor;
varying vec2 vertTexCoord;
void main() {
  vertVert = vertex;
  vertNormal = normalMatrix * normal;
  vertColor = color;
  vertTexCoord = texture;
  gl_Position = projMatrix * mvMatrix * vec4(vertex, 1.0);
}
)";

// The code texture holds a 32-bit fraction of the display range, red most significant.
// The weights are 255 * 2^24, 255 * 2^16, 255 * 2^8 and 255 over 2^32 - 1: linear in the
// channels, so texels blended by filtering decode to the blend of their levels. Valid
// texture coordinates lie in [0, 1]; s = -1 marks a vertex drawn in its own colour.
const char* const kSplFragment = R"(
uniform sampler2D colorMap;
uniform sampler2D texture;
varying vec3 vertVert;
varying vec3 vertNormal;
varying vec4 vertColor;
varying vec2 vertTexCoord;
const vec4 decode = vec4(0.99609375023192114895, 0.0038909912118434419881,
                         1.5199184421263445266e-5, 5.937181414556033307e-8);
void main() {
  if (vertTexCoord.s < -0.5) {
    gl_FragColor = clamp(vertColor, 0.0, 1.0);
    return;
  }
  float level = dot(texture2D(texture, vertTexCoord), decode);
  gl_FragColor = texture2D(colorMap, vec2(level, 0.5));
}
)";

// Each vertex carries its own point and the next point of the line; s packs the end
// (sign) and the width in pixels (magnitude - 1), t the side (sign). The vertex is moved
// on the screen to a corner of a quad reaching d pixels beyond the ends and sides.
const char* const kLineVertex = R"(
const float antialias = 0.5;
uniform mat4 projMatrix;
uniform mat4 mvMatrix;
uniform mat3 normalMatrix;
attribute vec3 vertex;
attribute vec4 color;
attribute vec3 normal;
attribute vec2 texture;
varying float v_discard;
varying vec4 v_color;
varying vec2 v_texCoord;
varying float v_lineWidth;
varying float v_lineLength;
varying float v_antialias;
vec2 toScreen(mat4 m, vec3 p, vec2 screen) {
  vec4 q = m * vec4(p, 1.0);
  return (0.5 + 0.5 * (q.xy / q.w)) * screen;
}
void main() {
  float lineWidth = texture.x < 0.0 ? -texture.x - 1.0 : texture.x - 1.0;
  float dx = texture.x < 0.0 ? -1.0 : 1.0;
  float dy = texture.y < 0.0 ? -1.0 : 1.0;
  vec2 screen = normalMatrix[1].xy;
  mat4 m = projMatrix * mvMatrix;
  vec2 cur = toScreen(m, vertex, screen);
  vec2 nxt = toScreen(m, normal, screen);
  float alpha = lineWidth < 1.0 ? color.a * lineWidth : color.a;
  v_color = clamp(vec4(color.rgb, alpha), 0.0, 1.0);
  float screenLength = length(nxt - cur);
  v_discard = screenLength < 0.001 ? 1.0 : 0.0;
  vec2 du = screenLength > 0.0 ? (nxt - cur) / screenLength : vec2(1.0, 0.0);
  vec2 dv = vec2(-du.y, du.x);
  float d = ceil(lineWidth + 2.5 * antialias);
  vec2 moved = cur + (dx * du + dy * dv) * d;
  vec4 w = m * vec4(vertex, 1.0);
  gl_Position = vec4(w.w * (2.0 * moved / screen - 1.0), w.z, w.w);
  v_texCoord = vec2(dx < 0.0 ? -d : screenLength + d, dy * d);
  v_lineWidth = lineWidth;
  v_lineLength = screenLength;
  v_antialias = antialias;
}
)";

// Distance to the segment with rounded caps; full colour inside, a Gaussian fade over
// the antialiasing band outside.
const char* const kLineFragment = R"(
uniform sampler2D texture;
varying float v_discard;
varying vec4 v_color;
varying vec2 v_texCoord;
varying float v_lineWidth;
varying float v_lineLength;
varying float v_antialias;
void main() {
  if (v_discard > 0.5) discard;
  float u = v_texCoord.x;
  float distance;
  if (u < 0.0) {
    distance = length(v_texCoord);
  } else if (u > v_lineLength) {
    distance = length(v_texCoord - vec2(v_lineLength, 0.0));
  } else {
    distance = abs(v_texCoord.y);
  }
  float t = distance - v_lineWidth / 2.0 - v_antialias;
  if (t < 0.0) {
    gl_FragColor = clamp(v_color, 0.0, 1.0);
    return;
  }
  t = t / v_antialias;
  float alpha = exp(-t * t) * v_color.a;
  if (alpha > 0.001) {
    gl_FragColor = clamp(vec4(v_color.rgb, alpha), 0.0, 1.0);
  } else {
    discard;
  }
}
)";

const char* const kCoreVertex = R"(#version 150
in vec4 vertex;
in vec3 normal;
in vec4 color;
out vec3 vert;
out vec3 vertNormal;
out vec4 colorOut;
uniform mat4 projMatrix;
uniform mat4 mvMatrix;
uniform mat3 normalMatrix;
void main() {
  vert = vertex.xyz;
  vertNormal = normalMatrix * normal;
  colorOut = color;
  gl_Position = projMatrix * mvMatrix * vertex;
}
)";

const char* const kCoreColorFragment = R"(#version 150
in vec3 vert;
in vec3 vertNormal;
in vec4 colorOut;
out vec4 fragColor;
uniform vec3 lightPos;
void main() {
  fragColor = colorOut;
}
)";

const char* const kCoreLineFragment = R"(#version 150 core
in vec3 vert;
in vec3 vertNormal;
in vec4 colorOut;
out vec4 fragColor;
uniform vec3 lightPos;
void main() {
  fragColor = colorOut;
}
)";

}  // namespace vornsys::opengl::shader_sources
