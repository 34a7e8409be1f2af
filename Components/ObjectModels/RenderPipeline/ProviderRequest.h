// The frame-request protocol between the render model's clients and the source provider: one
// request for one picture of a media at a time, answered once through its callback.
#pragma once

#include <cstdint>
#include <memory>

#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"
#include "Components/RenderEngine/IBuffer.h"

namespace RenderModel {

enum ProviderPriority : int32_t { ppHigh = 0, ppLow = 1 };

enum ProviderJobResult : int32_t { pjSuccess = 0, pjError = 2 };

// (media, requested time, buffer, result, context, delivered time).
using ProviderCallback = void (*)(std::shared_ptr<TimelineModel::IMedia> media, TimelineModel::Time requested,
                                  std::shared_ptr<Orsa::IBuffer> buffer, ProviderJobResult result, void* context,
                                  TimelineModel::Time delivered);

struct ProviderRequest {
  ProviderRequest() = default;
  ProviderRequest(std::shared_ptr<TimelineModel::IMedia> media, TimelineModel::Time time,
                  std::shared_ptr<Orsa::IBuffer> buffer, bool keepSession, bool lastFrame, ProviderPriority priority,
                  ProviderCallback callback, void* context, TimelineModel::Timecode timecode)
      : media(std::move(media)), time(time), buffer(std::move(buffer)), keepSession(keepSession),
        lastFrame(lastFrame), priority(priority), callback(callback), context(context), timecode(timecode) {}

  std::shared_ptr<TimelineModel::IMedia> media;
  TimelineModel::Time time;
  std::shared_ptr<Orsa::IBuffer> buffer;
  bool keepSession = false;
  bool lastFrame = false;
  ProviderPriority priority = ppLow;
  ProviderCallback callback = nullptr;
  void* context = nullptr;
  TimelineModel::Timecode timecode = TimelineModel::tc30;
};

}  // namespace RenderModel
