// The playback and export composition entries.
#include "Components/ObjectModels/RenderPipeline/CompositionEntries.h"

#include <map>
#include <mutex>
#include <utility>

#include "Components/ObjectModels/RenderPipeline/PhotoToVideo.h"
#include "Components/ObjectModels/RenderPipeline/SingleMediaComposition.h"
#include "Components/ObjectModels/RenderPipeline/TimelineComposition.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/UserDefaults.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Media/PI_Media.h"

namespace {

// Completions reach the main queue in the order their entries were called: each call takes a
// ticket, and a result waits until those of every earlier ticket have been delivered.
class InOrderDelivery {
 public:
  // Each ticket taken must be delivered exactly once, even when there is no result to show: a
  // ticket that never arrives holds back all later ones.
  uint64_t TakeTicket() {
    std::lock_guard<std::mutex> lock(mutex_);
    return nextTicket_++;
  }
  void Deliver(uint64_t ticket, std::function<void()> block) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ready_[ticket] = std::move(block);
    }
    // One run is queued per delivery. A run may find nothing to do, or may deliver several results
    // at once. The bare pointer stays valid because Delivery() never destroys its object.
    Dispatch::MainQueue().Async([this] { DeliverReady(); });
  }

 private:
  // Runs only on the main queue. If tickets 1 and 2 are ready before 0, their runs return without
  // calling anything; when 0 arrives, one run calls 0, 1 and 2 in turn.
  void DeliverReady() {
    for (;;) {
      std::function<void()> block;
      {
        // The lock ends before the block is called. A completion may therefore call an entry
        // again, which takes a new ticket under this same non-recursive mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = ready_.find(nextDelivery_);
        if (it == ready_.end()) return;
        block = std::move(it->second);
        ready_.erase(it);
        ++nextDelivery_;
      }
      block();
    }
  }

  // Guards the two counters and the map, which are used from the entries' callers, the media queue
  // and the main queue.
  std::mutex mutex_;
  uint64_t nextTicket_ = 0;
  // The ticket whose result goes out next; it starts level with nextTicket_ and moves on only when
  // that result is taken from the map.
  uint64_t nextDelivery_ = 0;
  // Results that are finished but not yet called, by ticket.
  std::map<uint64_t, std::function<void()>> ready_;
};

InOrderDelivery& Delivery() {
  static InOrderDelivery* delivery = new InOrderDelivery();  // blocks may still run at exit
  return *delivery;
}

// A failed build still gives an item, with an empty composition, so playback completions do not
// receive null.
std::shared_ptr<AV::PlayerItem> MakePlayerItem(const RenderModel::CompositionSet& set) {
  if (!set) return std::make_shared<AV::PlayerItem>(std::make_shared<AV::Composition>(), AV::VideoComposition{},
                                                    AV::AudioMix{});
  return std::make_shared<AV::PlayerItem>(set.composition, *set.videoComposition, *set.audioMix);
}

// An empty completion is checked for inside the block, so that its ticket is still used up and
// later results can follow.
void DeliverItem(uint64_t ticket, PI_PlaybackCompletion completion, std::shared_ptr<AV::PlayerItem> item) {
  Delivery().Deliver(ticket, [completion = std::move(completion), item = std::move(item)] {
    if (completion) completion(item);
  });
}

}  // namespace

PI_FrameSize PI_Media_GetPreviewSize() {
  int64_t width = Foundation::UserDefaults::Standard().GetInteger(kPreviewResolutionKey);
  // Zero, negative and very large widths all fall back to 1280.
  if (width <= 0 || width > 8192) width = 1280;
  // The divisor is slightly below 16/9, so that truncation does not lose a line: 1280 gives
  // 720.0003 and so 720, and 960 gives 540.
  return {static_cast<int32_t>(width), static_cast<int32_t>(static_cast<double>(width) / 1.777777)};
}

PI_FrameSize PI_Media_GetExportSize(const RenderModel::OutputSettings& settings) {
  // Each side is raised on its own: 960 x 540 becomes 1280 x 720, while 1080 x 1920 becomes 1280 x
  // 1920.
  return {std::max(settings.resolutionSettings.pixelWidth, 1280), std::max(settings.resolutionSettings.pixelHeight, 720)};
}

void PI_CreateIOSCompositionForPlayback(const std::shared_ptr<TimelineModel::ITimeline>& timeline,
                                        TimelineModel::Time rangeStart, TimelineModel::Time rangeLength, bool mute,
                                        PI_PlaybackCompletion completion) {
  PI_Log(AREA_PI_MEDIA, LOG_INFO, "PI_CreateIOSCompositionForPlayback - start");
  // Taken before the photo run starts, so the order is that of the calls and not that in which
  // photo runs finish.
  const uint64_t ticket = Delivery().TakeTicket();
  auto build = [ticket, timeline, rangeStart, rangeLength, mute, completion = std::move(completion)]() mutable {
    PI_Log(AREA_PI_MEDIA, LOG_INFO, " - in createCompositionBlock");
    const PI_FrameSize size = PI_Media_GetPreviewSize();
    const RenderModel::CompositionSet set =
        RenderModel::BuildTimelineComposition(timeline, size.width, size.height, true, mute);
    std::shared_ptr<AV::PlayerItem> item = MakePlayerItem(set);
    PI_Log(AREA_PI_MEDIA, LOG_INFO, "PI_CreateIOSCompositionForPlayback - finished");
    DeliverItem(ticket, std::move(completion), std::move(item));
  };
  // The build needs the photo movies on disk, so it starts from the run's completion, and moves to
  // the media queue from whichever thread that comes on.
  RenderModel::RenderPhotosToVideo(timeline, [build = std::move(build)]() mutable {
    PI_Log(AREA_PI_MEDIA, LOG_INFO, " - in renderPhotosToVideo completion block");
    PI_Media_GetQueue()->Async(std::move(build));
  });
}

