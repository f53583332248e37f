/*
 * Keeps one process-wide catalogue of loudspeaker models, grouped by family and then by model
 * name, filled by reading the archives below a folder. initialize collects and sorts the archive
 * paths, and loadArchive reads each one, then either rejects it or files it. origins_ records
 * which archive supplied each name, so a later archive with the same name is passed over. Lookups
 * walk the family maps, and getLoudspeaker hands out a fresh copy of a stored template, never the
 * template itself.
 */
#include "acoustics/data/LoudspeakerFactory.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <exception>

#include "acoustics/data/LoudspeakerFile.h"

namespace vornsys::acoustics {

LoudspeakerFactory& LoudspeakerFactory::instance() {
  // A function-local static is built on the first call, and C++11 makes that construction
  // thread-safe.
  static LoudspeakerFactory catalogue;
  return catalogue;
}

LoudspeakerFactory::LoudspeakerFactory() { catalogue_.max_load_factor(1.0f); }

void LoudspeakerFactory::clear() {
  catalogue_.clear();
  origins_.clear();
}

std::vector<std::string> LoudspeakerFactory::initialize(const std::string& folder) {
  std::vector<std::string> failures;
  const juce::String text = juce::String::fromUTF8(folder.c_str());
  // getChildFile resolves a relative folder against the current working directory and takes an
  // absolute one as given.
  const juce::File root = juce::File::getCurrentWorkingDirectory().getChildFile(text);
  // An empty folder string would resolve to the working directory itself, so it is refused rather
  // than scanned.
  if (text.isNotEmpty() && root.isDirectory()) {
    // Symbolic links are followed, but never round a cycle.
    // Sorted, so that of two archives giving the same model the same one wins on every
    // machine, whatever order the folder lists them in.
    std::vector<std::string> paths;
    for (const auto& entry : juce::RangedDirectoryIterator(root, true, "*.vlf", juce::File::findFiles,
                                                           juce::File::FollowSymlinks::noCycles)) {
      paths.push_back(entry.getFile().getFullPathName().toStdString());
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) loadArchive(path, failures);
  }
  // This tests the whole catalogue, not what this call added. A second call that loads nothing
  // after an earlier call filled the catalogue logs nothing.
  if (catalogue_.empty()) {
    juce::Logger::outputDebugString(juce::String::fromUTF8(folder.c_str()));
    juce::Logger::outputDebugString("No loudspeaker files found!");
  }
  return failures;
}

bool LoudspeakerFactory::loadArchive(const std::string& path, std::vector<std::string>& failures) {
  std::shared_ptr<LoudspeakerImpl> model;
  std::string reason;
  std::vector<std::string> notes;
  try {
    model = LoudspeakerFile::load(path, reason, notes);
  } catch (const std::exception& e) {
    // One damaged archive must not stop the others from loading.
    reason = e.what();
  }
  // A model without drivers would give silent columns.
  if (model && model->getTransducers().empty()) {
    reason = "the model \"" + model->getName() + "\" has no drivers";
    model.reset();
  }
  if (model) {
    // origins_ is keyed by name alone, so names are unique across families: the same name under a
    // different family is still skipped.
    const auto earlier = origins_.find(model->getName());
    if (earlier != origins_.end()) {
      reason = "skipped: the model \"" + model->getName() + "\" was already read from " + earlier->second;
      model.reset();
    }
  }
  if (!model) {
    failures.push_back(path + ": " + reason);
    return false;
  }
  // Notes are reported only for archives that loaded; a refused archive gives just its one reason
  // line.
  for (const std::string& note : notes) failures.push_back(path + ": " + note);
  origins_[model->getName()] = path;
  // operator[] creates the family map the first time a family name is seen.
  Models& family = catalogue_[model->getFamily()];
  family.max_load_factor(1.0f);
  family[model->getName()] = model;
  return true;
}

std::list<std::string> LoudspeakerFactory::getNames() const {
  std::list<std::string> names;
  // The order follows unordered_map iteration, so it is unspecified and not sorted.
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
  // Every family is searched. Only loadArchive inserts models, and it keeps names unique, so at
  // most one match exists.
  for (const auto& family : catalogue_) {
    const auto found = family.second.find(name);
    // The LoudspeakerImpl copy constructor gives the caller its own transformers and drivers,
    // while polars and EQ tables stay shared with the template.
    if (found != family.second.end()) return std::make_shared<LoudspeakerImpl>(*found->second);
  }
  return nullptr;
}

}  // namespace vornsys::acoustics
