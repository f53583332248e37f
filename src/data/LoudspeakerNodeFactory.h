#pragma once

#include <list>
#include <memory>
#include <string>

namespace vornsys {

class LoudspeakerNode;

// The loudspeaker catalogue as the scene sees it: module nodes by model name. Its first
// use reads every archive below the application-data folder "Loudspeakers".
class LoudspeakerNodeFactory {
 public:
  static LoudspeakerNodeFactory& instance();

  std::list<std::string> getNames() const;
  std::list<std::string> getFamilyNames() const;
  std::list<std::string> getNamesByFamily(const std::string& family) const;
  // A new module node with its own copy of the model, or empty for an unknown name.
  std::shared_ptr<LoudspeakerNode> getLoudspeaker(const std::string& name) const;

  // The folder the catalogue reads, and the problems it met (one text per archive that
  // could not be read).
  static std::string LoudspeakerFolder();

 private:
  LoudspeakerNodeFactory();
};

}  // namespace vornsys
