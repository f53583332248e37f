#include "src/VornApp.h"

#include <QFileOpenEvent>
#include <atomic>
#include <new>

#include "acoustics/engine/IVornAcoustics.h"
#include "src/data/EngineHost.h"
#include "src/data/Field/AudioEngineHandler.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Venue.h"

namespace vornsys {

namespace {
std::atomic<VornApp*> theInstance{nullptr};
}  // namespace

VornApp* VornApp::Get() { return theInstance.load(); }

void VornApp::CreateAppInstance(int& argc, char** argv) {
  if (theInstance.load()) return;
  auto* app = new VornApp(argc, argv);
  bool created = false;
  try {
    created = app->createAcousticsEngine();
  } catch (...) {
    // Whatever part of the engine exists (its worker pool runs from construction) is
    // stopped by the exit step, not left running into the caller's error handling.
    app->OnExitAppInstance();
    throw;
  }
  if (!created) {
    app->OnExitAppInstance();
    throw std::bad_alloc();
  }
  theInstance.store(app);
}

VornApp::VornApp(int& argc, char** argv) : QApplication(argc, argv), engineHost_(std::make_shared<EngineHost>()) {}

VornApp::~VornApp() = default;

std::shared_ptr<acoustics::IVornAcoustics> VornApp::engine() const { return engineHost_->engine(); }

bool VornApp::createAcousticsEngine() {
  engineHost_->CreateEngine();
  engineHandler_ = std::make_shared<field::AudioEngineHandler>(engineHost_);
  // The handler hears every fresh engine; the project's surfaces and arrays register
  // with the engine while they are in its venue.
  std::weak_ptr<field::AudioEngineHandler> handler = engineHandler_;
  engineHost_->setOnEngineReplaced([handler] {
    if (auto live = handler.lock()) live->ReconnectListener();
  });
  ProjectDefinition::instance()->venue()->setEngineHost(engineHost_);
  return engine() != nullptr;
}

bool VornApp::event(QEvent* e) {
  if (e->type() == QEvent::FileOpen) openFilePath_ = static_cast<QFileOpenEvent*>(e)->file();
  return QApplication::event(e);
}

void VornApp::OnExitAppInstance() {
  engineHost_->setOnEngineReplaced(nullptr);
  if (engineHandler_) {
    engineHandler_->Stop();
    engineHandler_.reset();
  }
  engineHost_->ReleaseEngine();
  theInstance.store(nullptr);
  delete this;
}

bool VornApp::RecreateEngine() { return engineHost_->RecreateEngine(); }

}  // namespace vornsys
