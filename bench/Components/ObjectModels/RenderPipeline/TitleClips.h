// Title clips for the benchmarks: a title scene made through the title adapter, and one clip
// rendered to its movie by the offline renderer as the export screens have it done.
#pragma once

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "Components/ObjectModels/RenderPipeline/IManager.h"
#include "Components/ObjectModels/RenderPipeline/Render.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"

namespace BenchSupport {

// A title archive with a plane over the frame, written to the file; false when it cannot be made.
inline bool WriteTitleScene(const std::string& file) {
  auto title = REZAdapter::CreateREZInstance();
  if (!title->Initialize("instanceInternal", 0)) return false;
  auto edit = title->GetSceneEdit();
  if (!edit->CreateNewScene()) return false;
  edit->CreateObject("Plane", edit->GetSceneObjectID(), -1, false);
  const char* text = edit->WriteSceneToString("");
  const bool written = text && *text && static_cast<bool>(std::ofstream(file) << text);
  title->Shutdown();
  return written;
}

struct TitleRenderRun {
  bool ok = false;
  double seconds = 0;
};

// Renders the clip at the size and waits for its movie; the seconds from queueing to the end.
inline TitleRenderRun RenderTitleClip(const std::shared_ptr<TimelineModel::IClip>& clip,
                                      const std::shared_ptr<TimelineModel::ITimeline>& timeline, int width,
                                      int height) {
  static const bool installed = [] {
    OrsaRender::InstallRenderEGL2();
    OrsaNodesStandard::InstallNodesStandard();
    RenderModel::GetManager()->Initialize();
    return true;
  }();
  (void)installed;
  struct Done {
    std::atomic<bool> ended{false};
    std::atomic<bool> completed{false};
  } done;
  const auto record = [](void* context, std::shared_ptr<TimelineModel::IClip>, RenderModel::RenderJobResult result,
                         void*) {
    auto* d = static_cast<Done*>(context);
    d->completed = result == RenderModel::rjCompleted;
    d->ended = true;
  };
  RenderModel::Render render(nullptr);
  const auto start = std::chrono::steady_clock::now();
  render.RenderClip(clip, timeline, record, &done, width, height, 1.0);
  while (!done.ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  TitleRenderRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ok = done.completed && clip->HasRenderedURL();
  render.Shutdown();
  return run;
}

}  // namespace BenchSupport
