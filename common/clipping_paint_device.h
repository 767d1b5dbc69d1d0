#pragma once
// A paint device that draws on another one and applies the painter's clip
// itself, for targets whose engine ignores clipping (the SVG generator
// writes every line in full, so a curve set to stop at its graph's frame
// would run across the picture). Lines are cut at a rectangular clip and stay
// lines; fills are cut to the clip's shape; text and pictures wholly outside
// the clip are left out, and pictures are cropped to a rectangular clip.
#include <QPaintDevice>

#include <memory>

class ClippingPaintEngine;

class ClippingPaintDevice : public QPaintDevice {
 public:
  explicit ClippingPaintDevice(QPaintDevice* target);
  ~ClippingPaintDevice() override;
  ClippingPaintDevice(const ClippingPaintDevice&) = delete;
  ClippingPaintDevice& operator=(const ClippingPaintDevice&) = delete;

  QPaintEngine* paintEngine() const override;
  QPaintDevice* Target() const { return target_; }

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QPaintDevice* target_;
  std::unique_ptr<ClippingPaintEngine> engine_;
};
