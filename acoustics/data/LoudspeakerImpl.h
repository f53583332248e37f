#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "acoustics/cluster/HardwareComponentImpl.h"
#include "acoustics/data/IEQData.h"
#include "acoustics/data/Loudspeaker.h"
#include "acoustics/data/Transducer.h"
#include "acoustics/data/Transformer.h"

namespace vornsys::acoustics {

class Polar;

// A loudspeaker model. The archive reader fills flat lists and the catalogue keeps that
// as a template; every copy is an independent module with its own transformers and
// drivers arranged as a tree (module -> transformers -> drivers), while directivity
// data and beam-EQ tables stay shared and never change.
class LoudspeakerImpl : public virtual Loudspeaker, public virtual HardwareComponentImpl {
 public:
  using EQTables = std::unordered_map<int, std::shared_ptr<IEQData>>;

  LoudspeakerImpl();
  LoudspeakerImpl(const LoudspeakerImpl& other);
  LoudspeakerImpl& operator=(const LoudspeakerImpl&) = delete;
  ~LoudspeakerImpl() override = default;

  int getIndex() const override;
  void setIndex(int index);
  void setMute(bool muted) override;
  bool isMuted() const override;
  void toggleMute() override;
  bool hasBeams() const override { return getMaxBeams() != 0; }
  int getMaxBeams() const override { return maxBeams_; }
  const std::vector<int>& getAlgorithmTypes() const override { return algorithms_; }

  // Stores the three lists (empty entries dropped, sorted by id or index); false and
  // nothing stored when any list is empty. Does not build the tree.
  bool setElectroAcoustic(std::vector<std::shared_ptr<Polar>> polars,
                          std::vector<std::shared_ptr<Transducer>> transducers,
                          std::vector<std::shared_ptr<Transformer>> transformers);
  // Builds the tree once; a driver naming a missing polar or transformer ends it there.
  bool initElectroAcoustic();

  const std::vector<std::shared_ptr<Polar>>& getPolars() const { return polars_; }
  const std::vector<std::shared_ptr<Transformer>>& getTransformers() const { return transformers_; }
  const std::vector<std::shared_ptr<Transducer>>& getTransducers() const { return transducers_; }
  bool isTreeBuilt() const { return treeBuilt_; }

  // Set by the archive reader while it builds the model.
  void setMaxBeams(int maxBeams) { maxBeams_ = maxBeams; }
  void setAlgorithmTypes(std::vector<int> algorithms) { algorithms_ = std::move(algorithms); }
  const EQTables& getBeamEQTables() const { return eqTables_; }
  void setBeamEQTables(EQTables tables);

  std::recursive_timed_mutex& getModuleLock() const { return moduleLock_; }

 private:
  mutable std::recursive_timed_mutex moduleLock_;
  std::vector<std::shared_ptr<Polar>> polars_;
  std::vector<std::shared_ptr<Transformer>> transformers_;
  std::vector<std::shared_ptr<Transducer>> transducers_;
  bool treeBuilt_ = false;
  int index_ = 0;
  bool muted_ = false;
  int maxBeams_ = 0;
  std::vector<int> algorithms_;
  EQTables eqTables_;
};

}  // namespace vornsys::acoustics
