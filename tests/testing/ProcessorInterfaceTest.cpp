// What an outside test tool sees: one object found by name below the main window, whose
// methods it lists and calls by name, in their shorter forms as well.
#include <QMetaMethod>
#include <QMetaObject>
#include <QStringList>
#include <vector>

#include "testing/TestCommand.h"
#include "tests/testing/ProcessorFixture.h"

namespace vornsys::testing {
namespace {

using ProcessorInterfaceTest = ProcessorFixture;

struct Registered {
  const char* name;
  const char* result;
  int arguments;  // of the full form
  int defaults;   // trailing arguments with a default
};

// In the order the meta-object registers them; a tool listing them sees this order.
const Registered kMethods[] = {
    {"getAppDataLocation", "QString", 0, 0},
    {"clearRecentProjectFiles", "void", 0, 0},
    {"canUndo", "bool", 0, 0},
    {"canRedo", "bool", 0, 0},
    {"undo", "bool", 0, 0},
    {"redo", "bool", 0, 0},
    {"getUndoStackSize", "int", 0, 0},
    {"clearUndoStack", "bool", 0, 0},
    {"worldToRealCordinates", "QString", 2, 2},
    {"realToWorldCordinates", "QString", 2, 2},
    {"getCameraPos", "QString", 1, 1},
    {"setCameraPos", "QString", 2, 2},
    {"getView3dObj", "QString", 1, 1},
    {"getSplMap", "QString", 0, 0},
    {"rectFor3DView", "QString", 1, 1},
    {"startTest", "void", 1, 1},
    {"finishTest", "void", 1, 1},
    {"addTestHtmlComment", "void", 1, 1},
    {"clearTestHtmlComment", "void", 0, 0},
    {"getTestMsg", "QString", 0, 0},
    {"test", "bool", 1, 1},
};

TEST_F(ProcessorInterfaceTest, TheToolFindsTheProcessorByNameBelowTheMainWindow) {
  EXPECT_EQ(window_->findChild<QObject*>("SquishCommandProcessor"), processor_);
  EXPECT_EQ(findMainWindow(), window_.get());
  // The processor goes with its main window.
  QPointer<QObject> processor(processor_);
  window_.reset();
  EXPECT_TRUE(processor.isNull());
  EXPECT_EQ(findMainWindow(), nullptr);
}

TEST_F(ProcessorInterfaceTest, EveryMethodIsRegisteredInOrderWithOneShorterFormPerDefault) {
  const QMetaObject* meta = processor_->metaObject();
  std::vector<QMetaMethod> methods;
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) methods.push_back(meta->method(i));

  std::size_t at = 0;
  for (const Registered& expected : kMethods) {
    // The full form first, then one form per omitted trailing argument.
    for (int form = 0; form <= expected.defaults; ++form, ++at) {
      ASSERT_LT(at, methods.size()) << expected.name;
      const QMetaMethod& method = methods[at];
      EXPECT_EQ(method.name(), QByteArray(expected.name));
      EXPECT_EQ(method.methodType(), QMetaMethod::Method) << expected.name;
      EXPECT_EQ(method.access(), QMetaMethod::Public) << expected.name;
      EXPECT_EQ(QByteArray(method.typeName()), QByteArray(expected.result)) << expected.name;
      ASSERT_EQ(method.parameterCount(), expected.arguments - form) << expected.name << " form " << form;
      for (int p = 0; p < method.parameterCount(); ++p) {
        EXPECT_EQ(method.parameterType(p), QMetaType::QString) << expected.name;
      }
    }
  }
  EXPECT_EQ(at, methods.size()) << "methods beyond the interface are registered";
}

TEST_F(ProcessorInterfaceTest, ShortFormsCallTheFullFormWithItsDefaults) {
  QObject* tool = window_->findChild<QObject*>("SquishCommandProcessor");
  ASSERT_NE(tool, nullptr);
  const QString notFound = QStringLiteral("{\"error\":\"could not find VenueView3D using object name: \"}");
  // No view has an empty name, and the default JSON texts parse, so each view query
  // without arguments ends at the view lookup.
  for (const char* method : {"worldToRealCordinates", "realToWorldCordinates", "getCameraPos", "setCameraPos",
                             "getView3dObj", "rectFor3DView"}) {
    QString answer;
    ASSERT_TRUE(QMetaObject::invokeMethod(tool, method, Q_RETURN_ARG(QString, answer))) << method;
    EXPECT_EQ(answer, notFound) << method;
  }
  QString answer;
  ASSERT_TRUE(QMetaObject::invokeMethod(tool, "worldToRealCordinates", Q_RETURN_ARG(QString, answer),
                                        Q_ARG(QString, QStringLiteral("openGLPlan"))));
  EXPECT_EQ(answer, QStringLiteral("{\"error\":\"could not find VenueView3D using object name: openGLPlan\"}"));

  // The test command's short form sets the empty message.
  bool done = false;
  ASSERT_TRUE(QMetaObject::invokeMethod(tool, "test", Q_RETURN_ARG(bool, done)));
  EXPECT_TRUE(done);
  QString message = QStringLiteral("unset");
  ASSERT_TRUE(QMetaObject::invokeMethod(tool, "getTestMsg", Q_RETURN_ARG(QString, message)));
  EXPECT_TRUE(message.isEmpty());
  EXPECT_EQ(Stack()->count(), 1);
}

TEST_F(ProcessorInterfaceTest, TestReportHooksChangeNothingWhateverTheirArguments) {
  ASSERT_TRUE(processor_->test(QStringLiteral("kept")));
  const int size = Stack()->count();
  QObject* tool = processor_;
  for (const char* method : {"startTest", "finishTest", "addTestHtmlComment", "clearTestHtmlComment"}) {
    EXPECT_TRUE(QMetaObject::invokeMethod(tool, method)) << method;
  }
  for (const char* method : {"startTest", "finishTest", "addTestHtmlComment"}) {
    EXPECT_TRUE(QMetaObject::invokeMethod(tool, method, Q_ARG(QString, QStringLiteral("<b>die</b>")))) << method;
  }
  EXPECT_EQ(Stack()->count(), size);
  EXPECT_EQ(processor_->getTestMsg(), QStringLiteral("kept"));
}

}  // namespace
}  // namespace vornsys::testing