void PI_CreateIOSSingleMediaCompositionForPlayback(const std::shared_ptr<TimelineModel::IMedia>& media,
                                                   PI_PlaybackCompletion completion, int timecodeMode) {
  // Taken on the caller's thread; inside the queued block it would follow the order of the builds
  // instead.
  const uint64_t ticket = Delivery().TakeTicket();
  PI_Media_GetQueue()->Async([ticket, media, timecodeMode, completion = std::move(completion)]() mutable {
    PI_Log(AREA_PI_MEDIA, LOG_INFO, "PI_CreateIOSSingleMediaCompositionForPlayback - started");
    const PI_FrameSize size = PI_Media_GetPreviewSize();
    const RenderModel::CompositionSet set = RenderModel::BuildSingleMediaComposition(
        media, size.width, size.height, true, static_cast<TimelineModel::Timecode>(timecodeMode));
    std::shared_ptr<AV::PlayerItem> item = MakePlayerItem(set);
    PI_Log(AREA_PI_MEDIA, LOG_INFO, "PI_CreateIOSSingleMediaCompositionForPlayback - finished");
    DeliverItem(ticket, std::move(completion), std::move(item));
  });
}

void PI_CreateIOSBlankMediaCompositionForPlayback(TimelineModel::Time duration, PI_PlaybackCompletion completion,
                                                  int timecodeMode) {
  const uint64_t ticket = Delivery().TakeTicket();
  // The duration is captured by value and goes to the builder as ticks and timescale.
  PI_Media_GetQueue()->Async([ticket, duration, timecodeMode, completion = std::move(completion)]() mutable {
    PI_Log(AREA_PI_MEDIA, LOG_INFO, "PI_CreateIOSBlankMediaCompositionForPlayback - started");
    const PI_FrameSize size = PI_Media_GetPreviewSize();
    const RenderModel::CompositionSet set =
        RenderModel::BuildBlankComposition(duration.value, duration.timescale, size.width, size.height, true,
                                           static_cast<TimelineModel::Timecode>(timecodeMode));
    std::shared_ptr<AV::PlayerItem> item = MakePlayerItem(set);
    PI_Log(AREA_PI_MEDIA, LOG_INFO, "PI_CreateIOSBlankMediaCompositionForPlayback - finished");
    DeliverItem(ticket, std::move(completion), std::move(item));
  });
}

void PI_ReleaseIOSCompositionForPlayback(const std::shared_ptr<AV::PlayerItem>& item) {
  if (!item) return;
  // The queued block only logs and does not capture the item, so it does not extend the item's
  // life.
  PI_Media_GetQueue()->Async([] { PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "PI_ReleaseIOSCompositionForPlayback"); });
}

void PI_CreateIOSCompositionForExport(const std::shared_ptr<TimelineModel::ITimeline>& timeline,
                                      TimelineModel::Time rangeStart, TimelineModel::Time rangeLength,
                                      RenderModel::OutputSettings settings, PI_ExportCompletion completion) {
  const uint64_t ticket = Delivery().TakeTicket();
  // Called once by the photo run's result below; the completion and the session are moved out of
  // it, so it cannot be run a second time.
  auto build = [ticket, timeline, rangeStart, rangeLength, settings,
                completion = std::move(completion)](const AV::Error& photoFailure) mutable {
    PI_Log(AREA_PI_MEDIA, LOG_INFO, "PI_CreateIOSCompositionForExport - started");
    const PI_FrameSize size = PI_Media_GetExportSize(settings);
    RenderModel::CompositionSet set = RenderModel::BuildTimelineComposition(timeline, size.width, size.height, false, false);
    std::shared_ptr<RenderModel::PIAssetExportSession> session;
    // A failed build, or a time step or scale of zero or less, leaves the session null, and that
    // is what the completion gets.
    if (set && settings.timeStep > 0 && settings.timeScale > 0) {
      // The export's cadence is the settings'; the project keeps its own rate.
      set.videoComposition->frameDuration = AV::Time(settings.timeStep, settings.timeScale);
      session = RenderModel::PIAssetExportSession::ExportSessionWithAsset(set.composition, settings);
    }
    if (session) {
      session->setVideoComposition(*set.videoComposition);
      session->setAudioMix(*set.audioMix);
      // A photo without its movie would export as a blank: the export fails with the disk's error,
      // or names the photo that cannot be decoded.
      if (photoFailure) {
        // A failure of the photo run itself comes first; damaged photos are looked for only when
        // the run reported none.
        session->setPreparationError(photoFailure);
      } else if (const AV::Error damaged = RenderModel::DamagedPhotoError(*timeline)) {
        session->setPreparationError(damaged);
      }
      PI_Log(AREA_PI_MEDIA, LOG_INFO, "PI_CreateIOSCompositionForExport - finished");
    } else {
      PI_Log(AREA_PI_MEDIA, LOG_ERROR, "PI_CreateIOSCompositionForExport - no export session could be made");
    }
    // Delivered with or without a session, since the ticket has to be used up either way.
    Delivery().Deliver(ticket, [completion = std::move(completion), session = std::move(session)] {
      if (completion) completion(session);
    });
  };
  // Handed to the media queue without waiting: the photo run may end on that queue itself.
  RenderModel::RenderPhotosToVideo(
      timeline, RenderModel::PhotoRunResult([build = std::move(build)](const AV::Error& photoFailure) mutable {
        // The failure arrives by reference, so the queued block takes its own copy to use after
        // this callback has returned.
        PI_Media_GetQueue()->Async([build = std::move(build), photoFailure]() mutable { build(photoFailure); });
      }));
}
