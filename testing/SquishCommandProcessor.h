#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "src/Utility/Math/Vector3T.h"

class QMainWindow;

namespace vornsys {

class ICommand;
class SplAdapter;

namespace view {
class VenueView3D;
}

// The application's first QMainWindow among its top-level widgets; null when there is none.
QMainWindow* findMainWindow();

// What an outside GUI test tool calls to query and drive the application. The tool finds
// this object by its name, "SquishCommandProcessor", and calls the invokable methods by
// name through the meta-object (each also in its shorter forms, with the defaults for the
// omitted trailing arguments). View queries name one of the four 3-D views and answer
// compact JSON text, or {"error": message}; nothing here throws to the caller. Views are
// looked up below the main window on every call.
class SquishCommandProcessor : public QObject {
  Q_OBJECT

 public:
  explicit SquishCommandProcessor(QObject* parent = nullptr);
  ~SquishCommandProcessor() override;

  // The SPL adapter getSplMap dumps. Without one set, the main window's child SPL adapter
  // is used.
  void setSplAdapter(SplAdapter* adapter);

  Q_INVOKABLE QString getAppDataLocation();
  Q_INVOKABLE void clearRecentProjectFiles();
  Q_INVOKABLE bool canUndo();
  Q_INVOKABLE bool canRedo();
  Q_INVOKABLE bool undo();
  Q_INVOKABLE bool redo();
  Q_INVOKABLE int getUndoStackSize();
  Q_INVOKABLE bool clearUndoStack();
  Q_INVOKABLE QString
  worldToRealCordinates(QString const& view3dObjectName = QLatin1String(""),
                        QString const& jsonVectorStr = QLatin1String("{\"x\":0.0,\"y\":0.0,\"z\":0.0}"));
  Q_INVOKABLE QString realToWorldCordinates(QString const& view3dObjectName = QLatin1String(""),
                                            QString const& jsonPosStr = QLatin1String("{\"x\":0.0,\"y\":0.0}"));
  Q_INVOKABLE QString getCameraPos(QString const& view3dObjectName = QLatin1String(""));
  Q_INVOKABLE QString setCameraPos(QString const& view3dObjectName = QLatin1String(""),
                                   QString const& jsonVectorStr = QLatin1String("{\"x\":0.0,\"y\":0.0,\"z\":0.0}"));
  Q_INVOKABLE QString getView3dObj(QString const& view3dObjectName = QLatin1String("")) const;
  Q_INVOKABLE QString getSplMap();
  Q_INVOKABLE QString rectFor3DView(QString const& view3dObjectName = QLatin1String(""));
  Q_INVOKABLE void startTest(QString const& testName = QLatin1String(""));
  Q_INVOKABLE void finishTest(QString const& result = QLatin1String(""));
  Q_INVOKABLE void addTestHtmlComment(QString const& html = QLatin1String(""));
  Q_INVOKABLE void clearTestHtmlComment();
  Q_INVOKABLE QString getTestMsg();
  Q_INVOKABLE bool test(QString const& msg = QLatin1String(""));

  // The 3-D view of that object name below the main window; null when there is none.
  static view::VenueView3D* findView(QString const& objectName);
  // {"error": message} as compact JSON text.
  static QString jsonError(QString const& message);
  // {"x", "y", "z"} of a point, as the answers give positions.
  static QJsonObject point(math::Vec3 const& p);
  // Runs the command through the command processor; an exception becomes a log line and false.
  static bool safeExecute(ICommand const& command);

  // Largest camera coordinate setCameraPos accepts, in metres: far beyond any venue, and
  // small enough that the view and pick matrices stay finite.
  static constexpr double kMaxCameraCoordinate = 1e6;

 private:
  static QString viewNotFound(QString const& objectName);
  static QString compact(QJsonObject const& object);
  static QString cameraAnswer(view::VenueView3D& view);
  SplAdapter* splAdapter() const;

  QPointer<SplAdapter> splAdapter_;
};

}  // namespace vornsys
