#pragma once

#include <QColor>
#include <QOpenGLBuffer>
#include <memory>
#include <vector>

#include "src/Utility/Math/Vector3T.h"
#include "src/views/Render/Geometry.h"

class QImage;
class QOpenGLTexture;

namespace vornsys::opengl {

// One drawable piece of a GL entity: interleaved vertices of one primitive mode and an
// optional texture. The builders only fill the vertex list, so entities build their
// geometry without a GL context; init() uploads it while a view paints.
class GeometryGL : public view::Geometry {
 public:
  enum CylinderEndCapStyle { NoCap = 0, FlatCap = 1, SphereCap = 2 };

  // Floats per vertex: position (3), normal or next line point (3), colour (4),
  // texture coordinates or packed line width and length (2).
  static constexpr int kFloatsPerVertex = 12;
  static constexpr int kNoMode = -1;
  static constexpr int kLines = 1;  // screen-space lines, widened by the line shader
  static constexpr int kLineLoop = 2;
  static constexpr int kLineStrip = 3;  // not drawn by the renderer
  static constexpr int kTriangles = 4;

  GeometryGL();
  ~GeometryGL() override;
  GeometryGL(const GeometryGL&) = delete;
  GeometryGL& operator=(const GeometryGL&) = delete;

  using Vec3 = math::Vec3;

  void addVertex(const Vec3& position, const Vec3& normal, const QColor& color, double s, double t);
  // A line vertex: the normal slot carries the next point of the line.
  void addVertex(const Vec3& current, const Vec3& previous, const Vec3& next, const QColor& color, int index,
                 double s, double t);

  // Adds the triangle wound both ways, so it shows from either side.
  void addTriangle(const Vec3& p1, const Vec3& p2, const Vec3& p3, const QColor& c1, const QColor& c2,
                   const QColor& c3, double s1, double t1, double s2, double t2, double s3, double t3);
  void addTriangle(const Vec3& p1, const Vec3& p2, const Vec3& p3, const QColor& color);

  // Indexed triangles, for a large mesh whose vertices each belong to several triangles:
  // a vertex is stored once and every triangle names its three by index, wound both ways
  // as addTriangle does. The same triangles reach the rasteriser in the same order, at a
  // sixth of the memory. An indexed geometry takes no other kind of vertex.
  int addIndexedVertex(const Vec3& position, const Vec3& normal, const QColor& color, double s, double t);
  void addIndexedTriangle(int a, int b, int c);

  void addQuad(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, const QColor& c1, const QColor& c2,
               const QColor& c3, const QColor& c4, bool twoSided);
  void addQuad(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, const QColor& color, bool twoSided);

  void addEllipse(const Vec3& centre, const Vec3& axisA, const Vec3& axisB, const QColor& color, int segments);
  // A band of the given width inside the ellipse's rim.
  void addEllipticalRing(const Vec3& centre, const Vec3& axisA, const Vec3& axisB, double width, const QColor& color,
                         int segments);

  // Screen-space line (width in pixels) when normal is (near) zero; otherwise a flat quad
  // of width metres facing along normal.
  void addLine(const Vec3& a, const Vec3& b, const QColor& ca, const QColor& cb, double width, const Vec3& normal);
  // World-space line, dashed by alternating drawn and skipped lengths when dashes is
  // not empty.
  void addLine(const Vec3& a, const Vec3& b, const QColor& ca, const QColor& cb, double width, const Vec3& normal,
               const std::vector<double>& dashes);
  void addLine(const Vec3& a, const Vec3& b, const QColor& color, double width, const Vec3& normal);
  void addLine(const Vec3& a, const Vec3& b, const QColor& color, double width, const Vec3& normal,
               const std::vector<double>& dashes);
  void addLines(const std::vector<Vec3>& points, const QColor& color, double width, bool connected, bool closed);

  void addCylinder(const Vec3& a, const Vec3& b, const QColor& color, double radius, int segments,
                   CylinderEndCapStyle startCap, CylinderEndCapStyle endCap, int capSegments = -1);
  // A hemisphere is the half towards +axis.
  void addSphere(const Vec3& centre, const QColor& color, int segments, int rings, const Vec3& axis, double radius,
                 bool hemisphere);

  // Sets the primitive mode; a second, different mode is logged but wins.
  void SetGlMode(int mode);

  // Texture work needs a current GL context.
  void SetTexture(const QImage& image);
  void FreeTexture();
  QOpenGLTexture* texture() const { return texture_.get(); }

  // Uploads the vertices and points attributes 0 to 3 into them (needs a context).
  void init() override;
  // Draws the vertices in its mode with the current program, after init (needs a context).
  void draw();
  void cleanupGL() override;

  // Reports GL errors once per run: after the first burst it no longer asks GL.
  static void OpenGLSanityCheck();
  static bool sanityError() { return sanityError_; }

  // Empty once the list was given back after its upload (see releaseAfterUpload).
  const std::vector<float>& vertices() const { return vertices_; }
  int vertexCount() const {
    return released_ ? releasedCount_ : static_cast<int>(vertices_.size()) / kFloatsPerVertex;
  }
  // The triangles' vertex indices of an indexed geometry, both windings of each.
  const std::vector<GLuint>& indices() const { return indices_; }
  bool indexed() const { return indexed_; }
  // The vertices a draw sends: the index count of an indexed geometry.
  int drawCount() const {
    if (!indexed_) return vertexCount();
    return released_ ? releasedIndexCount_ : static_cast<int>(indices_.size());
  }
  // Gives the vertex list back once it is uploaded, for a large geometry whose owner can
  // build it again: the driver holds the vertices from then on. After cleanupGL such a
  // geometry draws nothing until it is built anew (needsRebuild).
  void releaseAfterUpload() { releaseAfterUpload_ = true; }
  bool needsRebuild() const { return released_ && !uploaded_; }
  // How often the vertex list was copied into a GL buffer.
  int uploads() const { return uploads_; }
  int mode() const { return mode_; }
  // The GL name of the uploaded vertex buffer; 0 until init() made one.
  GLuint vertexBufferId() const { return vertexBuffer_.bufferId(); }
  double lineWidth() const { return lineWidth_; }

 private:
  void applyMode(int mode);
  void appendVertex(const Vec3& position, const Vec3& normal, const QColor& color, double s, double t);
  void addScreenSpaceLine(const Vec3& a, const Vec3& b, const QColor& ca, const QColor& cb, double width);
  void addDashes(const Vec3& a, const Vec3& b, const QColor& ca, const QColor& cb, const Vec3& offset,
                 const std::vector<double>& dashes);

  double lineWidth_ = 1.0;
  int mode_ = kNoMode;
  std::unique_ptr<QOpenGLTexture> texture_;
  QOpenGLBuffer vertexBuffer_{QOpenGLBuffer::VertexBuffer};
  QOpenGLBuffer indexBuffer_{QOpenGLBuffer::IndexBuffer};
  std::vector<float> vertices_;
  std::vector<GLuint> indices_;
  bool indexed_ = false;
  // The buffer holds the current list.
  bool uploaded_ = false;
  bool releaseAfterUpload_ = false;
  bool released_ = false;
  int releasedCount_ = 0;
  int releasedIndexCount_ = 0;
  int uploads_ = 0;

  static bool sanityError_;
};

}  // namespace vornsys::opengl
