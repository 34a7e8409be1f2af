// The frame source provider as its clients see it: requests for single pictures, served in order
// of priority on the source queue.
#pragma once

#include <memory>

#include "Components/ObjectModels/RenderPipeline/ProviderRequest.h"

namespace RenderModel {

class ISourceProvider {
 public:
  virtual ~ISourceProvider() = default;

  virtual void ReservedNoOp() = 0;
  // Pending requests end with pjError; kept sessions stay open.
  virtual void ClearAllRequests() = 0;
  // A pending request of the same media and time in the same list is replaced (and ends with
  // pjError). Every accepted request ends in exactly one callback, on the source queue, or where
  // the image loader delivers for photos.
  virtual bool SubmitRequest(std::shared_ptr<TimelineModel::IMedia> media, TimelineModel::Time time,
                             std::shared_ptr<Orsa::IBuffer> buffer, bool keepSession, bool lastFrame,
                             ProviderPriority priority, ProviderCallback callback, void* context,
                             TimelineModel::Timecode timecode) = 0;
  virtual void CancelRequest(const std::shared_ptr<TimelineModel::IMedia>& media, TimelineModel::Time time,
                             ProviderPriority priority) = 0;
  // Drops the media's pending requests of that list and ends its kept session.
  virtual void ReleaseMedia(const std::shared_ptr<TimelineModel::IMedia>& media, ProviderPriority priority) = 0;
  virtual void ReleaseAllMedia() = 0;
};

}  // namespace RenderModel
