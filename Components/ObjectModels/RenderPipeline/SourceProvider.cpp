// The source provider's lists, its tasks on the source queue and its kept reader sessions.
#include "Components/ObjectModels/RenderPipeline/SourceProvider.h"

#include <deque>
#include <map>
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

void ServeNextRequest(const std::shared_ptr<SourceProviderState>& state) {
  ProviderRequest request;
  {
    SrcLock lock;
    std::deque<ProviderRequest>* list = !state->requests[0].empty() ? &state->requests[0] : &state->requests[1];
    if (list->empty()) return;  // cancelled or already served
    request = std::move(list->front());
    list->pop_front();
  }
  ProcessRequest(*state, request);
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
