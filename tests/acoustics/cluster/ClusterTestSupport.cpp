#include "tests/acoustics/cluster/ClusterTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "acoustics/data/LoudspeakerFactory.h"
#include "acoustics/math/Environment.h"

namespace vornsys::acoustics::testsupport {

namespace {

std::string ArchiveFolder() {
  const std::string path = VORN_GENERATED_ARCHIVE;
  return path.substr(0, path.find_last_of('/'));
}

}  // namespace

std::shared_ptr<LoudspeakerImpl> MakeModule() {
  // The catalogue is process-wide and other tests of this program empty it: read the
  // generated archive whenever the model is not there.
  auto& catalogue = LoudspeakerFactory::instance();
  if (!catalogue.getLoudspeaker("LN24VT")) catalogue.initialize(ArchiveFolder());
  auto module = std::dynamic_pointer_cast<LoudspeakerImpl>(catalogue.getLoudspeaker("LN24VT"));
  EXPECT_NE(module, nullptr) << "the generated archive must provide LN24VT";
  return module;
}

std::shared_ptr<LoudspeakerClusterImpl> MakeCluster(int modules) {
  auto cluster = std::make_shared<LoudspeakerClusterImpl>();
  for (int i = 0; i < modules; ++i) EXPECT_TRUE(cluster->addComponent(MakeModule()));
  return cluster;
}

EnvironmentGuard::EnvironmentGuard() { Environment::instance().set(false, 22.0, 50.0); }
EnvironmentGuard::~EnvironmentGuard() { Environment::instance().set(false, 22.0, 50.0); }

}  // namespace vornsys::acoustics::testsupport
