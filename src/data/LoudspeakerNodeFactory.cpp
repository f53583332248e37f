/*
 * Exposes the acoustics loudspeaker catalogue to the scene and turns model names into module
 * nodes. The single instance is built on the first use of instance(). Building it loads the
 * library catalogue from the application-data folder once and logs each problem the load returns.
 */
#include "src/data/LoudspeakerNodeFactory.h"

#include <QDir>
#include <QStandardPaths>

#include "acoustics/data/LoudspeakerFactory.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/data/LoudspeakerNode.h"

namespace vornsys {

std::string LoudspeakerNodeFactory::LoudspeakerFolder() {
  // Qt's per-user application data folder, plus a separator and "Loudspeakers", as UTF-8.
  return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() +
          QStringLiteral("Loudspeakers"))
      .toUtf8()
      .toStdString();
}

LoudspeakerNodeFactory::LoudspeakerNodeFactory() {
  // The library keeps no log; the problems it reports (an archive it had to skip) are
  // logged here.
  for (const std::string& problem : acoustics::LoudspeakerFactory::instance().initialize(LoudspeakerFolder())) {
    DuskwrenLogger::instance()->log(LogLevel::Error, problem.c_str());
  }
}

LoudspeakerNodeFactory& LoudspeakerNodeFactory::instance() {
  // A function-local static, so the catalogue is loaded on the first call only, and concurrent
  // first calls wait for it.
  static LoudspeakerNodeFactory factory;
  return factory;
}

std::list<std::string> LoudspeakerNodeFactory::getNames() const {
  return acoustics::LoudspeakerFactory::instance().getNames();
}

std::list<std::string> LoudspeakerNodeFactory::getFamilyNames() const {
  return acoustics::LoudspeakerFactory::instance().getFamilyNames();
}

std::list<std::string> LoudspeakerNodeFactory::getNamesByFamily(const std::string& family) const {
  return acoustics::LoudspeakerFactory::instance().getNamesByFamily(family);
}

std::shared_ptr<LoudspeakerNode> LoudspeakerNodeFactory::getLoudspeaker(const std::string& name) const {
  std::shared_ptr<acoustics::Loudspeaker> model = acoustics::LoudspeakerFactory::instance().getLoudspeaker(name);
  if (!model) return nullptr;
  return Node::Create<LoudspeakerNode>(model);
}

}  // namespace vornsys
