// The service's requests, merging, pool, queue and the common ends of its renders.
#include "App/Story/PiconWaveformManager.h"

#include <span>

#include "App/Shell/KivGlobals.h"
#include "Host/AV/FrameGenerator.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Dispatch/SerialQueue.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/UI/UIScreen.h"
#include "Platform/Log/PI_Log.h"

namespace Story {
namespace {

// Answers requests for pictures, filmstrips and waveforms, merging those with equal keys into one
// render. A request call takes dataLock_, joins a pending request or creates one, and starts a
// render only if it is new and no pooled result serves it. Renders run on one low-priority serial
// queue and end in frameGenerated, finishRequest or failRequest, which post the answers to the
// main queue and take the request off the pending map. dataLock_ covers the pool, its ages and the
// pending map; the small helpers that touch them expect the caller to hold it.
UI::UIImage DecodePicture(const std::shared_ptr<const std::vector<uint8_t>>& bytes) {
  if (!bytes || bytes->empty()) return {};
  return Graphics::DecodeImage(std::span<const uint8_t>(*bytes)).image;
}

// Asks exists() first, so without globals the answer is simply that nothing is composing.
bool GlobalsAreComposing() {
  return Shell::KivGlobals::exists() && Shell::KivGlobals::sharedGlobals().isComposing.load();
}

}  // namespace

PiconWaveformManager::PiconWaveformManager() : isComposing_(GlobalsAreComposing) {
  // Only a scale of exactly 2.0 selects the larger pictures and the larger pool.
  const bool retina = UI::UIScreen::mainScreen().scale() == 2.0;
  longestDimension_ = retina ? 120 : 80;
  maxPoolCount_ = retina ? 60 : 30;
}

PiconWaveformManager::~PiconWaveformManager() {
  // Frames that come back from now on leave their generators to be released here. Then the
  // queue, whose last blocks may still start frames; then the generators, whose frames still
  // outstanding end as cancelled.
  {
    // The lock is released before the queue is destroyed, since a block still running there may
    // need dataLock_ to finish.
    std::lock_guard lock(dataLock_);
    shuttingDown_ = true;
  }
  queue_.reset();
  iconGenerator_.reset();
  retiredGenerators_.clear();
}

// Made on first use, which may come from several threads at once; call_once lets one of them
// create the queue while the others wait for it. The reference is good until the destructor resets
// queue_.
Dispatch::SerialQueue& PiconWaveformManager::getPWQueue() {
  std::call_once(queueMade_, [this] {
    queue_ = std::make_unique<Dispatch::SerialQueue>("com.quindle.pwQueue", Dispatch::Priority::Low);
  });
  return *queue_;
}

// A snapshot: the count may change as soon as the lock is released.
size_t PiconWaveformManager::poolCount() const {
  std::lock_guard lock(dataLock_);
  return pool_.size();
}

bool PiconWaveformManager::isPooled(const std::string& key) const {
  std::lock_guard lock(dataLock_);
  return pool_.count(key) != 0;
}

size_t PiconWaveformManager::pendingCount() const {
  std::lock_guard lock(dataLock_);
  return requests_.size();
}

// True from startRender until the request is answered or fails, including the time a render is put
// off for the player.
bool PiconWaveformManager::isPending(const std::string& key) const {
  std::lock_guard lock(dataLock_);
  return requests_.count(key) != 0;
}

// Call with dataLock_ held. A new request is returned without being entered in requests_;
// startRender does that, so a request served from the pool never becomes pending. Callers tell a
// new request from a joined one by its number of completion blocks: 1 means new. A joining caller
// gets the pending request's ID, so if the first was given 7, the second gets 7 too.
std::shared_ptr<PiconRequest> PiconWaveformManager::createOrFindRequest(
    const std::string& url, const std::shared_ptr<LibraryModel::IAsset>& asset, PiconRequestType type,
    const AV::Time& time, PiconRequestBlock block, const std::string& keyExtra) {
  const std::string key = PiconRequest::KeyFor(url, type, time, keyExtra);
  if (auto found = requests_.find(key); found != requests_.end()) {
    PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, " - createorFindRequestForURL: found existing request for %@", key);
    found->second->completionBlocks.push_back(std::move(block));
    return found->second;
  }
  auto request = std::make_shared<PiconRequest>();
  request->assetURL = url;
  request->asset = asset;
  request->type = type;
  request->time = time;
  request->requestKey = key;
  request->requestID = requestID_++;
  request->completionBlocks.push_back(std::move(block));
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, " - createOrFileRequestForURL: created new request for %@", key);
  return request;
}

