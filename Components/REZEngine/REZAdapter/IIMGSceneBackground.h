// The background of a title scene: a full-frame colour, picture, video or gradient layer under
// every other layer, found again each time by its "fBackground" flag.
#pragma once

#include <cstdint>

namespace REZAdapter {

// Background types: 0 none, 1 colour, 2 gradient, 3 picture, 4 other media (video).
class IIMGSceneBackground {
 public:
  virtual bool IsVisible() = 0;
  virtual bool SetVisible(bool visible) = 0;
  virtual int32_t GetBackgroundType() = 0;
  // False, and the outputs untouched, unless the background is a colour plane.
  virtual bool GetBackgroundColor(double* red, double* green, double* blue, double* opacity) = 0;
  virtual int32_t GetBackgroundGeometryID() = 0;
  virtual int32_t GetBackgroundImageID() = 0;
  virtual double GetBackgroundVideoMarkIn() = 0;
  virtual void SetBackgroundVideoMarkIn(double markIn) = 0;
  virtual void RemoveBackground() = 0;
  // The replacements return the id of the new background layer, -1 when it was not made.
  virtual int32_t ReplaceWithColor(double red, double green, double blue, double opacity) = 0;
  virtual int32_t ReplaceWithMedia(const char* file, double markIn) = 0;
  virtual int32_t ReplaceWithGradient() = 0;
  // -1 without a background layer; a stored -1 (no opacity set) reads as 1.
  virtual double GetOpacity() = 0;
  virtual void SetOpacity(double opacity) = 0;
  virtual bool CanAddLumaKeyer() = 0;
  virtual bool HasLumaKeyer() = 0;
  virtual void AddLumaKeyer() = 0;
  virtual void DeleteLumaKeyer() = 0;
  virtual bool CanSetFitMode() = 0;
  // 0 fills the frame, any other mode fills it keeping the picture's aspect.
  virtual void SetFitMode(int32_t mode) = 0;
  virtual int32_t GetFitMode() = 0;

 protected:
  ~IIMGSceneBackground() = default;
};

}  // namespace REZAdapter
