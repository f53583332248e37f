// One session as an outside GUI test tool drives it: everything it reads and changes goes
// through the processor found by name and called through the meta-object, the widgets'
// squish properties, clicks at pixels and the modal dialogs. The start-up function runs
// the whole application with a checked-in one-surface project; the script runs on its
// event loop once the main window shows and ends by closing the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "acoustics/engine/IVornAcoustics.h"
#include "acoustics/math/AcousticEnvironment.h"
#include "src/VornApp.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/MainWindow.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/RunApplication.h"
#include "tests/src/views/Shell/DialogAnswerer.h"
#include "tests/support/SettleTime.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys::testing {
namespace {

using Levels = std::map<QString, std::vector<double>>;

constexpr int kMapWaitMs = 60000;

ProjectDefinition* Project() { return ProjectDefinition::instance(); }

QJsonObject JsonOf(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Empty when two project texts are the same line for line, with numbers allowed to differ
// by a few units in their sixth significant digit; otherwise the first differing pair.
QString ProjectTextDifference(const QByteArray& a, const QByteArray& b) {
  const QList<QByteArray> left = a.split('\n');
  const QList<QByteArray> right = b.split('\n');
  if (left.size() != right.size()) return QStringLiteral("line counts %1 and %2").arg(left.size()).arg(right.size());
  const QRegularExpression element(QStringLiteral("^(\\s*<[A-Za-z0-9]+>)([^<]*)(</[A-Za-z0-9]+>)$"));
  for (int i = 0; i < left.size(); ++i) {
    if (left[i] == right[i]) continue;
    const auto l = element.match(QString::fromUtf8(left[i]));
    const auto r = element.match(QString::fromUtf8(right[i]));
    const bool sameElement = l.hasMatch() && r.hasMatch() && l.captured(1) == r.captured(1);
    bool leftNumber = false;
    bool rightNumber = false;
    const double x = l.captured(2).toDouble(&leftNumber);
    const double y = r.captured(2).toDouble(&rightNumber);
    if (sameElement && leftNumber && rightNumber && std::abs(x - y) <= 1e-4 * std::max(std::abs(x), std::abs(y))) {
      continue;
    }
    return QString::fromUtf8(left[i] + " | " + right[i]);
  }
  return QString();
}

// The tool's side of the session.
class Tool {
 public:
  explicit Tool(MainWindow& window)
      : window_(window), processor_(window.findChild<QObject*>("SquishCommandProcessor")) {}

  bool found() const { return processor_ != nullptr; }

  QString text(const char* method) {
    QString answer;
    EXPECT_TRUE(QMetaObject::invokeMethod(processor_, method, Q_RETURN_ARG(QString, answer))) << method;
    return answer;
  }
  QString text(const char* method, const QString& a) {
    QString answer;
    EXPECT_TRUE(QMetaObject::invokeMethod(processor_, method, Q_RETURN_ARG(QString, answer), Q_ARG(QString, a)))
        << method;
    return answer;
  }
  QString text(const char* method, const QString& a, const QString& b) {
    QString answer;
    EXPECT_TRUE(QMetaObject::invokeMethod(processor_, method, Q_RETURN_ARG(QString, answer), Q_ARG(QString, a),
                                          Q_ARG(QString, b)))
        << method;
    return answer;
  }
  int number(const char* method) {
    int answer = -1;
    EXPECT_TRUE(QMetaObject::invokeMethod(processor_, method, Q_RETURN_ARG(int, answer))) << method;
    return answer;
  }
  bool flag(const char* method) {
    bool answer = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(processor_, method, Q_RETURN_ARG(bool, answer))) << method;
    return answer;
  }

  // A widget below the main window, by object name, once it is shown.
  template <typename T = QWidget>
  T* widget(const char* name) {
    T* found = nullptr;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          for (T* candidate : window_.findChildren<T*>(QString::fromLatin1(name))) {
            if (candidate->isVisible()) found = candidate;
          }
          return found != nullptr;
        },
        kSettleMs));
    return found;  // null when it never showed
  }

  // The tool-bar button of that name on the named tool bar.
  QAbstractButton* toolButton(const char* bar, const char* button) {
    QAbstractButton* found = nullptr;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          if (QWidget* toolbar = widget(bar))
            found = toolbar->findChild<QAbstractButton*>(QString::fromLatin1(button));
          return found != nullptr;
        },
        kSettleMs));
    return found;
  }

  // The levels of every map by name; empty when a map has no points yet.
  Levels levels() {
    Levels all;
    const QJsonArray pairings = JsonOf(text("getSplMap")).value("pairings").toArray();
    for (const QJsonValue& pairing : pairings) {
      const QJsonObject object = pairing.toObject();
      std::vector<double> spl;
      for (const QJsonValue& point : object.value("points").toArray())
        spl.push_back(point.toObject().value("spl").toDouble());
      if (spl.empty()) return {};
      all[object.value("type").toString() + "/" + object.value("name").toString()] = spl;
    }
    return all;
  }

  // Whether some map's chunk holds a result the engine has handed over but the map has
  // not taken yet (it is taken on the adapter's next message tick, and the dump reads
  // only what was taken), or the adapter still sums levels or fits the colour range
  // (the fit after a calculation changes the range that a save writes).
  bool resultWaiting() {
    SplAdapter* adapter = window_.splAdapter();
    if (!adapter) return false;
    if (adapter->workQueued()) return true;
    for (const auto& pairing : adapter->pairings()) {
      if (!pairing.chunk) continue;
      std::lock_guard<std::recursive_timed_mutex> lock(pairing.chunk->mutex);
      if (pairing.chunk->pendingResult) return true;
    }
    return false;
  }

  // The scene entities of a view (those named after venue nodes): name, position, yaw.
  std::map<QString, std::array<double, 4>> entities(const char* view, const QStringList& names) {
    std::map<QString, std::array<double, 4>> found;
    for (const QJsonValue& entity : JsonOf(text("getView3dObj", view)).value("entities").toArray()) {
      const QJsonObject object = entity.toObject();
      const QString name = object.value("name").toString();
      if (!names.contains(name)) continue;
      const QJsonObject pos = object.value("pos").toObject();
      found[name] = {pos.value("x").toDouble(), pos.value("y").toDouble(), pos.value("z").toDouble(),
                     object.value("yaw").toDouble()};
    }
    return found;
  }

  // What every property widget of a panel shows, by its name.
  std::map<std::string, std::string> panel(const char* name) {
    std::map<std::string, std::string> values;
    if (QWidget* grid = widget(name)) {
      for (QWidget* child : grid->findChildren<QWidget*>()) {
        if (child->metaObject()->indexOfProperty("squish_display_value") < 0 || child->objectName().isEmpty())
          continue;
        values[child->objectName().toStdString()] = child->property("squish_display_value").toString().toStdString();
      }
    }
    return values;
  }

 private:
  MainWindow& window_;
  QObject* processor_;
};