// Call with dataLock_ held. The returned pointer shares ownership, so the result outlives a later
// eviction or purge for as long as it is held.
std::shared_ptr<const PiconWaveformResult> PiconWaveformManager::getPoolObjectForRequest(
    const PiconRequest& request) const {
  const auto found = pool_.find(request.requestKey);
  if (PI_Log_GetThreshold(AREA_UIPICONMANAGER) == LOG_DETAIL) {
    if (found != pool_.end()) {
      PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, " - getPoolObjectForRequest: FOUND for key %@", request.requestKey);
    } else {
      PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, " - getPoolObjectForRequest: NOT FOUND for key %@", request.requestKey);
    }
  }
  return found != pool_.end() ? found->second : nullptr;
}

// Call with dataLock_ held. Storing under a key already present replaces the result and renews its
// age. The pool grows by at most one per call, so evicting one entry is enough to keep the limit:
// with a limit of 30, the 31st key pushes out the oldest.
void PiconWaveformManager::addPoolObject(std::shared_ptr<const PiconWaveformResult> result,
                                         const PiconRequest& request) {
  const std::string& key = request.requestKey;
  pool_[key] = std::move(result);
  // The running count breaks ties between stores that read the same clock value.
  poolAging_[key] = {Dispatch::Now(), storeCount_++};
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, " - addPoolObject: adding to pool object for key: %@, count=%d", key,
         int(pool_.size()));
  if (int64_t(pool_.size()) <= maxPoolCount_) return;
  // Eviction follows the order of storing, not of use: the oldest store leaves.
  auto oldest = poolAging_.begin();
  for (auto it = poolAging_.begin(); it != poolAging_.end(); ++it) {
    if (it->second < oldest->second) oldest = it;
  }
  // Copied because erasing the aging entry destroys its key, which the log line still needs.
  const std::string evicted = oldest->first;
  pool_.erase(evicted);
  poolAging_.erase(oldest);
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, " - addPoolObject: removing from pool old object key: %@, count=%d",
         evicted, int(pool_.size()));
}

// Compares the request as well as the key, so a late end of an old request cannot remove a newer
// one with the same key. Calling it twice does no harm. Needs dataLock_ held.
void PiconWaveformManager::removePending(const std::shared_ptr<PiconRequest>& request) {
  auto found = requests_.find(request->requestKey);
  if (found != requests_.end() && found->second == request) requests_.erase(found);
}

// Call with dataLock_ held. The request is registered before it is queued, so calls that come in
// while it waits or renders join it. A retry uses queueRender directly, being registered already.
void PiconWaveformManager::startRender(const std::shared_ptr<PiconRequest>& request) {
  requests_[request->requestKey] = request;
  queueRender(request);
}

void PiconWaveformManager::queueRender(const std::shared_ptr<PiconRequest>& request) {
  // The queue lives no longer than the service.
  getPWQueue().Async([this, request] {
    switch (request->type) {
      case prPhotoIcon: renderPhotoPiconForMedia(request); break;
      case prWaveform: renderWaveformForMedia(request); break;
      case prScene: renderScenePiconForClip(request); break;
      // Single video frames and filmstrips share this path; timesToRender tells them apart.
      default: renderVideoPiconForMedia(request); break;
    }
  });
}

int32_t PiconWaveformManager::requestPiconForMedia(const std::string& url,
                                                   const std::shared_ptr<LibraryModel::IAsset>& asset,
                                                   TimelineModel::Time time, bool* hasResult,
                                                   Shell::PiconCompletion completion) {
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "requestPiconForMedia - start");
  // A missing asset is treated as video.
  const PiconRequestType type = asset && asset->GetAssetType() == LibraryModel::atPhoto ? prPhotoIcon : prVideoFrame;
  const int32_t requestID = requestPicture(url, asset, type, AV::Time(time.value, time.timescale), {}, {}, hasResult,
                                           std::move(completion));
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "requestPiconForMedia - end");
  return requestID;
}

