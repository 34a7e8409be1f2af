// Stands in for the offline renderer of title, montage and preset clips until it exists: it
// renders nothing and says so, so such a clip gets no rendered movie and draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/ObjectModels/TimelineModel/IClip.h"

namespace RenderModel {

// What the export's callers need of the offline renderer: the clip's scene written to a movie
// at the export size, which then becomes the clip's rendered movie.
class IOfflineClipRenderer {
 public:
  virtual ~IOfflineClipRenderer() = default;
  // False with a reason when no movie was written.
  virtual bool RenderClip(const std::shared_ptr<TimelineModel::IClip>& clip, int32_t width, int32_t height,
                          std::string* reason) = 0;
};

class OfflineRendererStandIn final : public IOfflineClipRenderer {
 public:
  bool RenderClip(const std::shared_ptr<TimelineModel::IClip>& clip, int32_t width, int32_t height,
                  std::string* reason) override {
    if (reason) *reason = "no title rendering";
    return false;
  }
};

}  // namespace RenderModel
