// GeometryGL's GL side: upload, attribute layout, textures and the once-per-run error
// report. Needs a GL context, which the test run's X server provides; without a display
// these tests are skipped.
#include <gtest/gtest.h>

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLTexture>
#include <memory>
#include <string>
#include <vector>

#include "src/views/Render/GeometryGL.h"
#include "tests/src/Utility/Logging/LogCollector.h"

namespace vornsys::opengl {
namespace {

class GeometryGLContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_.create();
    if (!context_.create() || !context_.makeCurrent(&surface_)) {
      GTEST_SKIP() << "no GL context on this platform";
    }
    gl_ = context_.functions();
    while (gl_->glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override {
    if (QOpenGLContext::currentContext() == &context_) context_.doneCurrent();
  }

  GLint Attribute(GLuint index, GLenum what) {
    GLint value = -1;
    gl_->glGetVertexAttribiv(index, what, &value);
    return value;
  }

  QOffscreenSurface surface_;
  QOpenGLContext context_;
  QOpenGLFunctions* gl_ = nullptr;
};

TEST_F(GeometryGLContextTest, InitUploadsTheVerticesAndPointsFourAttributesIntoThem) {
  GeometryGL g;
  g.addQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, Qt::red, false);
  g.init();
  const struct {
    GLint size;
    std::size_t offset;
  } layout[4] = {{3, 0}, {3, 12}, {4, 24}, {2, 40}};
  for (GLuint i = 0; i < 4; ++i) {
    EXPECT_EQ(Attribute(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE) << i;
    EXPECT_EQ(Attribute(i, GL_VERTEX_ATTRIB_ARRAY_SIZE), layout[i].size) << i;
    EXPECT_EQ(Attribute(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 48) << i;
    EXPECT_EQ(Attribute(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE) << i;
    void* pointer = nullptr;
    gl_->glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    EXPECT_EQ(reinterpret_cast<std::size_t>(pointer), layout[i].offset) << i;
  }
  // The buffer behind attribute 0 holds exactly the vertex list.
  const GLint buffer = Attribute(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING);
  ASSERT_GT(buffer, 0);
  gl_->glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
  GLint bytes = 0;
  gl_->glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
  EXPECT_EQ(bytes, GLint(g.vertices().size() * sizeof(float)));
  gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
  EXPECT_EQ(gl_->glGetError(), GLenum(GL_NO_ERROR));
  g.cleanupGL();
}

// A view draws every geometry at each repaint; only a changed vertex list is copied into
// the driver again (a large map's lists would otherwise be copied at every frame).
TEST_F(GeometryGLContextTest, RepeatedDrawsUploadTheVerticesOncePerChange) {
  GeometryGL g;
  g.addQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, Qt::red, false);
  for (int draw = 0; draw < 5; ++draw) g.init();
  EXPECT_EQ(g.uploads(), 1);
  g.addTriangle({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, Qt::blue);
  g.init();
  g.init();
  EXPECT_EQ(g.uploads(), 2);
  // A new context's buffer needs the vertices again.
  g.cleanupGL();
  g.init();
  EXPECT_EQ(g.uploads(), 3);
  g.cleanupGL();
}

// A large geometry gives its list back once the driver has it; it still draws all its
// vertices, and after losing its buffer it asks to be built again instead of drawing
// nothing silently.
TEST_F(GeometryGLContextTest, AReleasedListKeepsItsCountUntilTheBufferGoes) {
  GeometryGL g;
  g.releaseAfterUpload();
  g.addQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, Qt::red, true);
  const int count = g.vertexCount();
  ASSERT_GT(count, 0);
  g.init();
  EXPECT_TRUE(g.vertices().empty());
  EXPECT_EQ(g.vertexCount(), count);
  EXPECT_FALSE(g.needsRebuild());
  const GLint buffer = Attribute(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING);
  gl_->glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
  GLint bytes = 0;
  gl_->glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
  gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
  EXPECT_EQ(bytes, GLint(count * GeometryGL::kFloatsPerVertex * sizeof(float)));
  g.init();
  EXPECT_EQ(g.uploads(), 1);
  g.cleanupGL();
  EXPECT_TRUE(g.needsRebuild());
}

// An indexed geometry (a map's tile) uploads its vertices and its index list once; given
// back, it still draws every index, and it refuses vertices of the other kind.
TEST_F(GeometryGLContextTest, AnIndexedListDrawsAllItsIndicesAfterItsRelease) {
  GeometryGL g;
  g.releaseAfterUpload();
  const int a = g.addIndexedVertex({0, 0, 0}, {0, 0, 1}, Qt::red, 0, 0);
  const int b = g.addIndexedVertex({1, 0, 0}, {0, 0, 1}, Qt::red, 1, 0);
  const int c = g.addIndexedVertex({1, 1, 0}, {0, 0, 1}, Qt::red, 1, 1);
  const int d = g.addIndexedVertex({0, 1, 0}, {0, 0, 1}, Qt::red, 0, 1);
  g.addIndexedTriangle(a, b, c);
  g.addIndexedTriangle(a, c, d);
  {
    testing::LogCollector log;
    g.addIndexedTriangle(a, c, 4);
    g.addTriangle({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, Qt::blue);
    EXPECT_FALSE(log.Flush().empty()) << "a missing vertex and an unindexed triangle are refused";
  }
  EXPECT_EQ(g.vertexCount(), 4);
  ASSERT_EQ(g.drawCount(), 12);
  EXPECT_EQ(g.indices(), (std::vector<GLuint>{0, 1, 2, 0, 2, 1, 0, 2, 3, 0, 3, 2}));
  g.init();
  g.init();
  EXPECT_EQ(g.uploads(), 1);
  EXPECT_TRUE(g.vertices().empty());
  EXPECT_TRUE(g.indices().empty());
  EXPECT_EQ(g.drawCount(), 12);
  EXPECT_EQ(g.vertexCount(), 4);
  g.draw();
  EXPECT_EQ(gl_->glGetError(), GLenum(GL_NO_ERROR));
  g.cleanupGL();
  EXPECT_TRUE(g.needsRebuild());
}

TEST_F(GeometryGLContextTest, TextureIsReplacedAndFreed) {
  GeometryGL g;
  QImage image(4, 4, QImage::Format_RGBA8888);
  image.fill(Qt::green);
  g.SetTexture(image);
  ASSERT_NE(g.texture(), nullptr);
  EXPECT_TRUE(g.texture()->isCreated());
  EXPECT_EQ(g.texture()->wrapMode(QOpenGLTexture::DirectionS), QOpenGLTexture::ClampToEdge);
  EXPECT_EQ(g.texture()->width(), 4);
  image = image.scaled(8, 8);
  g.SetTexture(image);
  EXPECT_EQ(g.texture()->width(), 8);
  g.FreeTexture();
  EXPECT_EQ(g.texture(), nullptr);
}

TEST_F(GeometryGLContextTest, GlErrorsAreReportedOnlyOnce) {
  testing::LogCollector log;
  gl_->glEnable(0xFFFF);  // an invalid capability: GL_INVALID_ENUM
  GeometryGL::OpenGLSanityCheck();
  EXPECT_TRUE(GeometryGL::sanityError());
  gl_->glEnable(0xFFFF);
  GeometryGL::OpenGLSanityCheck();
  // The second error was not asked for, so it is still pending.
  EXPECT_EQ(gl_->glGetError(), GLenum(GL_INVALID_ENUM));
  const auto lines = log.Flush();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("(E): OpenGL error 1280"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace vornsys::opengl
