#pragma once

#include <QColor>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "src/views/Render/Entity.h"

namespace vornsys::view {

// A loudspeaker cabinet drawn from flat faces. Its placement is always
// translation(centre) x Rz(rotation) x Ry(pitch): the angles are kept apart from the
// transform and every change turns the transform between the old and the new
// orientation, so the result does not depend on the order in which angles are set.
class SpeakerEntity : public Entity {
  Q_OBJECT
  Q_PROPERTY(QColor selectedColor READ selectedColor WRITE setSelectedColor)
  Q_PROPERTY(QColor unselectedColor READ unselectedColor WRITE setUnselectedColor)
  Q_PROPERTY(vornsys::math::Vec3 centerPt READ centerPt)
  Q_PROPERTY(double rotation READ rotation WRITE setRotation)

 public:
  // One face: four corners in the entity's frame; edge k runs from corner k to k + 1.
  struct EdgedQuad {
    std::array<math::Vec3, 4> corners;
    std::array<bool, 4> edges{};
  };

  // Gives corner `corner` of face `quad` and writes the flag of the edge starting there.
  using CornerFunction = std::function<math::Vec3(int quad, int corner, bool& edge)>;

  // The faces of one module with the box around all their corners.
  struct EdgedQuads {
    EdgedQuads(int quadCount, const CornerFunction& cornerOf);
    std::vector<EdgedQuad> quads;
    math::BBox bounds;
  };

  SpeakerEntity(const std::string& name, const math::Vec3& centre, double rotation, double pitch, int quadCount,
                const CornerFunction& cornerOf);

  QColor selectedColor() const { return selectedColor_; }
  QColor unselectedColor() const { return unselectedColor_; }
  double gain() const { return gain_; }  // dB, as shown
  void setGain(double gain) { gain_ = gain; }
  double delay() const { return delay_; }  // ms, as shown
  void setDelay(double delay) { delay_ = delay; }
  // The box around the faces drawn, in the entity's own frame. Known from the module's
  // faces alone, before anything is drawn: a side plane laid through the venue while the
  // page is not on show (or before its next frame) spans the entity all the same.
  virtual math::BBox localBox() const { return moduleQuads_.bounds; }
  const EdgedQuads& moduleQuads() const { return moduleQuads_; }

  // Adds one module's faces, moved by offset, as a geometry of its own.
  void AddEdgedQuads(const EdgedQuads& quads, math::Vec3 offset);

  std::shared_ptr<HitPoint> HitTest(const math::Ray& ray, std::shared_ptr<Entity> self,
                                    double pixelsPerMeter) override;
  math::BBox boundingBox() const override;

 public slots:
  vornsys::math::Vec3 centerPt() const;
  // Moves the entity along world axes, whatever its orientation.
  void translateCenterPt(vornsys::math::Vec3 delta);
  double rotation() const { return rotation_; }
  void setRotation(double newRotation);
  double pitch() const { return pitch_; }
  void setPitch(double newPitch);
  bool RebuildGeometry() override;
  void setSelectedColor(QColor color);
  void setUnselectedColor(QColor color);

 private:
  QColor selectedColor_;
  QColor unselectedColor_;
  EdgedQuads moduleQuads_;
  double rotation_ = 0.0;
  double gain_ = 0.0;
  double delay_ = 0.0;
  double pitch_ = 0.0;
};

}  // namespace vornsys::view
