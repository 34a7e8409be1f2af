// The list of the user's projects and their life cycle: creation with a free name, rename and
// duplicate with their reference fix-ups, delete with the project's files, archive imports.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/ProjectFiles.h"

namespace TimelineModel {

class Timeline;

class TimelineManager : public ITimelineManager {
 public:
  // Lists the "Projects" folder at once. GetTimelineManager makes the process's one manager; tests
  // make their own, with a file layer that can fail.
  explicit TimelineManager(std::shared_ptr<IProjectFiles> files = GetPlatformProjectFiles());

  // A project name is one file name of at most this many bytes: a project made before may have
  // one that long. A name given from now on is held to LongestProjectName.
  static constexpr size_t kMaxNameBytes = 255;

  void Refresh() override;
  int32_t GetTimelineCount() const override;
  std::string GetTimelineName(int32_t index) const override;
  std::shared_ptr<ITimeline> OpenTimeline(int32_t index, int32_t openMode) override;
  int32_t GetTimelineIndex(const std::shared_ptr<ITimeline>& timeline) const override;
  bool HasTimeline(const std::string& name) const override;
  std::shared_ptr<ITimeline> CreateTimeline(const std::string& name, Timecode mode) override;
  int32_t RenameTimeline(const std::shared_ptr<ITimeline>& timeline, const std::string& newName) override;
  int32_t DeleteTimeline(const std::shared_ptr<ITimeline>& timeline) override;
  bool CloseTimeline(const std::shared_ptr<ITimeline>& timeline) override;
  int32_t DuplicateTimeline(const std::shared_ptr<ITimeline>& timeline) override;
  int32_t KeepDuplicate(const std::shared_ptr<ITimeline>& copy, const std::string& name) override;
  void SetTimelinePath(const std::string& name, const std::string& path) override;
  int32_t DeleteAllTimelines() override;
  std::shared_ptr<ITimeline> CreateTemporaryTimeline(Timecode mode) override;
  bool UpdateMediaReferences(const std::string& projectName, const ReferencePairs& urlPairs,
                             const ReferencePairs& signaturePairs) override;
  bool UpdateMediaReferences(const std::string& projectName, const std::string& urlPairs,
                             const std::string& signaturePairs) override;
  bool UpdateMediaReferencesAtPath(const std::string& projectName, const std::string& databasePath,
                                   const ReferencePairs& urlPairs, const ReferencePairs& signaturePairs) override;
  int32_t GetTimelineIndexForName(const std::string& name) const override;
  bool IsAssetURLUsed(const std::string& url) override;

 private:
  // The database file of a project name in the "Projects" folder; "" for a refused name.
  static std::string ProjectPathFor(const std::string& name);
  static bool IsUsableName(const std::string& name);
  // A name a project may be given now: usable, and within LongestProjectName.
  static bool IsNewName(const std::string& name);
  std::shared_ptr<ITimeline> OpenByName(const std::string& name, int32_t openMode);
  // The handle of the project at `path` that is open and read at least as far as `openMode`.
  std::shared_ptr<Timeline> OpenHandleLocked(const std::string& name, const std::string& path, int32_t openMode) const;
  void RememberOpen(const std::shared_ptr<Timeline>& timeline);
  // A handle that a rename, delete or duplicate emptied is never handed back.
  void ForgetOpen(const Timeline& timeline);
  // Removes a database file that this manager made, with its journal.
  void RemoveDatabaseFile(const std::string& path);
  // The first free name for a copy of the project: numbered on from the name's own number, past
  // the files there are and the names listed; "" when there is none.
  std::string FreeCopyName(const std::string& name) const;

  std::shared_ptr<IProjectFiles> files_;
  // Also extended from the archive engine's queue (UpdateMediaReferences).
  mutable std::mutex mutex_;
  std::map<std::string, std::string> projects_;  // name -> database path, in byte order
  // name -> the handle handed out for it, so that one project is not edited through two views
  std::map<std::string, std::weak_ptr<Timeline>> open_;
  // A copy that DuplicateTimeline made and KeepDuplicate has not moved into place yet.
  struct UnkeptCopy {
    std::string path;  // its partial file in the "Projects" folder
    std::string sourceName;
  };
  std::map<std::string, UnkeptCopy> unkept_;  // by the copy's name
};

}  // namespace TimelineModel
