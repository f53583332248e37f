#pragma once

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>

#include "src/VornApp.h"
#include "src/data/LoudspeakerNodeFactory.h"

namespace vornsys::bench {

// Runs the program's benchmarks under the application object (engine 0 and its handler),
// with the settings and the loudspeaker folder in a temporary tree and the generated
// archive installed there. The platform (offscreen or the X server) is the caller's. A
// given task runs there instead of the benchmarks.
inline int RunWithApplication(int argc, char** argv, const char* archive, const std::function<void()>& task = {}) {
  QTemporaryDir home;
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
    const QString path = home.path() + "/" + name;
    QDir().mkpath(path);
    setenv(name, path.toUtf8().constData(), 1);
  }
  VornApp::CreateAppInstance(argc, argv);
  VornApp::setOrganizationName("Vorn");
  VornApp::setApplicationName("Kestova");
  const QString folder = QString::fromStdString(LoudspeakerNodeFactory::LoudspeakerFolder());
  QDir().mkpath(folder);
  QFile::copy(archive, folder + "/LN24VT.vlf");
  if (task) {
    task();
  } else {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  VornApp::Get()->OnExitAppInstance();
  return 0;
}

}  // namespace vornsys::bench