// The common path for single pictures. It ends in one of three ways: a pool hit is answered at
// once or by a posted block, a pending request gains another caller, or a new render starts.
// hasResult may be null and becomes true only for a pool hit.
int32_t PiconWaveformManager::requestPicture(const std::string& url,
                                             const std::shared_ptr<LibraryModel::IAsset>& asset, PiconRequestType type,
                                             const AV::Time& time, const std::string& keyExtra,
                                             const std::function<void(PiconRequest&)>& prepare, bool* hasResult,
                                             Shell::PiconCompletion completion) {
  if (hasResult) *hasResult = false;
  Shell::PiconCompletion answerNow;
  UI::UIImage pooledImage;
  int32_t requestID = 0;
  {
    std::lock_guard lock(dataLock_);
    PiconRequestBlock block;
    block.picture = completion;
    auto request = createOrFindRequest(url, asset, type, time, std::move(block), keyExtra);
    request->isTimelineIcon = isTimelineRequest_;
    requestID = request->requestID;
    if (auto pooled = getPoolObjectForRequest(*request)) {
      if (hasResult) *hasResult = true;
      pooledImage = DecodePicture(pooled->data);
      if (pooledImage) {
        // On the main thread the answer is only noted here and given once the lock is released;
        // from another thread it is posted, so the completion runs on the main thread either way.
        if (Dispatch::IsMainThread()) {
          answerNow = completion;
        } else {
          Dispatch::MainQueue().Async([completion, requestID, pooledImage] {
            if (completion) completion(requestID, pooledImage);
          });
        }
      }
    } else if (request->completionBlocks.size() == 1) {
      // Must run before startRender: once the request is queued, the render thread may read it at
      // any moment.
      if (prepare) prepare(*request);
      startRender(request);
    }
  }
  // A pool hit is answered before the call returns, but outside the lock, so that the
  // completion may ask the service again.
  if (answerNow) answerNow(requestID, pooledImage);
  return requestID;
}

// Returns 0, without calling the completion, for a missing asset, a photo or audio. The pool is
// not consulted for filmstrips.
int32_t PiconWaveformManager::requestPiconsForMedia(const std::string& url,
                                                    const std::shared_ptr<LibraryModel::IAsset>& asset,
                                                    std::vector<AV::Time> times,
                                                    Shell::PiconStripCompletion completion) {
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "requestPiconsForMedia - start");
  if (!asset || asset->GetAssetType() == LibraryModel::atPhoto || asset->GetAssetType() == LibraryModel::atAudio) {
    return 0;
  }
  int32_t requestID = 0;
  {
    std::lock_guard lock(dataLock_);
    PiconRequestBlock block;
    block.strip = std::move(completion);
    // The key gets a fixed time because the real ones are in cmTimes, so filmstrip requests for
    // one URL merge while one is pending.
    auto request = createOrFindRequest(url, asset, prFilmstrip, AV::Time(0, 600), std::move(block));
    // A request that joins a pending one gives it its times.
    request->cmTimes = std::move(times);
    requestID = request->requestID;
    if (request->completionBlocks.size() == 1) startRender(request);
  }
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "requestPiconForMedia - end");
  return requestID;
}

int32_t PiconWaveformManager::requestWaveformForMedia(const std::string& url,
                                                      const std::shared_ptr<LibraryModel::IAsset>& asset,
                                                      Shell::WaveformCompletion completion) {
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "requestWaveformForMedia - start");
  int32_t requestID = 0;
  {
    std::lock_guard lock(dataLock_);
    PiconRequestBlock block;
    // Copied rather than moved, since the pool branch below needs the completion again.
    block.waveform = completion;
    // The fixed time gives each URL a single waveform key.
    auto request = createOrFindRequest(url, asset, prWaveform, AV::Time(0, 1), std::move(block));
    requestID = request->requestID;
    if (auto pooled = getPoolObjectForRequest(*request)) {
      // Always after the call has returned.
      Dispatch::MainQueue().Async([completion, requestID, pooled] {
        if (completion) completion(requestID, pooled->data, pooled->sampleRate);
      });
    } else if (request->completionBlocks.size() == 1) {
      startRender(request);
    }
  }
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "requestWaveformForMedia- end");
  return requestID;
}

// Drops finished results only. Pending requests carry on and store theirs in the emptied pool.
void PiconWaveformManager::purgeCache() {
  PI_Log(AREA_UIPICONMANAGER, LOG_WARNING, "purgeCache - start");
  {
    std::lock_guard lock(dataLock_);
    // Both maps are cleared together: eviction picks its key from poolAging_, and a key left there
    // without a pool entry would be chosen while the pool itself did not shrink.
    pool_.clear();
    poolAging_.clear();
  }
  PI_Log(AREA_UIPICONMANAGER, LOG_WARNING, "purgeCache - end");
}

// Returns true when the render has been put off, in which case the caller must stop and leave the
// request alone. It stays pending meanwhile, so further calls still join it. Without an
// isComposing_ function nothing is delayed.
bool PiconWaveformManager::waitForPlayer(const std::shared_ptr<PiconRequest>& request) {
  if (!isComposing_ || !isComposing_()) return false;
  // Only the log uses this name; filmstrips and scenes fall under the last one.
  const char* render = request->type == prPhotoIcon  ? "renderPhotoIconForMedia"
                       : request->type == prWaveform ? "renderWaveformForMedia"
                                                     : "renderVideoPiconForMedia";
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "%s - delaying render due to isComposing (%@)", render, request->requestKey);
  // No delayed dispatch onto a serial queue exists: the main run loop waits, then queues it.
  std::weak_ptr<PiconWaveformManager> weak = weak_from_this();
  // The weak pointer lets the service go away during the wait. It requires the service to be owned
  // by a shared_ptr; otherwise it is empty and the retry does nothing.
  Dispatch::RunLoop::Main().PerformAfterDelay(kComposingRetrySeconds, [weak, request] {
    if (auto self = weak.lock()) self->queueRender(request);
  });
  return true;
}

