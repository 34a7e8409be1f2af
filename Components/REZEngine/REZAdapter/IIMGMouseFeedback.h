// What lies under a touch or inside a dragged rectangle: layers, a handle of a selected layer,
// letter positions of a text layer.
#pragma once

#include <cstdint>

#include "Components/REZEngine/REZEngine/EnumerationNames.h"

namespace REZAdapter {

class IIMGMouseFeedback {
 public:
  virtual int32_t GetLastHitObject(double x, double y) = 0;
  virtual REZEngine::FeedbackResult MouseFeedback(double x, double y) = 0;
  virtual REZEngine::FeedbackResult MouseFeedback(double x, double y, double width, double height) = 0;
  virtual int32_t GetCount() = 0;
  virtual int32_t GetObject(int32_t index) = 0;
  virtual int32_t GetHandle(int32_t index) = 0;
  virtual int32_t GetInputStart(int32_t index) = 0;
  virtual int32_t GetInputCount(int32_t index) = 0;
  virtual int32_t ReservedFeedbackQuery() = 0;
  virtual void ReservedFeedbackOperation1() = 0;
  virtual void ReservedFeedbackOperation2() = 0;

 protected:
  ~IIMGMouseFeedback() = default;
};

}  // namespace REZAdapter
