// Editing a gradient image provider: its type, opacity, angle, turns, offset and its colour and
// alpha stops.
#pragma once

#include <cstdint>

namespace REZAdapter {

// Types: 0 linear, 1 circle, 2 clock, 3 spiral, 4 parabola. Opacity and offsets are fractions
// here (stored as percent). Stops are indexed in ascending position; two positions less than
// 0.0001 apart are one stop, and the one already there stays.
class IIMGGradient {
 public:
  virtual int32_t GetGradientType() = 0;
  virtual double GetOpacity() = 0;
  virtual double GetAngle() = 0;
  virtual double GetTurns() = 0;
  virtual double GetOffsetX() = 0;
  virtual double GetOffsetY() = 0;
  virtual int32_t GetColorComponentCount() = 0;
  // False, and the outputs untouched, for an index outside the stops.
  virtual bool GetColorComponent(int32_t index, double* position, double* value1, double* value2,
                                 double* value3) = 0;
  virtual int32_t GetAlphaComponentCount() = 0;
  virtual bool GetAlphaComponent(int32_t index, double* position, double* alpha) = 0;
  virtual void SetGradientType(int32_t type) = 0;
  virtual void SetOpacity(double opacity) = 0;
  virtual void SetAngle(double angle) = 0;
  virtual void SetTurns(double turns) = 0;
  virtual void SetOffsetX(double offset) = 0;
  virtual void SetOffsetY(double offset) = 0;
  virtual void ClearColorComponents() = 0;
  virtual void AddColorComponent(double position, double value1, double value2, double value3) = 0;
  virtual void SetColorComponent(int32_t index, double value1, double value2, double value3) = 0;
  virtual void RemoveColorComponentAtPosition(double position) = 0;
  virtual void RemoveColorComponent(int32_t index) = 0;
  virtual void ClearAlphaComponents() = 0;
  virtual void AddAlphaComponent(double position, double alpha) = 0;
  virtual void SetAlphaComponent(int32_t index, double alpha) = 0;
  virtual void RemoveAlphaComponentAtPosition(double position) = 0;
  virtual void RemoveAlphaComponent(int32_t index) = 0;

 protected:
  ~IIMGGradient() = default;
};

}  // namespace REZAdapter
