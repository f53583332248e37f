#pragma once

#include "acoustics/cluster/HardwareComponent.h"

namespace vornsys::acoustics {

// The component's data, filled by the archive reader while it builds a model and only
// read afterwards, so the getters take no lock (except getBounds, which reads the
// placement).
class HardwareComponentImpl : public virtual HardwareComponent {
 public:
  HardwareComponentImpl() = default;
  ~HardwareComponentImpl() override = default;

  const std::string& getName() const override { return name_; }
  const std::string& getFamily() const override { return family_; }
  const std::string& getDescription() const override { return description_; }
  double getWeight() const override { return weight_; }
  math::BBoxT<double> getBounds() const override;
  double getHeight() const override { return box_.max.z - box_.min.z; }
  double getWidth() const override { return box_.max.x - box_.min.x; }
  double getDepth() const override { return box_.max.y - box_.min.y; }
  const math::Vector3T<double>& getCenterOfGravity() const override { return centerOfGravity_; }
  const std::vector<DXFFace>& getDXFFaces() const override { return faces_; }
  const Connections& getConnections() const override { return connections_; }
  const BOM& getBOM() const override { return bom_; }

  // Lowers the drawing and every placed part by half the drawing's height, so the
  // module's origin sits at the middle of its cabinet.
  virtual void setDXFFaces(const std::vector<DXFFace>& faces);

  static math::BBoxT<double> calcBoundsFromDXFFaces(const std::vector<DXFFace>& faces);

  void setName(std::string name) { name_ = std::move(name); }
  void setFamily(std::string family) { family_ = std::move(family); }
  void setDescription(std::string description) { description_ = std::move(description); }
  void setWeight(double weight) { weight_ = weight; }
  void setBOM(BOM bom) { bom_ = std::move(bom); }
  void setConnections(Connections connections) { connections_ = std::move(connections); }
  void setLocalBounds(const math::BBoxT<double>& box) { box_ = box; }
  const math::BBoxT<double>& getLocalBounds() const { return box_; }
  const math::Matrix4x4T<double>& getFaceOffset() const { return faceOffset_; }

 protected:
  // The model's copy takes the component's data but not its node or placement.
  void copyComponentData(const HardwareComponentImpl& other);

 private:
  std::string name_;
  std::string family_;
  std::string description_;
  double weight_ = 0.0;
  bool boundsFromFaces_ = true;
  math::Matrix4x4T<double> faceOffset_;
  math::BBoxT<double> box_;
  math::Vector3T<double> centerOfGravity_;
  std::vector<DXFFace> faces_;
  Connections connections_;
  BOM bom_;
};

}  // namespace vornsys::acoustics
