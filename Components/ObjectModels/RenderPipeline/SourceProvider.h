// The frame source provider: two request lists worked off on the source queue, with reader
// sessions kept open per video for consecutive frames. Frames of different videos are read side
// by side on decoding lanes; every answer still comes on the source queue.
#pragma once

#include <memory>

#include "Components/ObjectModels/RenderPipeline/ISourceProvider.h"
#include "Host/Dispatch/SerialQueue.h"

namespace RenderModel {

class Manager;
struct SourceProviderState;

// "com.quindle.sourceQueue", high priority, made once on first use and never destroyed.
Dispatch::SerialQueue& GetSourceQueue();

class SourceProvider : public ISourceProvider {
 public:
  explicit SourceProvider(Manager* manager);
  // Pending requests end with pjError; kept sessions are ended on the source queue.
  ~SourceProvider() override;
  SourceProvider(const SourceProvider&) = delete;
  SourceProvider& operator=(const SourceProvider&) = delete;

  void ReservedNoOp() override {}
  void ClearAllRequests() override;
  bool SubmitRequest(std::shared_ptr<TimelineModel::IMedia> media, TimelineModel::Time time,
                     std::shared_ptr<Orsa::IBuffer> buffer, bool keepSession, bool lastFrame,
                     ProviderPriority priority, ProviderCallback callback, void* context,
                     TimelineModel::Timecode timecode) override;
  void CancelRequest(const std::shared_ptr<TimelineModel::IMedia>& media, TimelineModel::Time time,
                     ProviderPriority priority) override;
  void ReleaseMedia(const std::shared_ptr<TimelineModel::IMedia>& media, ProviderPriority priority) override;
  void ReleaseAllMedia() override;

  // Pending requests of a list (for the tests and diagnostics).
  size_t PendingCount(ProviderPriority priority) const;

 private:
  Manager* manager_;  // kept, not called
  // Shared with the tasks on the source queue, so a task outliving the provider stays safe.
  std::shared_ptr<SourceProviderState> state_;
};

}  // namespace RenderModel
