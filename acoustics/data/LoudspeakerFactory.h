#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "acoustics/data/LoudspeakerImpl.h"

namespace vornsys::acoustics {

// The process-wide catalogue of loudspeaker models: family -> model name -> template.
// Templates are never handed out; every caller gets its own copy. Filled at start-up on
// one thread before any model is asked for, then only read.
class LoudspeakerFactory {
 public:
  static LoudspeakerFactory& instance();

  // Reads every ".vlf" archive below the folder (recursively, in sorted path order) into
  // the catalogue. An archive that cannot be read, gives a model without drivers, or gives
  // a model name already read (from an earlier path or an earlier call) is passed over and
  // the others still load. The answer lists, for the caller to log, one line per archive
  // passed over and one per part a loaded model lacks ("<path>: <reason>"). Calling again
  // adds.
  std::vector<std::string> initialize(const std::string& folder);

  std::list<std::string> getNames() const;
  std::list<std::string> getFamilyNames() const;
  std::list<std::string> getNamesByFamily(const std::string& family) const;
  // A new, independent copy of the named model; empty for an empty or unknown name.
  std::shared_ptr<Loudspeaker> getLoudspeaker(const std::string& name) const;

  // Empties the catalogue (tests start from a clean one).
  void clear();

 private:
  using Models = std::unordered_map<std::string, std::shared_ptr<LoudspeakerImpl>>;
  LoudspeakerFactory();
  bool loadArchive(const std::string& path, std::vector<std::string>& failures);

  std::unordered_map<std::string, Models> catalogue_;
  std::unordered_map<std::string, std::string> origins_;  // model name -> archive it came from
};

}  // namespace vornsys::acoustics
