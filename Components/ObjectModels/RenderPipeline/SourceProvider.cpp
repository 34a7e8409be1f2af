// The source provider's lists, its tasks on the source queue (video frames read on decoding lanes
// beside it) and its kept reader sessions.
#include "Components/ObjectModels/RenderPipeline/SourceProvider.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Components/ObjectModels/RenderPipeline/PI_FrameReader.h"
#include "Components/ObjectModels/RenderPipeline/RenderModelLocks.h"
#include "Platform/Log/PI_Log.h"

namespace RenderModel {

struct SourceProviderState {
  struct KeptSession {
    std::shared_ptr<TimelineModel::IMedia> media;  // holds the key's object alive
    PI_ReaderSession session;                      // empty when opening failed
  };

  std::deque<ProviderRequest> requests[2];  // under SrcLock
  // Used only on the source queue, so reading never overlaps ending a session.
  std::map<const TimelineModel::IMedia*, KeptSession> sessions;

  // Video frames being read on the decoding lanes while the source queue waits for them.
  std::mutex flightMutex;
  std::condition_variable flightMoved;  // a read ended, or a request came in
  uint64_t submissions = 0;             // under flightMutex
};

namespace {

std::string URLOf(const std::shared_ptr<TimelineModel::IMedia>& media) {
  const std::shared_ptr<LibraryModel::IAsset> asset = media ? media->GetAsset() : nullptr;
  return asset ? asset->GetURL() : std::string();
}

size_t ListIndex(ProviderPriority priority) { return priority == ppHigh ? 0 : 1; }

// Requests taken off a list before they were served still end once, with pjError, on the source
// queue and outside SrcLock.
void AnswerDropped(std::vector<ProviderRequest> dropped) {
  if (dropped.empty()) return;
  GetSourceQueue().Async([dropped = std::move(dropped)] {
    for (const ProviderRequest& request : dropped) {
      if (request.callback)
        request.callback(request.media, request.time, request.buffer, pjError, request.context, request.time);
    }
  });
}

// Under SrcLock.
std::vector<ProviderRequest> RemoveMatching(std::deque<ProviderRequest>& list,
                                            const std::shared_ptr<TimelineModel::IMedia>& media,
                                            const TimelineModel::Time* time) {
  std::vector<ProviderRequest> removed;
  for (auto it = list.begin(); it != list.end();) {
    if (it->media.get() == media.get() && (!time || it->time == *time)) {
      if (time) PI_Log(AREA_RMSOURCE, LOG_DETAIL, "CancelRequest for %s", URLOf(media));
      removed.push_back(std::move(*it));
      it = list.erase(it);
    } else {
      ++it;
    }
  }
  return removed;
}

void EndSession(SourceProviderState& state, const TimelineModel::IMedia* key) {
  auto found = state.sessions.find(key);
  if (found == state.sessions.end()) return;
  if (found->second.session) PI_EndReaderSession(found->second.session);
  state.sessions.erase(found);
}

void ProcessRequest(SourceProviderState& state, const ProviderRequest& request) {
  const std::shared_ptr<LibraryModel::IAsset> asset = request.media ? request.media->GetAsset() : nullptr;
  const LibraryModel::AssetType type = asset ? asset->GetAssetType() : LibraryModel::atUnknown;
  if (type == LibraryModel::atPhoto) {
    PI_RenderAndScalePhotoToOrsaBuffer(request.media, request.time, request.buffer, request.callback,
                                       request.context);
    return;
  }
  if (type != LibraryModel::atVideo) {
    // Nothing can be drawn for it, yet its client waits for an answer.
    if (request.callback)
      request.callback(request.media, request.time, request.buffer, pjError, request.context, request.time);
    return;
  }
  PI_ReaderSession session;
  bool kept = false;
  if (request.keepSession) {
    auto found = state.sessions.find(request.media.get());
    if (found != state.sessions.end()) {
      session = found->second.session;
    } else {
      Orsa::ImageSettings settings;
      if (request.buffer) request.buffer->GetImageSettings(settings);
      session = PI_OpenReaderSession(request.media, request.time,
                                     request.media->GetMaxDurationForTimecode(request.timecode), settings.width,
                                     settings.height);
      state.sessions[request.media.get()] = {request.media, session};
    }
    kept = session != nullptr;
  }
  PI_RenderAndScaleMediaSampleToOrsaBuffer(session, request.media, request.time, request.buffer, request.callback,
                                           request.context, request.timecode);
  if (kept && request.lastFrame) EndSession(state, request.media.get());
}

bool IsVideo(const ProviderRequest& request) {
  const std::shared_ptr<LibraryModel::IAsset> asset = request.media ? request.media->GetAsset() : nullptr;
  return asset && asset->GetAssetType() == LibraryModel::atVideo;
}

// The inputs of one frame are read side by side, each video on a decoding lane of its own; their
// answers still come on the source queue, in the order the reads were taken.
constexpr size_t kLanes = 4;

Dispatch::SerialQueue& Lane(size_t index) {
  static Dispatch::SerialQueue* lanes[kLanes] = {};
  static std::once_flag made;
  std::call_once(made, [] {
    for (size_t i = 0; i < kLanes; ++i) {
      lanes[i] = new Dispatch::SerialQueue("com.quindle.sourceQueue.lane" + std::to_string(i), Dispatch::Priority::High);
    }
  });
  return *lanes[index];
}

// One video frame read on a lane, answered later on the source queue.
struct Flight {
  ProviderRequest request;
  PI_ReaderSession session;
  bool opensSession = false;  // a kept session to open on the lane
  size_t lane = 0;
  bool done = false;  // under the state's flightMutex
  ProviderJobResult result = pjError;
  TimelineModel::Time requested, delivered;
};

void RecordFlight(std::shared_ptr<TimelineModel::IMedia>, TimelineModel::Time requested, std::shared_ptr<Orsa::IBuffer>,
                  ProviderJobResult result, void* context, TimelineModel::Time delivered) {
  auto* flight = static_cast<Flight*>(context);
  flight->result = result;
  flight->requested = requested;
  flight->delivered = delivered;
}

// Under SrcLock: the next requests that may be read beside the flights: the first of each video
// not in flight, high before low (low ones only while no high one waits or flies).
std::vector<ProviderRequest> TakeFlights(SourceProviderState& state, const std::deque<std::shared_ptr<Flight>>& flights) {
  std::vector<ProviderRequest> taken;
  std::set<const TimelineModel::IMedia*> seen;
  bool highFlies = false;
  for (const auto& flight : flights) {
    seen.insert(flight->request.media.get());
    highFlies = highFlies || flight->request.priority == ppHigh;
  }
  for (size_t list = 0; list < 2 && flights.size() + taken.size() < kLanes; ++list) {
    if (list == 1 && (highFlies || !state.requests[0].empty())) break;
    auto& requests = state.requests[list];
    for (auto it = requests.begin(); it != requests.end() && flights.size() + taken.size() < kLanes;) {
      const bool first = seen.insert(it->media.get()).second;
      if (first && IsVideo(*it)) {
        taken.push_back(std::move(*it));
        it = requests.erase(it);
      } else {
        ++it;
      }
    }
  }
  return taken;
}

void Launch(const std::shared_ptr<SourceProviderState>& state, const std::shared_ptr<Flight>& flight) {
  const ProviderRequest& request = flight->request;
  if (request.keepSession) {
    auto found = state->sessions.find(request.media.get());
    if (found != state->sessions.end()) {
      flight->session = found->second.session;
    } else {
      flight->opensSession = true;
    }
  }
  Lane(flight->lane).Async([state, flight] {
    const ProviderRequest& r = flight->request;
    if (flight->opensSession) {
      Orsa::ImageSettings settings;
      if (r.buffer) r.buffer->GetImageSettings(settings);
      flight->session = PI_OpenReaderSession(r.media, r.time, r.media->GetMaxDurationForTimecode(r.timecode),
                                             settings.width, settings.height);
    }
    PI_RenderAndScaleMediaSampleToOrsaBuffer(flight->session, r.media, r.time, r.buffer, RecordFlight, flight.get(),
                                             r.timecode);
    {
      std::lock_guard<std::mutex> hold(state->flightMutex);
      flight->done = true;
    }
    state->flightMoved.notify_all();
    // The lane is free now: the next frame of a video read frame by frame is read meanwhile.
    if (!flight->session) PI_ReadAheadKeptDecoders();
  });
}

void Land(SourceProviderState& state, Flight& flight) {
  const ProviderRequest& request = flight.request;
  if (flight.opensSession) state.sessions[request.media.get()] = {request.media, flight.session};
  if (request.callback) {
    request.callback(request.media, flight.requested, request.buffer, flight.result, request.context, flight.delivered);
  }
  if (request.keepSession && flight.session && request.lastFrame) EndSession(state, request.media.get());
}

void ServeNextRequest(const std::shared_ptr<SourceProviderState>& state) {
  ProviderRequest request;
  bool other = false;  // a photo or what cannot be drawn: served here as it is
  {
    SrcLock lock;
    std::deque<ProviderRequest>* list = !state->requests[0].empty() ? &state->requests[0] : &state->requests[1];
    if (list->empty()) return;  // cancelled or already served
    other = !IsVideo(list->front());
    if (other) {
      request = std::move(list->front());
      list->pop_front();
    }
  }
  if (other) {
    ProcessRequest(*state, request);
    return;
  }
  // Videos: read on the lanes while more come in, each answered here once its read and every
  // read taken before it have ended.
  std::deque<std::shared_ptr<Flight>> flights;
  std::vector<bool> busy(kLanes, false);
  uint64_t seen = 0;
  for (;;) {
    std::vector<ProviderRequest> taken;
    {
      SrcLock lock;
      taken = TakeFlights(*state, flights);
    }
    for (ProviderRequest& r : taken) {
      auto flight = std::make_shared<Flight>();
      flight->request = std::move(r);
      flight->lane = static_cast<size_t>(std::find(busy.begin(), busy.end(), false) - busy.begin());
      busy[flight->lane] = true;
      Launch(state, flight);
      flights.push_back(std::move(flight));
    }
    if (flights.empty()) return;
    {
      std::unique_lock<std::mutex> hold(state->flightMutex);
      state->flightMoved.wait(hold, [&] { return flights.front()->done || state->submissions != seen; });
      seen = state->submissions;
    }
    for (;;) {
      {
        std::lock_guard<std::mutex> hold(state->flightMutex);
        if (flights.empty() || !flights.front()->done) break;
      }
      busy[flights.front()->lane] = false;
      Land(*state, *flights.front());
      flights.pop_front();
    }
  }
}

}  // namespace

Dispatch::SerialQueue& GetSourceQueue() {
  static auto* queue = new Dispatch::SerialQueue("com.quindle.sourceQueue", Dispatch::Priority::High);
  return *queue;
}

SourceProvider::SourceProvider(Manager* manager)
    : manager_(manager), state_(std::make_shared<SourceProviderState>()) {}

SourceProvider::~SourceProvider() {
  ClearAllRequests();
  ReleaseAllMedia();
}

void SourceProvider::ClearAllRequests() {
  std::vector<ProviderRequest> dropped;
  {
    SrcLock lock;
    for (auto& list : state_->requests) {
      for (auto& request : list) dropped.push_back(std::move(request));
      list.clear();
    }
  }
  AnswerDropped(std::move(dropped));
}

bool SourceProvider::SubmitRequest(std::shared_ptr<TimelineModel::IMedia> media, TimelineModel::Time time,
                                   std::shared_ptr<Orsa::IBuffer> buffer, bool keepSession, bool lastFrame,
                                   ProviderPriority priority, ProviderCallback callback, void* context,
                                   TimelineModel::Timecode timecode) {
  if (priority != ppHigh) priority = ppLow;
  ProviderRequest request(std::move(media), time, std::move(buffer), keepSession, lastFrame, priority, callback,
                          context, timecode);
  std::vector<ProviderRequest> replaced;
  {
    SrcLock lock;
    replaced = RemoveMatching(state_->requests[ListIndex(priority)], request.media, &time);
    PI_Log(AREA_RMSOURCE, LOG_DETAIL, "SubmitRequest for %s", URLOf(request.media));
    state_->requests[ListIndex(priority)].push_back(std::move(request));
    AnswerDropped(std::move(replaced));
    GetSourceQueue().Async([state = state_] { ServeNextRequest(state); });
  }
  {
    // Reads in flight make room for this one beside them.
    std::lock_guard<std::mutex> hold(state_->flightMutex);
    ++state_->submissions;
  }
  state_->flightMoved.notify_all();
  return true;
}

void SourceProvider::CancelRequest(const std::shared_ptr<TimelineModel::IMedia>& media, TimelineModel::Time time,
                                   ProviderPriority priority) {
  std::vector<ProviderRequest> removed;
  {
    SrcLock lock;
    removed = RemoveMatching(state_->requests[ListIndex(priority)], media, &time);
  }
  AnswerDropped(std::move(removed));
}

void SourceProvider::ReleaseMedia(const std::shared_ptr<TimelineModel::IMedia>& media, ProviderPriority priority) {
  std::vector<ProviderRequest> removed;
  {
    SrcLock lock;
    removed = RemoveMatching(state_->requests[ListIndex(priority)], media, nullptr);
  }
  AnswerDropped(std::move(removed));
  GetSourceQueue().Async([state = state_, media] { EndSession(*state, media.get()); });
}

void SourceProvider::ReleaseAllMedia() {
  GetSourceQueue().Async([state = state_] {
    for (auto& entry : state->sessions) {
      if (entry.second.session) PI_EndReaderSession(entry.second.session);
    }
    state->sessions.clear();
    PI_EndKeptDecoders();
  });
}

size_t SourceProvider::PendingCount(ProviderPriority priority) const {
  SrcLock lock;
  return state_->requests[ListIndex(priority)].size();
}

}  // namespace RenderModel
