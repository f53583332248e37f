#include "acoustics/data/LoudspeakerFactory.h"

#include <exception>

#include <juce_core/juce_core.h>

#include "acoustics/data/LoudspeakerFile.h"

namespace vornsys::acoustics {

LoudspeakerFactory& LoudspeakerFactory::instance() {
  static LoudspeakerFactory catalogue;
  return catalogue;
}

LoudspeakerFactory::LoudspeakerFactory() { catalogue_.max_load_factor(1.0f); }

void LoudspeakerFactory::clear() { catalogue_.clear(); }

std::vector<std::string> LoudspeakerFactory::initialize(const std::string& folder) {
  std::vector<std::string> failures;
  const juce::String text = juce::String::fromUTF8(folder.c_str());
  const juce::File root = juce::File::getCurrentWorkingDirectory().getChildFile(text);
  if (text.isNotEmpty() && root.isDirectory()) {
    // Symbolic links are followed, but never round a cycle.
    for (const auto& entry : juce::RangedDirectoryIterator(root, true, "*.vlf", juce::File::findFiles,
                                                          juce::File::FollowSymlinks::noCycles)) {
      loadArchive(entry.getFile().getFullPathName().toStdString(), failures);
    }
  }
  if (catalogue_.empty()) {
    juce::Logger::outputDebugString(juce::String::fromUTF8(folder.c_str()));
    juce::Logger::outputDebugString("No loudspeaker files found!");
  }
  return failures;
}

bool LoudspeakerFactory::loadArchive(const std::string& path, std::vector<std::string>& failures) {
  std::shared_ptr<LoudspeakerImpl> model;
  std::string reason;
  try {
    model = LoudspeakerFile::load(path, reason);
  } catch (const std::exception& e) {
    // One damaged archive must not stop the others from loading.
    reason = e.what();
  }
  if (!model) {
    failures.push_back(path + ": " + reason);
    return false;
  }
  Models& family = catalogue_[model->getFamily()];
  family.max_load_factor(1.0f);
  family[model->getName()] = model;
  return true;
}

std::list<std::string> LoudspeakerFactory::getNames() const {
  std::list<std::string> names;
  for (const auto& family : catalogue_) {
    for (const auto& model : family.second) names.push_back(model.first);
  }
  return names;
}

std::list<std::string> LoudspeakerFactory::getFamilyNames() const {
  std::list<std::string> names;
  for (const auto& family : catalogue_) names.push_back(family.first);
  return names;
}

std::list<std::string> LoudspeakerFactory::getNamesByFamily(const std::string& family) const {
  std::list<std::string> names;
  const auto found = catalogue_.find(family);
  if (found == catalogue_.end()) return names;
  for (const auto& model : found->second) names.push_back(model.first);
  return names;
}

std::shared_ptr<Loudspeaker> LoudspeakerFactory::getLoudspeaker(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (const auto& family : catalogue_) {
    const auto found = family.second.find(name);
    if (found != family.second.end()) return std::make_shared<LoudspeakerImpl>(*found->second);
  }
  return nullptr;
}

}  // namespace vornsys::acoustics
