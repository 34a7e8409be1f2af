// The thumbnail and waveform service: takes requests on the main thread, merges requests for the
// same work, renders one piece at a time on its own serial queue of low priority, keeps a small
// pool of recent results and hands every result to completions on the main queue.
//
// Requests for a video frame, a photo's stored icon, a strip of frames (filmstrip) or a media
// item's peak waveform are keyed by URL, kind and time; a request whose key is pending joins it.
// Every request ends: a render that cannot make its result calls the waiting completions with no
// result and keeps nothing, so a later request renders again.
//
// The renderers are virtual so that tests can count them; a renderer ends its request through
// the finishing steps below, on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "App/Shell/IPiconWaveformManager.h"
#include "App/Story/PiconRequest.h"
#include "App/Story/PiconWaveformResult.h"
#include "Host/AV/Error.h"

namespace AV {
class FrameGenerator;
}
namespace Dispatch {
class SerialQueue;
}

namespace Story {

class PiconWaveformManager : public Shell::IPiconWaveformManager,
                             public std::enable_shared_from_this<PiconWaveformManager> {
 public:
  static constexpr double kWaveformSampleRate = 60;
  static constexpr double kComposingRetrySeconds = 0.5;

  // Sizes follow the main screen's scale: 120-pixel thumbnails and a pool of 60 at scale 2,
  // 80 and 30 otherwise. Made with std::make_shared (the composing retry holds it weakly).
  PiconWaveformManager();
  ~PiconWaveformManager() override;
  PiconWaveformManager(const PiconWaveformManager&) = delete;
  PiconWaveformManager& operator=(const PiconWaveformManager&) = delete;

  int32_t requestPiconForMedia(const std::string& url, const std::shared_ptr<LibraryModel::IAsset>& asset,
                               TimelineModel::Time time, bool* hasResult, Shell::PiconCompletion completion) override;
  int32_t requestPiconForClip(const std::shared_ptr<TimelineModel::IClip>& clip, bool* hasResult,
                              Shell::PiconCompletion completion) override;
  int32_t requestPiconsForMedia(const std::string& url, const std::shared_ptr<LibraryModel::IAsset>& asset,
                                std::vector<AV::Time> times, Shell::PiconStripCompletion completion) override;
  int32_t requestWaveformForMedia(const std::string& url, const std::shared_ptr<LibraryModel::IAsset>& asset,
                                  Shell::WaveformCompletion completion) override;
  int32_t requestPiconForTimeline(const std::shared_ptr<TimelineModel::ITimeline>& timeline,
                                  Shell::PiconCompletion completion) override;
  void cancelRequest(int32_t requestID) override {}
  void purgeCache() override;

  // The service queue, made on first use.
  Dispatch::SerialQueue& getPWQueue();
  // Whether the player builds a playback composition: the globals object's `isComposing` unless
  // told otherwise. Read on the service queue.
  void setIsComposingSource(std::function<bool()> source) { isComposing_ = std::move(source); }

  int32_t longestDimension() const { return longestDimension_; }
  int32_t maxPoolCount() const { return maxPoolCount_; }
  // --- What tests look at.
  size_t poolCount() const;
  bool isPooled(const std::string& key) const;
  size_t pendingCount() const;
  bool isPending(const std::string& key) const;

 protected:
  // On the service queue. Each begins by waiting for the player (waitForPlayer).
  virtual void renderVideoPiconForMedia(const std::shared_ptr<PiconRequest>& request);
  virtual void renderPhotoPiconForMedia(const std::shared_ptr<PiconRequest>& request);
  virtual void renderWaveformForMedia(const std::shared_ptr<PiconRequest>& request);
  // Hands the scene frame to the request's renderer; the frame comes back on the media queue.
  virtual void renderScenePiconForClip(const std::shared_ptr<PiconRequest>& request);

  // True when the player builds its composition: the request's render is then queued again in
  // 0.5 s (through the main run loop) and must do nothing else now.
  bool waitForPlayer(const std::shared_ptr<PiconRequest>& request);
  // The times a video render makes now: a filmstrip's list as it stands, else the one time.
  std::vector<AV::Time> timesToRender(const std::shared_ptr<PiconRequest>& request) const;
  // One frame of a video render, on any thread: pools it (when there is a picture), hands it to
  // the waiting completions and ends the request at `lastTime` (the last time of the list being
  // made) or at a failure.
  void frameGenerated(const std::shared_ptr<PiconRequest>& request, const AV::Time& requestedTime,
                      const AV::Time& lastTime, const UI::UIImage& image, const AV::Error& error);
  // The end of a render with a result: pooled, completions called in order, no longer pending.
  void finishRequest(const std::shared_ptr<PiconRequest>& request, std::shared_ptr<const PiconWaveformResult> result,
                     const UI::UIImage& image);
  // The end of a render without one: completions called with no result, nothing pooled.
  void failRequest(const std::shared_ptr<PiconRequest>& request);

 private:
  struct CachedGenerator;

  // The caller holds the lock. A found request gets the block; a new one an id, not yet pending.
  std::shared_ptr<PiconRequest> createOrFindRequest(const std::string& url,
                                                    const std::shared_ptr<LibraryModel::IAsset>& asset,
                                                    PiconRequestType type, const AV::Time& time,
                                                    PiconRequestBlock block, const std::string& keyExtra = {});
  // A picture request: answered from the pool, joined to the pending one of its key, or started
  // (after `prepare` has filled in what a new request of its kind needs).
  int32_t requestPicture(const std::string& url, const std::shared_ptr<LibraryModel::IAsset>& asset,
                         PiconRequestType type, const AV::Time& time, const std::string& keyExtra,
                         const std::function<void(PiconRequest&)>& prepare, bool* hasResult,
                         Shell::PiconCompletion completion);
  // A scene frame of a clip: its key says everything the frame shows.
  int32_t requestScenePicture(const std::shared_ptr<TimelineModel::IClip>& clip, bool* hasResult,
                              Shell::PiconCompletion completion);
  // The renderer's end of a scene frame (on the media queue): `context` is the job's token.
  static void SceneFrameRendered(void* context, std::shared_ptr<TimelineModel::IClip> clip,
                                 RenderModel::RenderJobResult result, void* image);
  std::shared_ptr<const PiconWaveformResult> getPoolObjectForRequest(const PiconRequest& request) const;
  void addPoolObject(std::shared_ptr<const PiconWaveformResult> result, const PiconRequest& request);
  // The caller holds the lock: the request leaves the pending table, unless another request
  // with its key has taken its place since.
  void removePending(const std::shared_ptr<PiconRequest>& request);
  void startRender(const std::shared_ptr<PiconRequest>& request);
  // Queues the render of the request's kind.
  void queueRender(const std::shared_ptr<PiconRequest>& request);
  // The generator for the request's URL (the cached one, or a new one that replaces it); null
  // when the file cannot be opened.
  std::shared_ptr<CachedGenerator> generatorFor(const PiconRequest& request, AV::Error& error);
  int32_t requestTimelineFrame(const std::string& url, const std::shared_ptr<LibraryModel::IAsset>& asset,
                               TimelineModel::Time time, const Shell::PiconCompletion& completion);

  int32_t requestID_ = 1;
  int32_t longestDimension_ = 80;
  int32_t maxPoolCount_ = 30;
  std::function<bool()> isComposing_;

  mutable std::mutex dataLock_;
  std::map<std::string, std::shared_ptr<PiconRequest>> requests_;
  std::map<std::string, std::shared_ptr<const PiconWaveformResult>> pool_;
  // The media clock at each store, with a store count that orders stores made at one instant.
  std::map<std::string, std::pair<double, uint64_t>> poolAging_;
  uint64_t storeCount_ = 0;
  bool shuttingDown_ = false;  // the service is going: retired generators are no longer released on its queue

  // Service queue only (the counts of outstanding frames under the lock).
  std::shared_ptr<CachedGenerator> iconGenerator_;
  std::vector<std::shared_ptr<CachedGenerator>> retiredGenerators_;
  bool isTimelineRequest_ = false;  // main thread only

  std::once_flag queueMade_;
  std::unique_ptr<Dispatch::SerialQueue> queue_;
};

}  // namespace Story