double LargestDifference(const Levels& a, const Levels& b) {
  double largest = 0.0;
  for (const auto& [name, levels] : a) {
    const auto other = b.find(name);
    if (other == b.end() || other->second.size() != levels.size()) return INFINITY;
    for (std::size_t k = 0; k < levels.size(); ++k)
      largest = std::max(largest, std::fabs(levels[k] - other->second[k]));
  }
  return a.size() == b.size() ? largest : INFINITY;
}

// Whether the engine has no calculation running: results of one still running may have
// reached some maps and not others.
bool EngineIdle() {
  VornApp* app = VornApp::Get();
  const auto engine = app ? app->engine() : nullptr;
  return !engine || !engine->AnyJobsRunning();
}

// Waits until every map has points, the engine is idle with every result it handed over
// taken by the maps, and two dumps a tick apart agree; the levels then.
Levels SettledLevels(Tool& tool, const std::function<bool(const Levels&)>& wanted) {
  // The caller checks what it gets; an unsettled result fails there.
  Levels last;
  bool lastQuiet = false;
  static_cast<void>(QTest::qWaitFor(
      [&] {
        QTest::qWait(100);
        // Looked at before the dump: a set finishing while the dump runs would leave the
        // engine idle after it with its result not in the dump, and two equal dumps of a
        // half-updated calculation (some maps new, some old) would pass for settled.
        const bool quiet = EngineIdle() && !tool.resultWaiting();
        Levels now = tool.levels();
        const bool settled = quiet && lastQuiet && !now.empty() && LargestDifference(now, last) == 0.0 && wanted(now);
        last = std::move(now);
        lastQuiet = quiet;
        return settled;
      },
      kMapWaitMs));
  return last;
}

// Pixels in a frame with a clearly coloured (not grey) look: the SPL map's colours.
int MapColouredPixels(const QImage& frame) {
  int count = 0;
  for (int y = 0; y < frame.height(); y += 2) {
    for (int x = 0; x < frame.width(); x += 2) {
      const QColor colour = frame.pixelColor(x, y);
      if (colour.hsvSaturation() > 150 && colour.value() > 80) ++count;
    }
  }
  return count;
}

