// The shader factories under a real GL context: which failing step is logged, and the
// attribute locations bound by name.
#include <gtest/gtest.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <memory>
#include <string>

#include "src/views/Render/MakeShader.h"
#include "src/views/Render/OpenGLLineShader.h"
#include "tests/src/Utility/Logging/LogCollector.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"

namespace vornsys::opengl {
namespace {

class ShaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!view::testing::HaveDisplay()) GTEST_SKIP() << "GL needs a display";
    surface_.create();
    ASSERT_TRUE(context_.create());
    ASSERT_TRUE(context_.makeCurrent(&surface_));
  }
  void TearDown() override {
    if (QOpenGLContext::currentContext() == &context_) context_.doneCurrent();
  }

  QOffscreenSurface surface_;
  QOpenGLContext context_;
};

const char* const kVertex = "attribute vec3 vertex; void main() { gl_Position = vec4(vertex, 1.0); }";
const char* const kFragment = "void main() { gl_FragColor = vec4(1.0); }";

TEST_F(ShaderTest, EachFailingStepLogsItsOwnText) {
  const struct {
    const char* vertex;
    const char* fragment;
    const char* expected;
  } cases[] = {
      {"void main() { not glsl }", kFragment, "Cannot add OpenGL vertex shader"},
      {kVertex, "void main() { gl_FragColor = undefinedName; }", "Cannot add OpenGL fragment shader"},
      // Compiles alone, but reads a varying no vertex stage writes.
      {kVertex, "varying vec4 missing; void main() { gl_FragColor = missing; }", "Cannot link OpenGL shader"},
  };
  for (const auto& c : cases) {
    vornsys::testing::LogCollector log;
    QOpenGLShaderProgram program;
    EXPECT_FALSE(BuildShaderProgram(program, c.vertex, c.fragment, {"vertex"})) << c.expected;
    const auto lines = log.Flush();
    ASSERT_EQ(lines.size(), 1u) << c.expected;
    EXPECT_NE(lines[0].find(std::string("(E): ") + c.expected), std::string::npos) << lines[0];
  }
}

TEST_F(ShaderTest, BothProgramsBuildWithTheAttributesBoundByName) {
  ASSERT_FALSE(CoreProfileRequested());
  const auto main = MakeShader({"vertex", "normal", "color", "texture"});
  std::unique_ptr<QOpenGLShaderProgram> line(
      OpenGLLineShader::MakeLineShader({"vertex", "normal", "color", "texture"}));
  ASSERT_TRUE(main);
  ASSERT_TRUE(line);
  // The line program declares color before normal; binding by name keeps the layout.
  // (The main program draws no lighting, so its normal is not an active attribute.)
  EXPECT_EQ(main->attributeLocation("vertex"), 0);
  EXPECT_EQ(main->attributeLocation("color"), 2);
  EXPECT_EQ(main->attributeLocation("texture"), 3);
  EXPECT_EQ(line->attributeLocation("vertex"), 0);
  EXPECT_EQ(line->attributeLocation("normal"), 1);
  EXPECT_EQ(line->attributeLocation("color"), 2);
  EXPECT_EQ(line->attributeLocation("texture"), 3);
  EXPECT_GE(main->uniformLocation("colorMap"), 0);
  EXPECT_GE(line->uniformLocation("normalMatrix"), 0);
}

}  // namespace
}  // namespace vornsys::opengl
