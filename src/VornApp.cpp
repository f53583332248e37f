#include "src/VornApp.h"

#include <QFileOpenEvent>
#include <atomic>
#include <new>

#include "acoustics/engine/EngineFactory.h"
#include "acoustics/engine/IVornAcoustics.h"
#include "src/data/Field/AudioEngineHandler.h"

namespace vornsys {

namespace {
std::atomic<VornApp*> theInstance{nullptr};
constexpr acoustics::EngineFactory::EngineId kEngineId = 0;
}  // namespace

VornApp* VornApp::Get() { return theInstance.load(); }

void VornApp::CreateAppInstance(int& argc, char** argv) {
  if (theInstance.load()) return;
  auto* app = new VornApp(argc, argv);
  if (!app->createAcousticsEngine()) {
    delete app;
    throw std::bad_alloc();
  }
  theInstance.store(app);
}

VornApp::VornApp(int& argc, char** argv) : QApplication(argc, argv) {}

VornApp::~VornApp() = default;

std::shared_ptr<acoustics::IVornAcoustics> VornApp::engine() const { return std::atomic_load(&engine_); }

void VornApp::setEngine(std::shared_ptr<acoustics::IVornAcoustics> engine) {
  std::atomic_store(&engine_, std::move(engine));
}

bool VornApp::createAcousticsEngine() {
  setEngine(acoustics::EngineFactory::GetEngine(kEngineId));
  engineHandler_ = std::make_shared<field::AudioEngineHandler>(engine());
  return engine() != nullptr;
}

bool VornApp::event(QEvent* e) {
  if (e->type() == QEvent::FileOpen) openFilePath_ = static_cast<QFileOpenEvent*>(e)->file();
  return QApplication::event(e);
}

void VornApp::OnExitAppInstance() {
  if (engineHandler_) {
    engineHandler_->Stop();
    engineHandler_.reset();
  }
  setEngine(nullptr);
  acoustics::EngineFactory::DestroyEngine(kEngineId);
  theInstance.store(nullptr);
  delete this;
}

bool VornApp::RecreateEngine() {
  setEngine(nullptr);
  acoustics::EngineFactory::DestroyEngine(kEngineId);
  setEngine(acoustics::EngineFactory::GetEngine(kEngineId));
  if (engineHandler_) engineHandler_->ReconnectListener();
  return engine() != nullptr;
}

}  // namespace vornsys
