// Hostile files nested far deeper than any real one, through the readers of outside
// input: the time until such a file is refused. Each reader takes files of 100, 1,000
// and 10,000 nested levels, each level two elements deep (a node and its children); the
// largest project file, about 480 KB, is of the shape whose document took seconds to
// build before it was refused. A Main.xml of 100 levels is within what the archive
// reader accepts, so the archive starts at 1,000.
//   ProjectLoad:  ProjectDefinition::Load of a project whose venue nests Node elements.
//   SettingsLoad: AppSettings::Load of a Settings.xml whose logging part nests them.
//   ArchiveLoad:  LoudspeakerFile::load of the generated archive whose Main.xml nests
//                 them inside its Root.
// The second argument, "damaged", puts what a stricter XML reader stops at in front of
// the nesting, where the reader must still see it: a reference to a control character
// ("&#1;") in the project's and the settings file's first name, and in the archive a
// comment inside each start tag that holds "/>", which a plain scan of the text reads as
// the end of an empty element.
// Counter: the file's size in bytes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "acoustics/data/LoudspeakerFile.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Settings/AppSettings.h"
#include "tools/vlfgen/Ln24vtDesign.h"

namespace {

using vornsys::AppSettings;
using vornsys::ProjectDefinition;

// `levels` elements each holding a name and the next, as a node holds its children.
std::string Nested(int levels, const std::string& element, const std::string& inTag = "") {
  std::string text;
  text.reserve(static_cast<std::size_t>(levels) * (2 * element.size() + inTag.size() + 36));
  for (int i = 0; i < levels; ++i) text += "<" + element + inTag + "><Name>n</Name><Children>";
  for (int i = 0; i < levels; ++i) text += "</Children></" + element + ">";
  return text;
}

void Write(const QString& path, const std::string& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(text.data(), static_cast<qint64>(text.size()));
}

QString Folder() {
  static QTemporaryDir folder;
  return folder.path();
}

void ProjectLoad(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  const std::string damage = state.range(1) != 0 ? "<Name>&#1;</Name>" : "";
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project Version=\"1\"><Venue><Node>" +
                           damage + "<Children>" + Nested(levels, "Node") +
                           "</Children></Node></Venue><Settings/></Project>\n";
  const QString path = Folder() + "/deep.kv";
  Write(path, text);
  for (auto _ : state) {
    if (ProjectDefinition::instance()->Load(path)) state.SkipWithError("the nested project loaded");
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(ProjectLoad)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"levels", "damaged"})
    ->Unit(benchmark::kMillisecond);

void SettingsLoad(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  const std::string damage = state.range(1) != 0 ? "<Name>&#1;</Name>" : "";
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings Version=\"1\"><Logging>" + damage +
                           Nested(levels, "Node") + "</Logging></Settings>\n";
  Write(AppSettings::FilePath(), text);
  for (auto _ : state) AppSettings::Instance()->Load();
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(SettingsLoad)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"levels", "damaged"})
    ->Unit(benchmark::kMillisecond);

void ArchiveLoad(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  vornsys::vlfgen::VlfArchive archive = vornsys::vlfgen::Ln24vtDesign::archive();
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>" +
                           Nested(levels, "Node", state.range(1) != 0 ? " <!--/>-->" : "") + "</Root>\n";
  archive.replace("Main.xml", text);
  const std::string path = (Folder() + "/deep.vlf").toStdString();
  if (!archive.writeTo(path)) std::abort();
  for (auto _ : state) {
    std::string reason;
    if (vornsys::acoustics::LoudspeakerFile::load(path, reason)) state.SkipWithError("the nested archive loaded");
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(ArchiveLoad)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"levels", "damaged"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The settings, the recent-file list and the log stay in a temporary tree.
  const QString home = Folder();
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
    const QString path = home + "/" + name;
    QDir().mkpath(path);
    setenv(name, path.toUtf8().constData(), 1);
  }
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Vorn");
  QCoreApplication::setApplicationName("Kestova");
  QDir().mkpath(QFileInfo(AppSettings::FilePath()).path());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