QString ArtefactPath(const QString& name) {
  const QString dir = QStringLiteral(VORN_TEST_ARTEFACT_DIR);
  QDir().mkpath(dir);
  return dir + "/" + name;
}

// Qt's word for a texture deleted with no GL context current, which cannot free it.
std::atomic<int> textureWarnings{0};
QtMessageHandler previousHandler = nullptr;

void CountTextureWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("Texture has not been destroyed"))) ++textureWarnings;
  if (previousHandler) previousHandler(type, context, message);
}

class ScriptedSessionTest : public ::testing::Test {
 protected:
  void Script(MainWindow& window);

  QString folder_;
  QString project_;
  bool finished_ = false;
};

void ScriptedSessionTest::Script(MainWindow& window) {
  Tool tool(window);
  ASSERT_TRUE(tool.found());
  // 1. The project named on the command line is open.
  ASSERT_EQ(Project()->fileName(), project_);
  ASSERT_EQ(Project()->venue()->rootNode()->children().size(), 1u);

  // 2. A surface from the VENUE plan tool bar.
  QAbstractButton* addSurface = tool.toolButton("VenuePlanViewToolBar", "Toolbar_AddEntity");
  ASSERT_NE(addSurface, nullptr);
  QTest::mouseClick(addSurface, Qt::LeftButton);
  ASSERT_EQ(Project()->venue()->rootNode()->children().size(), 2u);

  // 3. SPEAKERS / ANALYSIS from the page bar, and an array from its plan tool bar.
  QWidget* speakerPage = tool.widget("buttonSpeakerTab");
  ASSERT_NE(speakerPage, nullptr);
  QTest::mouseClick(speakerPage, Qt::LeftButton);
  ASSERT_EQ(window.getTabIndex(), MainWindow::SpeakerPage);
  QAbstractButton* addArray = tool.toolButton("SpeakerPlanViewToolBar", "Toolbar_AddEntity");
  ASSERT_NE(addArray, nullptr);
  QTest::mouseClick(addArray, Qt::LeftButton);
  ASSERT_EQ(Project()->venue()->rootNode()->children().size(), 3u);
  const QString arrayName = QString::fromStdString(Project()->venue()->rootNode()->children().back()->name());
  QStringList names;
  for (const auto& node : Project()->venue()->rootNode()->children()) names << QString::fromStdString(node->name());

  // 4. A click on the array where the tool computes its pixel. A view picks what it has
  // drawn, so a click that comes before the scene's first frame misses: the tool clicks
  // again until the array is selected.
  auto* plan = tool.widget<view::VenueView3D>("openGLPlanSpkr");
  ASSERT_NE(plan, nullptr);
  const auto arraySelected = [&] {
    for (const QJsonValue& e : JsonOf(tool.text("getView3dObj", "openGLPlanSpkr")).value("entities").toArray()) {
      if (e.toObject().value("name").toString() == arrayName) return e.toObject().value("selected").toBool();
    }
    return false;
  };
  const auto clickArray = [&] {
    return QTest::qWaitFor(
        [&] {
          if (plan->isRedrawNeeded()) return false;
          const auto placed = tool.entities("openGLPlanSpkr", {arrayName});
          if (placed.size() != 1u) return false;
          const auto& at = placed.begin()->second;
          const QJsonObject pixel = JsonOf(tool.text(
              "worldToRealCordinates", "openGLPlanSpkr",
              QString::fromUtf8(QJsonDocument(QJsonObject{{"x", at[0]}, {"y", at[1]}, {"z", at[2]}}).toJson())));
          if (!pixel.contains("x")) return false;
          QTest::mouseClick(plan, Qt::LeftButton, Qt::NoModifier,
                            QPoint(pixel.value("x").toInt(), pixel.value("y").toInt()));
          return QTest::qWaitFor(arraySelected, 1000);
        },
        kMapWaitMs);
  };
  ASSERT_TRUE(clickArray()) << "the click did not select the array";

  // 5. Beam 1 steered by 10 degrees, typed and committed in the panel.
  QWidget* steering = tool.widget("Beam_SteeringAngle1");
  ASSERT_NE(steering, nullptr);
  QWidget* edit = window.findChild<QWidget*>("Beam_SteeringAngle1Edit");
  ASSERT_NE(edit, nullptr);
  QApplication::setActiveWindow(&window);
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, kSettleMs));
  // Gaining the focus swaps in the full-precision editing text on the next pass of the event
  // loop; a person types only after that pass, so the typed text must come after it too.
  QCoreApplication::processEvents();
  const int stackBefore = tool.number("getUndoStackSize");
  steering->setProperty("squish_display_value", QStringLiteral("10"));
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tool.number("getUndoStackSize") == stackBefore + 1; }, kSettleMs))
      << "the steering edit is one undo step";
  EXPECT_EQ(steering->property("squish_display_value").toString().toDouble(), 10.0)
      << steering->property("squish_display_value").toString().toStdString();

  // 6. Automatic calculation on; every map gets its levels.
  QAbstractButton* autoCalculate = tool.widget<QAbstractButton>("Spl_AutoCalculate");
  ASSERT_NE(autoCalculate, nullptr);
  if (!autoCalculate->property("squish_bound_value").toBool()) QTest::mouseClick(autoCalculate, Qt::LeftButton);
  ASSERT_TRUE(autoCalculate->property("squish_bound_value").toBool());
  const Levels steered = SettledLevels(tool, [](const Levels&) { return true; });
  ASSERT_FALSE(steered.empty()) << tool.text("getSplMap").left(400).toStdString();
  EXPECT_GE(steered.size(), 3u) << "two surfaces and the array's side plane";

  // 7. Undo takes the steering back, redo steers again.
  ASSERT_TRUE(tool.flag("undo"));
  const Levels straight = SettledLevels(tool, [&](const Levels& l) { return LargestDifference(l, steered) > 1.0; });
  EXPECT_GT(LargestDifference(straight, steered), 1.0) << "steering by 10 degrees changes some level by over 1 dB";
  ASSERT_TRUE(tool.flag("redo"));
  EXPECT_LE(LargestDifference(
                SettledLevels(tool, [&](const Levels& l) { return LargestDifference(l, steered) <= 0.01; }), steered),
            0.01);
  ASSERT_TRUE(tool.flag("undo"));
  EXPECT_LE(
      LargestDifference(SettledLevels(tool, [&](const Levels& l) { return LargestDifference(l, straight) <= 0.01; }),
                        straight),
      0.01)
      << "undo brings the 0 degree levels back";
  ASSERT_TRUE(tool.flag("redo"));
  const Levels saved = SettledLevels(tool, [&](const Levels& l) { return LargestDifference(l, steered) <= 0.01; });
  EXPECT_LE(LargestDifference(saved, steered), 0.01);

  // 8. Both views of the page draw the maps.
  for (const char* name : {"openGLPlanSpkr", "openGLSideSpkr"}) {
    auto* view = tool.widget<view::VenueView3D>(name);
    ASSERT_NE(view, nullptr);
    const QImage frame = view->grabFramebuffer();
    frame.save(ArtefactPath(QStringLiteral("session_%1.png").arg(name)));
    EXPECT_GT(MapColouredPixels(frame), frame.width() * frame.height() / 4 / 50) << name;
  }

  // 9. Save As into the temporary folder, New, and the first recent tile of the start page.
  const auto entitiesBefore = tool.entities("openGLPlanSpkr", names);
  const auto sideBefore = tool.entities("openGLSideSpkr", names);
  const QString savedAs = folder_ + "/Session.kv";
  DialogAnswerer answers;
  answers.file(savedAs);
  ASSERT_TRUE(MainWindow::fileSaveAs());
  ASSERT_TRUE(answers.allAnswered());
  // Saving committed what was typed and left the focus where it was. Without the focus the
  // steering field shows its display text, as every field of the reopened panel does.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  const auto panelBefore = tool.panel("BeamSpeakerPropertiesGridControl");
  ASSERT_FALSE(panelBefore.empty());
  const QByteArray firstSave = ReadFile(savedAs);
  ASSERT_FALSE(firstSave.isEmpty());
  QAction* newProject = nullptr;
  for (QAction* action : window.dropDownMenu()->actions()) {
    if (action->text() == "New Project") newProject = action;
  }
  ASSERT_NE(newProject, nullptr);
  // The project's air is not the default one, so New and the reopening change the air
  // while the other project's array still exists.
  acoustics::AcousticEnvironment& air = acoustics::AcousticEnvironment::instance();
  ASSERT_DOUBLE_EQ(air.getTemperature(), 30.0);
  newProject->trigger();
  ASSERT_TRUE(window.onDashboardPage());
  ASSERT_TRUE(Project()->venue()->rootNode()->children().empty());
  EXPECT_DOUBLE_EQ(air.getTemperature(), 22.0);
  QWidget* firstTile = tool.widget("recDoc1Button");
  ASSERT_NE(firstTile, nullptr);
  QTest::mouseClick(firstTile, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Project()->fileName() == savedAs; }, kMapWaitMs));
  ASSERT_EQ(Project()->venue()->rootNode()->children().size(), 3u);
  EXPECT_DOUBLE_EQ(air.getTemperature(), 30.0);

  // 10. The same scene, panel and levels once the maps settle.
  QTest::mouseClick(tool.widget("buttonSpeakerTab"), Qt::LeftButton);
  ASSERT_TRUE(clickArray()) << "the click did not select the reopened array";
  for (auto [view, before] :
       {std::pair{"openGLPlanSpkr", &entitiesBefore}, std::pair{"openGLSideSpkr", &sideBefore}}) {
    const auto after = tool.entities(view, names);
    ASSERT_EQ(after.size(), before->size()) << view;
    for (const auto& [name, values] : *before) {
      ASSERT_EQ(after.count(name), 1u) << name.toStdString();
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(after.at(name)[k], values[k], 1e-6) << view << " " << name.toStdString() << " " << k;
    }
  }
  EXPECT_EQ(tool.panel("BeamSpeakerPropertiesGridControl"), panelBefore);
  autoCalculate = tool.widget<QAbstractButton>("Spl_AutoCalculate");
  if (!autoCalculate->property("squish_bound_value").toBool()) QTest::mouseClick(autoCalculate, Qt::LeftButton);
  const Levels reopened = SettledLevels(tool, [&](const Levels& l) { return LargestDifference(l, saved) <= 0.01; });
  EXPECT_LE(LargestDifference(reopened, saved), 0.01);

  // 11. Saving again writes the same file. Numbers are written with 6 significant digits and
  // a beam's steering and spreading are derived again from its stored aims when it is read,
  // so those may move in their last digits; everything else must be byte for byte the same.
  ASSERT_TRUE(MainWindow::fileSave());
  const QByteArray secondSave = ReadFile(savedAs);
  EXPECT_EQ(ProjectTextDifference(secondSave, firstSave), QString());

  // 12. An edit, then closing without saving it.
  QTest::mouseClick(tool.widget("buttonVenueTab"), Qt::LeftButton);
  QTest::mouseClick(tool.toolButton("VenuePlanViewToolBar", "Toolbar_AddEntity"), Qt::LeftButton);
  ASSERT_TRUE(Project()->fileModified());
  answers.box(QMessageBox::Discard);
  finished_ = true;
  window.close();
  EXPECT_TRUE(answers.allAnswered());
  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(", ").toStdString();
  EXPECT_EQ(ReadFile(savedAs), secondSave) << "the discarded edit is not saved";
}

