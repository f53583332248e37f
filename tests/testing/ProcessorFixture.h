#pragma once

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUndoStack>
#include <memory>
#include <ostream>

#include "src/Utility/CommandProcessor.h"
#include "src/data/Project/ProjectDefinition.h"
#include "testing/SquishCommandProcessor.h"
#include "tests/testing/MainWindow.h"

namespace vornsys::testing {

// The answer of a JSON query as an object; a text that is no JSON object fails the test.
inline QJsonObject JsonAnswer(const QString& text) {
  QJsonParseError status;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &status);
  EXPECT_EQ(status.error, QJsonParseError::NoError) << text.toStdString();
  EXPECT_TRUE(document.isObject()) << text.toStdString();
  return document.object();
}

// A main window with the processor as its child, an empty undo stack and an unmodified
// project. The window stays hidden unless a test shows it.
class ProcessorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The project follows the undo stack's clean state from its first use on.
    ProjectDefinition::instance();
    Stack()->clear();
    Stack()->setClean();
    ProjectDefinition::instance()->setFileModified(false);
    window_ = std::make_unique<MainWindow>();
    processor_ = new SquishCommandProcessor(window_.get());
  }

  void TearDown() override {
    window_.reset();
    Stack()->clear();
  }

  static QUndoStack* Stack() { return CommandProcessor::Instance()->GetUndoStack(); }
  static bool Modified() { return ProjectDefinition::instance()->fileModified(); }

  static QJsonObject Json(const QString& text) { return JsonAnswer(text); }

  std::unique_ptr<MainWindow> window_;
  SquishCommandProcessor* processor_ = nullptr;
};

}  // namespace vornsys::testing

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
