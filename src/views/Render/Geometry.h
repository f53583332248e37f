#pragma once

namespace vornsys::view {

// One drawable piece of an entity. GL geometries and painter geometries derive from it;
// the renderer sorts them into its passes by these two flags.
class Geometry {
 public:
  virtual ~Geometry() = default;

  // Releases GL objects; needs the context that made them to be current.
  virtual void cleanupGL() {}
  // Called by the renderer right before each draw of the geometry.
  virtual void init() {}

  // Drawn in the blended passes, without depth writes.
  bool transparent() const { return transparent_; }
  void setTransparent(bool value) { transparent_ = value; }

  // Painter geometries only: 0 paints beneath the 3-D content, anything else on top.
  int paintLayer() const { return paintLayer_; }
  void setPaintLayer(int value) { paintLayer_ = value; }

 private:
  bool transparent_ = false;
  int paintLayer_ = 0;
};

}  // namespace vornsys::view
