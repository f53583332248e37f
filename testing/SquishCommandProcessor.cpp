#include "testing/SquishCommandProcessor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QStandardPaths>
#include <QStringList>
#include <QUndoStack>
#include <typeinfo>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/ICommand.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/GridControl/PendingTyping.h"
#include "src/views/Render/VenueView3D.h"
#include "testing/TestCommand.h"

namespace vornsys {

namespace {

QUndoStack* UndoStack() { return CommandProcessor::Instance()->GetUndoStack(); }

// Breadth first per level, as QObject::findChild searches: every direct child before
// any grandchild of the first. The name must match exactly; an empty name matches only
// an object whose name is empty.
view::VenueView3D* FindViewBelow(QObject* parent, QString const& objectName) {
  const QObjectList& children = parent->children();
  for (QObject* child : children) {
    auto* view = qobject_cast<view::VenueView3D*>(child);
    if (view && view->objectName() == objectName) return view;
  }
  for (QObject* child : children) {
    if (auto* found = FindViewBelow(child, objectName)) return found;
  }
  return nullptr;
}

}  // namespace

QMainWindow* findMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<QMainWindow*>(widget)) return window;
  }
  return nullptr;
}

SquishCommandProcessor::SquishCommandProcessor(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("SquishCommandProcessor"));
}

SquishCommandProcessor::~SquishCommandProcessor() = default;

void SquishCommandProcessor::setSplAdapter(SplAdapter* adapter) { splAdapter_ = adapter; }

SplAdapter* SquishCommandProcessor::splAdapter() const {
  if (splAdapter_) return splAdapter_;
  QMainWindow* window = findMainWindow();
  return window ? window->findChild<SplAdapter*>() : nullptr;
}

// ---- shared operations --------------------------------------------------------------

view::VenueView3D* SquishCommandProcessor::findView(QString const& objectName) {
  QMainWindow* window = findMainWindow();
  return window ? FindViewBelow(window, objectName) : nullptr;
}

QString SquishCommandProcessor::compact(QJsonObject const& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject SquishCommandProcessor::point(math::Vec3 const& p) {
  return QJsonObject{{QStringLiteral("x"), p.x}, {QStringLiteral("y"), p.y}, {QStringLiteral("z"), p.z}};
}

QString SquishCommandProcessor::jsonError(QString const& message) {
  return compact(QJsonObject{{QStringLiteral("error"), message}});
}

QString SquishCommandProcessor::viewNotFound(QString const& objectName) {
  return jsonError(QStringLiteral("could not find VenueView3D using object name: ") + objectName);
}

bool SquishCommandProcessor::safeExecute(ICommand const& command) {
  try {
    return CommandProcessor::Instance()->Execute(command);
  } catch (...) {
    DuskwrenLogger::instance()->log(
        LogLevel::Error,
        QStringLiteral("Error: SquishCommandProcessor failed to execute command %1").arg(typeid(command).name()));
    return false;
  }
}

// ---- application data and recent files ------------------------------------------------

QString SquishCommandProcessor::getAppDataLocation() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void SquishCommandProcessor::clearRecentProjectFiles() {
  // Through the project definition, whose signal tells the start page and the recent-project
  // menu: without it they would keep offering the files just removed.
  ProjectDefinition::instance()->clearRecentFileList();
}

// ---- undo stack --------------------------------------------------------------------------

bool SquishCommandProcessor::canUndo() { return UndoStack()->canUndo(); }

bool SquishCommandProcessor::canRedo() { return UndoStack()->canRedo(); }

// A test tool's step knows no page: typing left in a field is dropped, never committed in
// the middle of the step or to another item.
bool SquishCommandProcessor::undo() {
  const PendingTyping typing;  // dropped as the hold ends
  return CommandProcessor::Instance()->Undo();
}

bool SquishCommandProcessor::redo() {
  const PendingTyping typing;  // dropped as the hold ends
  return CommandProcessor::Instance()->Redo();
}

int SquishCommandProcessor::getUndoStackSize() { return UndoStack()->count(); }

bool SquishCommandProcessor::clearUndoStack() {
  // What is under way is recorded first: a drag or typing settled after the clear would
  // come back as a step of the cleared history.
  CommandProcessor::Instance()->Settle();
  QUndoStack* stack = UndoStack();
  if (stack->count() == 0) return false;
  // Clearing marks the stack clean, and the project's modified flag follows the clean
  // state: an edited project would then close without asking to be saved. Unsaved edits
  // stay unsaved, so the stack is taken out of its clean state again.
  const bool modified = ProjectDefinition::instance()->fileModified();
  stack->clear();
  if (modified) {
    stack->resetClean();
    ProjectDefinition::instance()->setFileModified(true);
  }
  return true;
}

// ---- test-report hooks: marks in a test script, without effect here ---------------------

void SquishCommandProcessor::startTest(QString const&) {}
void SquishCommandProcessor::finishTest(QString const&) {}
void SquishCommandProcessor::addTestHtmlComment(QString const&) {}
void SquishCommandProcessor::clearTestHtmlComment() {}

// ---- test command ----------------------------------------------------------------------

QString SquishCommandProcessor::getTestMsg() { return TestCommand::currentMessage(); }

bool SquishCommandProcessor::test(QString const& msg) {
  const TestCommand command(msg);
  return safeExecute(command);
}

}  // namespace vornsys
