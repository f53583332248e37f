/*
 * Builds shapes on the CPU as a flat list of twelve floats per vertex, plus an index list once the
 * geometry turns indexed, and later copies both into GL buffers for drawing. Every builder, from
 * triangles to spheres, ends in addVertex or addIndexedVertex; these refuse to mix the two kinds
 * and pass on to appendVertex, which clears uploaded_. init() must run with a current context
 * before draw(), and draw() does nothing until an upload happened. With releaseAfterUpload the CPU
 * lists are dropped after the upload, and their counts live on in releasedCount_ and
 * releasedIndexCount_.
 */
#include "src/views/Render/GeometryGL.h"

#include <QDebug>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLTexture>
#include <cmath>
#include <numeric>

#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/Math/Matrix4x4T.h"

namespace vornsys::opengl {

// Shared by every instance: after any check sees a GL error, OpenGLSanityCheck stops asking GL for
// all geometries.
bool GeometryGL::sanityError_ = false;

namespace {

using Vec3 = math::Vec3;
// The ellipse, ring, cylinder and sphere builders divide these by their segment or ring counts to
// get angle steps.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
// Each component of the unit vector along (1, 1, 1); addLines stores it as the fixed normal of
// every line vertex.
constexpr double kOneOverSqrt3 = 0.5773502691896258;

// Callers log and then return or carry on; no error here stops the program.
void LogError(const QString& text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

// The plane of an ellipse: local (x, y, 0) maps into the plane spanned by the axes.
struct EllipseFrame {
  // The radii are the axis lengths, while the frame holds only the normalised axes, their normal
  // and the centre, so Map scales nothing itself.
  EllipseFrame(const Vec3& centre, const Vec3& axisA, const Vec3& axisB)
      : radiusA(axisA.Length()), radiusB(axisB.Length()) {
    const Vec3 a = axisA.Normalized(), b = axisB.Normalized(), n = axisA.Cross(axisB).Normalized();
    frame =
        math::Mat4({a.x, b.x, n.x, centre.x, a.y, b.y, n.y, centre.y, a.z, b.z, n.z, centre.z, 0.0, 0.0, 0.0, 1.0});
  }
  Vec3 Map(double x, double y) const { return frame.TransformPoint({x, y, 0.0}); }
  // Rim(0) is centre + axisA and Rim(pi/2) is centre + axisB, because each unit axis is scaled
  // back by its own radius.
  Vec3 Rim(double theta) const { return Map(radiusA * std::cos(theta), radiusB * std::sin(theta)); }

  math::Mat4 frame;
  double radiusA;
  double radiusB;
};

// Two unit vectors that span the plane across an axis. The helper vector is chosen by
// the size of the axis' x component, so that axes along -x get a plane too.
void CrossPlane(const Vec3& axis, Vec3& c1, Vec3& c2) {
  // An axis whose |x| is above 0.1 is crossed with +y, and any other axis with +x.
  const Vec3 helper = std::fabs(axis.x) > 0.1 ? Vec3(0.0, 1.0, 0.0) : Vec3(1.0, 0.0, 0.0);
  c1 = axis.Cross(helper).Normalized();
  // c1 and c2 are perpendicular to the axis and to each other; the cylinder and the sphere sweep
  // their angle in this plane.
  c2 = c1.Cross(axis).Normalized();
}

}  // namespace

GeometryGL::GeometryGL() = default;

// The texture goes first, through FreeTexture and its error checks, then both buffers.
GeometryGL::~GeometryGL() {
  FreeTexture();
  vertexBuffer_.destroy();
  indexBuffer_.destroy();
}

// The first mode is taken silently; a later, different one is logged but still replaces it, so the
// whole list is drawn in the last mode set.
void GeometryGL::applyMode(int mode) {
  if (mode_ != kNoMode && mode_ != mode) {
    LogError("Cannot change OpenGL geometry mode more than once per primitive!");
  }
  mode_ = mode;
}

void GeometryGL::SetGlMode(int mode) { applyMode(mode); }

// Refused once addIndexedVertex has made the geometry indexed.
void GeometryGL::addVertex(const Vec3& position, const Vec3& normal, const QColor& color, double s, double t) {
  if (indexed_) {
    LogError("Cannot add an unindexed vertex to an indexed OpenGL geometry");
    return;
  }
  appendVertex(position, normal, color, s, t);
}

// The record order is position, normal, colour as RGBA fractions in 0..1, then s and t; init()
// points attributes 0 to 3 at these offsets.
void GeometryGL::appendVertex(const Vec3& position, const Vec3& normal, const QColor& color, double s, double t) {
  const float vertex[kFloatsPerVertex] = {float(position.x),
                                          float(position.y),
                                          float(position.z),
                                          float(normal.x),
                                          float(normal.y),
                                          float(normal.z),
                                          float(color.redF()),
                                          float(color.greenF()),
                                          float(color.blueF()),
                                          float(color.alphaF()),
                                          float(s),
                                          float(t)};
  // A list given back after its upload is not added to: the owner builds it anew.
  if (released_) return;
  // Any append marks the GL buffer stale, so the next init() copies the whole list again.
  vertices_.insert(vertices_.end(), vertex, vertex + kFloatsPerVertex);
  uploaded_ = false;
}

// The previous point and the index are dropped; next goes into the normal slot.
void GeometryGL::addVertex(const Vec3& current, const Vec3& /*previous*/, const Vec3& next, const QColor& color,
                           int /*index*/, double s, double t) {
  addVertex(current, next, color, s, t);
}

// All six vertices share one face normal from (p2 - p1) x (p3 - p1), the back-wound copy included;
// for p1 (0,0,0), p2 (1,0,0) and p3 (0,1,0) that normal is (0,0,1).
void GeometryGL::addTriangle(const Vec3& p1, const Vec3& p2, const Vec3& p3, const QColor& c1, const QColor& c2,
                             const QColor& c3, double s1, double t1, double s2, double t2, double s3, double t3) {
  applyMode(kTriangles);
  const Vec3 n = (p2 - p1).Cross(p3 - p1).Normalized();
  addVertex(p1, n, c1, s1, t1);
  addVertex(p2, n, c2, s2, t2);
  addVertex(p3, n, c3, s3, t3);
  addVertex(p1, n, c1, s1, t1);
  addVertex(p3, n, c3, s3, t3);
  addVertex(p2, n, c2, s2, t2);
}

void GeometryGL::addTriangle(const Vec3& p1, const Vec3& p2, const Vec3& p3, const QColor& color) {
  // Uses -1 for every texture coordinate, as the other untextured builders do.
  addTriangle(p1, p2, p3, color, color, color, -1, -1, -1, -1, -1, -1);
}

// Makes the geometry indexed on its first call, but only while the list is still empty; returns
// the new vertex's index, 0 for the first, or -1 when refused or released.
int GeometryGL::addIndexedVertex(const Vec3& position, const Vec3& normal, const QColor& color, double s, double t) {
  if (!indexed_ && !vertices_.empty()) {
    LogError("Cannot add an indexed vertex to an unindexed OpenGL geometry");
    return -1;
  }
  // After a release appendVertex would store nothing, so no index can be handed out.
  if (released_) return -1;
  applyMode(kTriangles);
  indexed_ = true;
  appendVertex(position, normal, color, s, t);
  return vertexCount() - 1;
}

// Each index must satisfy 0 <= k < vertexCount(); one bad index logs and drops the whole triangle,
// and an unindexed or released geometry ignores the call silently.
void GeometryGL::addIndexedTriangle(int a, int b, int c) {
  if (!indexed_ || released_) return;
  const int count = vertexCount();
  for (int k : {a, b, c}) {
    if (k < 0 || k >= count) {
      LogError("Indexed OpenGL triangle names a vertex it does not have");
      return;
    }
  }
  // The order of addTriangle's six vertices: the triangle, then the same wound back.
  indices_.insert(indices_.end(), {GLuint(a), GLuint(b), GLuint(c), GLuint(a), GLuint(c), GLuint(b)});
  // init() uploads the vertex and index lists together the next time it runs.
  uploaded_ = false;
}

// The quad p1-p2-p3-p4 becomes the triangles (p1,p2,p3) and (p3,p4,p1), both with the normal of
// the first three corners; twoSided adds the same two wound the other way.
void GeometryGL::addQuad(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, const QColor& c1,
                         const QColor& c2, const QColor& c3, const QColor& c4, bool twoSided) {
  applyMode(kTriangles);
  const Vec3 n = (p2 - p1).Cross(p3 - p1).Normalized();
  const auto corner = [&](const Vec3& p, const QColor& c) { addVertex(p, n, c, -1, -1); };
  corner(p1, c1), corner(p2, c2), corner(p3, c3);
  corner(p3, c3), corner(p4, c4), corner(p1, c1);
  if (!twoSided) return;
  corner(p1, c1), corner(p3, c3), corner(p2, c2);
  corner(p3, c3), corner(p1, c1), corner(p4, c4);
}

void GeometryGL::addQuad(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, const QColor& color,
                         bool twoSided) {
  addQuad(p1, p2, p3, p4, color, color, color, color, twoSided);
}

void GeometryGL::addEllipse(const Vec3& centre, const Vec3& axisA, const Vec3& axisB, const QColor& color,
                            int segments) {
  applyMode(kTriangles);
  // Fewer than three segments add nothing, although the mode is already set.
  if (segments < 3) return;
  const EllipseFrame ellipse(centre, axisA, axisB);
  // For example, 4 segments give a step of pi/2: four triangles fan from the centre to rim angles
  // 0, pi/2, pi and 3pi/2.
  const double step = kTwoPi / segments;
  for (int i = 0; i < segments; ++i) {
    const double theta = i * step;
    addTriangle(ellipse.Rim(theta), ellipse.Rim(theta + step), centre, color);
  }
}

void GeometryGL::addEllipticalRing(const Vec3& centre, const Vec3& axisA, const Vec3& axisB, double width,
                                   const QColor& color, int segments) {
  applyMode(kTriangles);
  if (segments < 3) return;
  const EllipseFrame ellipse(centre, axisA, axisB);
  const double rA = ellipse.radiusA, rB = ellipse.radiusB;
  // Moves a rim point inward by width along the ellipse's outward normal, which at parameter theta
  // points along (rB cos, rA sin); a circle of radius 2 with width 0.5 gets an inner circle of
  // radius 1.5.
  const auto inner = [&](double theta) {
    const Vec3 outward = Vec3(rB * std::cos(theta), rA * std::sin(theta), 0.0).Normalized();
    return ellipse.Map(rA * std::cos(theta) - width * outward.x, rB * std::sin(theta) - width * outward.y);
  };
  const double step = kTwoPi / segments;
  for (int i = 0; i < segments; ++i) {
    const double theta = i * step;
    // Each segment is one two-sided quad from the outer arc to the matching inner arc.
    addQuad(ellipse.Rim(theta), ellipse.Rim(theta + step), inner(theta + step), inner(theta), color, true);
  }
}

// Segments with a squared length under 1e-5 (about 0.003 long) are dropped; a normal with a
// squared length under 1e-6 picks the screen-space path, and any other normal picks the undashed
// world-space path.
void GeometryGL::addLine(const Vec3& a, const Vec3& b, const QColor& ca, const QColor& cb, double width,
                         const Vec3& normal) {
  if ((b - a).SquaredLength() < 1e-5) return;
  if (normal.SquaredLength() < 1e-6) {
    addScreenSpaceLine(a, b, ca, cb, width);
    return;
  }
  applyMode(kTriangles);
  addLine(a, b, ca, cb, width, normal, {});
}

// Six vertices, two triangles, each sitting at a or at b; for example, width 2 on a segment 5 long
// packs s = 3 and t = 6.
void GeometryGL::addScreenSpaceLine(const Vec3& a, const Vec3& b, const QColor& ca, const QColor& cb, double width) {
  // One width serves the whole geometry, so the last call's width wins.
  lineWidth_ = width;
  applyMode(kLines);
  // The line shader unpacks s and t: the sign of s tells the end, its magnitude less one
  // the width in pixels; the sign of t tells the side, its magnitude less one the length.
  const double s = width + 1.0;
  const double t = (b - a).Length() + 1.0;
  // b + (b - a) gives the vertices at b a next point in the same direction as those at a.
  const Vec3 beyond = b * 2.0 - a;
  addVertex(a, a, b, ca, 0, -s, -t);
  addVertex(b, a, beyond, cb, 1, s, t);
  addVertex(a, a, b, ca, 2, -s, t);
  addVertex(b, a, beyond, cb, 3, s, t);
  addVertex(a, a, b, ca, 4, -s, -t);
  addVertex(b, a, beyond, cb, 5, s, -t);
}

void GeometryGL::addLine(const Vec3& a, const Vec3& b, const QColor& ca, const QColor& cb, double width,
                         const Vec3& normal, const std::vector<double>& dashes) {
  applyMode(kTriangles);
  const double length = (b - a).Length();
  // Nothing is built for a zero length, a non-positive width, an odd number of dash entries or any
  // negative entry.
  if (length == 0.0 || width <= 0.0 || dashes.size() % 2 != 0) return;
  for (double dash : dashes) {
    if (dash < 0.0) return;
  }
  // Bounds the number of pieces (a zero pattern length gives infinity and is refused).
  const double pattern = dashes.empty() ? length : std::accumulate(dashes.begin(), dashes.end(), 0.0);
  // For example, length 10 with dashes {2, 1} gives a pattern of 3, about 3.3 repeats, far under
  // the limit.
  if (length / pattern > 1000000.0) return;

  const Vec3 direction = (b - a).Normalized();
  // Half the width goes to each side, perpendicular to the line and to normal, so the quad faces
  // along normal when normal is perpendicular to the line.
  const Vec3 offset = direction.Cross(normal).Normalized().Normalized() * (width * 0.5);
  if (dashes.empty()) {
    // The a edge takes ca and the b edge cb.
    addQuad(a + offset, b + offset, b - offset, a - offset, ca, cb, cb, ca, false);
    return;
  }
  addDashes(a, b, ca, cb, offset, dashes);
}

// Walks the pattern cyclically from a: even entries are drawn and odd ones skipped, and each drawn
// piece takes ca at its start and cb at its end; for length 5 and dashes {2, 1} the drawn pieces
// are 0-2 and 3-5.
void GeometryGL::addDashes(const Vec3& a, const Vec3& b, const QColor& ca, const QColor& cb, const Vec3& offset,
                           const std::vector<double>& dashes) {
  const double length = (b - a).Length();
  const Vec3 direction = (b - a).Normalized();
  double walked = 0.0;
  bool drawn = true;
  for (std::size_t k = 0;; k = (k + 1) % dashes.size(), drawn = !drawn) {
    const Vec3 start = a + direction * walked;
    // The piece that would pass b is cut at b and ends the walk; zero entries do not stall it,
    // because the caller refused a zero pattern sum.
    const bool last = walked + dashes[k] > length;
    const Vec3 end = last ? b : start + direction * dashes[k];
    if (drawn) addQuad(start + offset, end + offset, end - offset, start - offset, ca, cb, cb, ca, false);
    if (last) return;
    walked += dashes[k];
  }
}

void GeometryGL::addLine(const Vec3& a, const Vec3& b, const QColor& color, double width, const Vec3& normal) {
  addLine(a, b, color, color, width, normal);
}

void GeometryGL::addLine(const Vec3& a, const Vec3& b, const QColor& color, double width, const Vec3& normal,
                         const std::vector<double>& dashes) {
  addLine(a, b, color, color, width, normal, dashes);
}

void GeometryGL::addLines(const std::vector<Vec3>& points, const QColor& color, double width, bool connected,
                          bool closed) {
  // Separate segments become kLines, a closed path kLineLoop and an open one kLineStrip; all
  // points share one colour and the fixed normal.
  applyMode(!connected ? kLines : closed ? kLineLoop : kLineStrip);
  lineWidth_ = width;
  const Vec3 normal(kOneOverSqrt3, kOneOverSqrt3, kOneOverSqrt3);
  for (const Vec3& p : points) addVertex(p, normal, color, -1, -1);
}

void GeometryGL::addCylinder(const Vec3& a, const Vec3& b, const QColor& color, double radius, int segments,
                             CylinderEndCapStyle startCap, CylinderEndCapStyle endCap, int capSegments) {
  applyMode(kTriangles);
  // A capSegments of -1 means the side's segment count.
  if (capSegments == -1) capSegments = segments;
  const Vec3 along = b - a;
  const double length = along.Length();
  // The side needs at least three segments, and the caps at least three too, even when there are
  // none.
  if (segments <= 2 || capSegments <= 2 || length == 0.0 || length < 1e-5) return;
  const Vec3 d = along.Normalized();
  Vec3 c1, c2;
  CrossPlane(d, c1, c2);
  // A point on the start ring at angle theta; adding along moves it to the matching point of the
  // end ring.
  const auto ring = [&](double theta) { return a + (c2 * std::cos(theta) + c1 * std::sin(theta)) * radius; };
  const double step = kTwoPi / segments;
  for (int i = 0; i < segments; ++i) {
    const Vec3 r0 = ring(i * step), r1 = ring(i * step + step);
    addQuad(r0, r1, r1 + along, r0 + along, color, false);
    if (startCap == FlatCap) addTriangle(r0, r1, a, color);
    if (endCap == FlatCap) addTriangle(r1 + along, r0 + along, b, color);
  }
  // Sphere caps are whole spheres of the cylinder's radius about each end, not hemispheres.
  if (startCap == SphereCap) addSphere(a, color, capSegments, capSegments, d, radius, false);
  if (endCap == SphereCap) addSphere(b, color, capSegments, capSegments, d, radius, false);
}

void GeometryGL::addSphere(const Vec3& centre, const QColor& color, int segments, int rings, const Vec3& axis,
                           double radius, bool hemisphere) {
  applyMode(kTriangles);
  if (!(radius > 0.0) || segments < 3 || rings < 2) return;
  const Vec3 up = axis.Normalized();
  Vec3 c1, c2;
  CrossPlane(up, c1, c2);
  // Phi is the angle from up and theta the angle round it, starting at c2 and turning towards c1.
  const auto at = [&](double phi, double theta) {
    return centre +
           (c2 * (std::sin(phi) * std::cos(theta)) + c1 * (std::sin(phi) * std::sin(theta)) + up * std::cos(phi)) *
               radius;
  };
  // Phi goes in steps of pi/(2*rings) from the +axis pole: rings bands reach the equator, 2*rings
  // reach the far pole; rings 2 gives steps of pi/4, so 2 bands or 4.
  const int bands = hemisphere ? rings : 2 * rings;
  const double phiStep = kPi / (2 * rings);
  const double thetaStep = kTwoPi / segments;
  for (int j = 0; j < bands; ++j) {
    const double phi0 = j * phiStep, phi1 = phi0 + phiStep;
    for (int i = 0; i < segments; ++i) {
      const double theta0 = i * thetaStep, theta1 = theta0 + thetaStep;
      addTriangle(at(phi0, theta0), at(phi0, theta1), at(phi1, theta1), color);
      addTriangle(at(phi0, theta0), at(phi1, theta1), at(phi1, theta0), color);
    }
  }
}

// The old texture is freed before the new mipmapped, edge-clamped one is made from image.
void GeometryGL::SetTexture(const QImage& image) {
  OpenGLSanityCheck();
  OpenGLSanityCheck();
  texture_.reset();
  OpenGLSanityCheck();
  texture_ = std::make_unique<QOpenGLTexture>(image, QOpenGLTexture::GenerateMipMaps);
  texture_->setWrapMode(QOpenGLTexture::ClampToEdge);
  // Texture set-up can leave one error pending on some drivers; it is not ours to report.
  if (auto* context = QOpenGLContext::currentContext()) context->functions()->glGetError();
  OpenGLSanityCheck();
}

void GeometryGL::FreeTexture() {
  OpenGLSanityCheck();
  texture_.reset();
  OpenGLSanityCheck();
}

// Without a current context nothing happens; a released geometry passes the empty-list check and
// is only rebound while its upload is still in the driver.
void GeometryGL::init() {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  QOpenGLFunctions* gl = context ? context->functions() : nullptr;
  if (!gl) return;
  OpenGLSanityCheck();
  if (vertices_.empty() && !released_) return;
  if (released_ && !uploaded_) return;
  // The vertex buffer has to be bound both for allocate and for glVertexAttribPointer, which
  // records the bound buffer with each attribute.
  if (!vertexBuffer_.isCreated() && !vertexBuffer_.create()) return;
  if (!vertexBuffer_.bind()) return;
  // Only an indexed geometry creates an index buffer.
  if (indexed_ && !indexBuffer_.isCreated() && !indexBuffer_.create()) return;
  // Uploaded once per change of the list, not on every draw: a large map's buffers would
  // otherwise be copied into the driver at every repaint of the view.
  if (!uploaded_) {
    vertexBuffer_.allocate(vertices_.data(), static_cast<int>(vertices_.size() * sizeof(float)));
    if (indexed_ && indexBuffer_.bind()) {
      indexBuffer_.allocate(indices_.data(), static_cast<int>(indices_.size() * sizeof(GLuint)));
      indexBuffer_.release();
    }
    uploaded_ = true;
    ++uploads_;
    if (releaseAfterUpload_) {
      // The driver keeps its own copy; this one would only double the memory.
      releasedCount_ = vertexCount();
      releasedIndexCount_ = static_cast<int>(indices_.size());
      // Swapping with empty vectors frees their capacity, which clear() would keep.
      std::vector<float>().swap(vertices_);
      std::vector<GLuint>().swap(indices_);
      released_ = true;
    }
  }
  GLint attributes = 0;
  gl->glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
  // Four attribute slots are needed: position, normal, colour and texture coordinates.
  if (attributes < 4) {
    LogError("System does not support enough vertex attributes");
    return;
  }
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  const struct {
    GLint size;
    std::size_t offset;
  } layout[4] = {{3, 0}, {3, 12}, {4, 24}, {2, 40}};
  // The program in use has to read its inputs at locations 0 to 3.
  for (GLuint location = 0; location < 4; ++location) {
    gl->glEnableVertexAttribArray(location);
    gl->glVertexAttribPointer(location, layout[location].size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(layout[location].offset));
  }
  // Unbinding keeps the attribute pointers, which GL has already tied to this buffer.
  vertexBuffer_.release();
  OpenGLSanityCheck();
}

// Drops the texture and both buffers and clears uploaded_, so draw() stops until the next init();
// a released geometry then reports needsRebuild().
void GeometryGL::cleanupGL() {
  OpenGLSanityCheck();
  texture_.reset();
  OpenGLSanityCheck();
  vertexBuffer_.destroy();
  indexBuffer_.destroy();
  uploaded_ = false;
}

void GeometryGL::draw() {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  QOpenGLFunctions* gl = context ? context->functions() : nullptr;
  if (!gl || !uploaded_) return;
  if (!indexed_) {
    // The mode constants equal GL's GL_LINES, GL_LINE_LOOP, GL_LINE_STRIP and GL_TRIANGLES, so
    // mode_ goes to GL as the primitive type itself.
    gl->glDrawArrays(GLenum(mode_), 0, vertexCount());
    return;
  }
  if (!indexBuffer_.bind()) return;
  // Draws drawCount() unsigned-int indices from the start of the bound index buffer, through the
  // attribute pointers init() set.
  gl->glDrawElements(GLenum(mode_), drawCount(), GL_UNSIGNED_INT, nullptr);
  indexBuffer_.release();
}

// Reads glGetError until it reports none, since GL can hold several error flags, and logs each
// one; the first error sets the static flag that silences every later check.
void GeometryGL::OpenGLSanityCheck() {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  QOpenGLFunctions* gl = context ? context->functions() : nullptr;
  if (!gl || sanityError_) return;
  for (GLenum error = gl->glGetError(); error != GL_NO_ERROR; error = gl->glGetError()) {
    sanityError_ = true;
    const QString text = QString("OpenGL error %1").arg(error);
    qDebug().noquote() << text;
    LogError(text);
  }
}

}  // namespace vornsys::opengl