TEST_F(ScriptedSessionTest, EditSteerCalculateSaveReopenAndClose) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "GL views need a display";
  const QString data = QString::fromLocal8Bit(std::getenv("XDG_DATA_HOME")) + "/Vorn/Kestova/Loudspeakers";
  QDir().mkpath(data);
  QFile::copy(VORN_GENERATED_ARCHIVE, data + "/LN24VT.vlf");
  folder_ = QString::fromStdString(MakeTemporaryFolder("session"));
  project_ = folder_ + "/OneSurface.kv";
  ASSERT_TRUE(QFile::copy(VORN_SESSION_PROJECT, project_));

  std::string program = "Kestova", path = project_.toStdString();
  std::vector<char*> arguments{program.data(), path.data(), nullptr};
  int count = 2;
  StartupHooks hooks;
  hooks.onShown = [this](MainWindow& window) {
    // The application object closes the display, and with it unloads the GL driver,
    // before this program's leak check.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &KeepLoadedLibrariesForLeakCheck);
    QTimer::singleShot(0, &window, [this, &window] {
      Script(window);
      if (!finished_) {
        // A step failed: leave without the save prompt.
        Project()->setFileModified(false);
        window.close();
      }
    });
  };
  textureWarnings = 0;
  previousHandler = qInstallMessageHandler(CountTextureWarnings);
  EXPECT_EQ(RunApplication(count, arguments.data(), hooks), 0);
  qInstallMessageHandler(previousHandler);
  EXPECT_TRUE(finished_);
  // The maps were drawn, so their textures exist until the window goes: they must be
  // released while their views' contexts still exist.
  EXPECT_EQ(textureWarnings.load(), 0);
}

}  // namespace
}  // namespace vornsys::testing