// Returns a copy taken under the lock, because a joining filmstrip call may replace cmTimes at any
// time.
std::vector<AV::Time> PiconWaveformManager::timesToRender(const std::shared_ptr<PiconRequest>& request) const {
  std::lock_guard lock(dataLock_);
  if (request->type == prFilmstrip) return request->cmTimes;
  return {request->time};
}

// Ends one frame of a picture or filmstrip request. Turning and encoding happen before the lock is
// taken, so other callers do not wait for them. The completions are posted rather than called, so
// they can use the service again without meeting the held lock.
void PiconWaveformManager::frameGenerated(const std::shared_ptr<PiconRequest>& request,
                                          const AV::Time& requestedTime, const AV::Time& lastTime,
                                          const UI::UIImage& frame, const AV::Error& error) {
  if (error) PI_Log(AREA_UIPICONMANAGER, LOG_ERROR, "Error generating icon %@", error);
  // Turned before encoding, so the pooled copy and the image handed to the callers agree.
  const UI::UIImage image = request->turns != 0 && frame ? frame.Turned(request->turns) : frame;
  std::shared_ptr<PiconWaveformResult> result;
  if (image) {
    result = std::make_shared<PiconWaveformResult>();
    result->data = std::make_shared<const std::vector<uint8_t>>(Graphics::EncodeJPEG(image, 0.8));
  }
  std::lock_guard lock(dataLock_);
  // A failed frame is not kept: the next request for it renders again.
  if (result && !result->data->empty()) addPoolObject(result, *request);
  const int32_t requestID = request->requestID;
  if (request->type == prFilmstrip) {
    for (const PiconRequestBlock& block : request->completionBlocks) {
      Dispatch::MainQueue().Async([strip = block.strip, requestID, requestedTime, image] {
        if (strip) strip(requestID, requestedTime, image);
      });
    }
    // A filmstrip stays pending until the frame for its last time arrives: with times 0, 2 and 4,
    // the answers for 0 and 2 leave it in place and the one for 4 removes it.
    if (requestedTime == lastTime) removePending(request);
  } else {
    for (const PiconRequestBlock& block : request->completionBlocks) {
      Dispatch::MainQueue().Async([picture = block.picture, requestID, image] {
        if (picture) picture(requestID, image);
      });
    }
    removePending(request);
  }
  // For a single picture this repeats the removal above without effect. For a filmstrip, one
  // failed frame ends the pending state, so the next call starts a new request, while frames still
  // to come reach the callers already waiting.
  if (error || !image) removePending(request);
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "renderVideoPiconForMedia - finished");
}

// The result must not be null, as the waveform answer reads from it.
void PiconWaveformManager::finishRequest(const std::shared_ptr<PiconRequest>& request,
                                         std::shared_ptr<const PiconWaveformResult> result,
                                         const UI::UIImage& image) {
  std::lock_guard lock(dataLock_);
  // Storing the result and removing the request happen under one lock, so a call with the same key
  // finds either the pending request or the pooled result and does not start a second render in
  // between.
  addPoolObject(result, *request);
  const int32_t requestID = request->requestID;
  for (const PiconRequestBlock& block : request->completionBlocks) {
    Dispatch::MainQueue().Async([block, requestID, result, image] {
      // A block has one completion set, the one for its request's type, so these tests pick the
      // right answer.
      if (block.picture) block.picture(requestID, image);
      if (block.waveform) block.waveform(requestID, result->data, result->sampleRate);
    });
  }
  removePending(request);
}

// Gives every waiting caller an empty answer, so none is left waiting: an empty image, an invalid
// time for a strip, or null data with rate 0. Nothing goes into the pool, so the next request for
// the key renders afresh.
void PiconWaveformManager::failRequest(const std::shared_ptr<PiconRequest>& request) {
  std::lock_guard lock(dataLock_);
  const int32_t requestID = request->requestID;
  for (const PiconRequestBlock& block : request->completionBlocks) {
    Dispatch::MainQueue().Async([block, requestID] {
      if (block.picture) block.picture(requestID, UI::UIImage());
      if (block.strip) block.strip(requestID, AV::Time::Invalid(), UI::UIImage());
      if (block.waveform) block.waveform(requestID, nullptr, 0);
    });
  }
  removePending(request);
}

}  // namespace Story
