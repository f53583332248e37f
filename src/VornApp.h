#pragma once

#include <QApplication>
#include <QString>
#include <memory>

namespace vornsys::acoustics {
class IVornAcoustics;
}
namespace vornsys::field {
class AudioEngineHandler;
}

namespace vornsys {

class EngineHost;

// The program's application object: it owns the host of the one acoustics engine the
// scene uses, and the engine handler that listens to it. The libraries below it are
// handed the host (the project's venue here, the handler, the panels by their pages);
// they never ask the application object.
class VornApp : public QApplication {
 public:
  static VornApp* Get();
  static void CreateAppInstance(int& argc, char** argv);
  ~VornApp() override;

  bool createAcousticsEngine();
  bool initializeApp() { return createAcousticsEngine(); }
  void OnExitAppInstance();
  // A fresh engine 0 for a new or loaded project; the handler listens to it.
  bool RecreateEngine();

  // Read on the engine handler's and the engine's threads too, so the pointer is loaded
  // and replaced atomically.
  std::shared_ptr<acoustics::IVornAcoustics> engine() const;
  std::shared_ptr<EngineHost> engineHost() const { return engineHost_; }
  std::shared_ptr<field::AudioEngineHandler> engineHandler() const { return engineHandler_; }
  QString openFilePath() const { return openFilePath_; }
  bool debug() const { return debug_; }
  void setDebug(bool debug) { debug_ = debug; }

 protected:
  bool event(QEvent* e) override;

 private:
  VornApp(int& argc, char** argv);

  const std::shared_ptr<EngineHost> engineHost_;
  QString openFilePath_;
  std::shared_ptr<field::AudioEngineHandler> engineHandler_;
  bool debug_ = false;
};

}  // namespace vornsys
