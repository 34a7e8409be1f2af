// The project list and life cycle. A rename or duplicate works on a copy of the database and
// removes nothing of the original until every step has worked, so a failing disk leaves the
// project as it was and no stray file behind.
#include "Components/ObjectModels/TimelineModel/TimelineManager.h"

#include <filesystem>
#include <iterator>
#include <vector>

#include "Components/ObjectModels/TimelineModel/ProjectLoad.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/SQLite/Database.h"
#include "Components/ObjectModels/SQLite/Statement.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Host/Foundation/FileSystem.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace TimelineModel {

namespace {

constexpr const char* kProjectsFolder = "Projects";
constexpr const char* kJournalSuffix = "-journal";
// Paths are made in buffers of this size, as every caller of the platform layer does.
constexpr size_t kPathCapacity = 1024;

// A new project's database holds its row and its four tracks, the primary video track first.
bool IsWholeNewProject(const std::string& path, std::string& why) {
  SQLite::Database database;
  if (!database.Open(path, SQLite::OpenMode::ReadOnly)) {
    why = database.ErrorMessage();
    return false;
  }
  SQLite::Statement tracks = database.Prepare("SELECT count(*) FROM Tracks;");
  if (tracks.Step() != SQLite::StepResult::Row) {
    why = tracks.ErrorMessage();
    return false;
  }
  const int32_t count = tracks.ColumnInt(0);
  if (count != 4) why = std::to_string(count) + " of 4 tracks";
  return count == 4;
}

// Gathers a listing of the "Projects" folder.
class ProjectListing : public PI_TimelinePathReceiver {
 public:
  void SetTimelinePath(const std::string& name, const std::string& path) override { projects[name] = path; }
  std::map<std::string, std::string> projects;
};

}  // namespace

TimelineManager::TimelineManager(std::shared_ptr<IProjectFiles> files) : files_(std::move(files)) { Refresh(); }

std::string TimelineManager::ProjectPathFor(const std::string& name) {
  char path[kPathCapacity];
  if (!IsUsableName(name) || !PI_Paths_GetDocumentFilePath(kProjectsFolder, name, path, sizeof path, true)) return "";
  return path;
}

bool TimelineManager::IsUsableName(const std::string& name) {
  // A name ending like a journal would never be listed.
  return PI_Paths_IsValidName(name) && name.size() <= kMaxNameBytes && !name.ends_with(kJournalSuffix) &&
         !PI_Paths_IsPartialName(name);
}

bool TimelineManager::IsNewName(const std::string& name) {
  return IsUsableName(name) && name.size() <= LongestProjectName();
}

void TimelineManager::Refresh() {
  ProjectListing listing;
  PI_Paths_EnumerateProjects(listing);
  const std::string folder = PI_Paths_GetProjectsPath();
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy not kept yet stays listed while its file is there, in the folder listed now.
  for (auto copy = unkept_.begin(); copy != unkept_.end();) {
    if (!files_->Exists(copy->second.path)) {
      copy = unkept_.erase(copy);
      continue;
    }
    if (std::filesystem::path(copy->second.path).parent_path() == folder)
      listing.projects.emplace(copy->first, copy->second.path);
    ++copy;
  }
  projects_ = std::move(listing.projects);
}

int32_t TimelineManager::GetTimelineCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int32_t>(projects_.size());
}

std::string TimelineManager::GetTimelineName(int32_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int32_t>(projects_.size())) return "";
  return std::next(projects_.begin(), index)->first;
}

std::shared_ptr<ITimeline> TimelineManager::OpenTimeline(int32_t index, int32_t openMode) {
  std::string name;
  std::string path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index < 0 || index >= static_cast<int32_t>(projects_.size())) return nullptr;
    const auto entry = std::next(projects_.begin(), index);
    name = entry->first;
    path = entry->second;
  }
  std::shared_ptr<Timeline> open;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open = OpenHandleLocked(name, path, openMode);
  }
  if (open) {
    // Read before: a file it uses may have been renamed since.
    FindMovedMedia(*open);
    return open;
  }
  // The stored timecode replaces this one when the project row is read.
  auto timeline = std::make_shared<Timeline>(name, path, tc30, openMode);
  RememberOpen(timeline);
  return timeline;
}

std::shared_ptr<Timeline> TimelineManager::OpenHandleLocked(const std::string& name, const std::string& path,
                                                            int32_t openMode) const {
  const auto entry = open_.find(name);
  std::shared_ptr<Timeline> open = entry == open_.end() ? nullptr : entry->second.lock();
  if (!open || open->GetName() != name || open->GetPath() != path || !open->IsDatabaseOpen() ||
      open->GetOpenMode() < openMode) {
    return nullptr;
  }
  return open;
}

void TimelineManager::RememberOpen(const std::shared_ptr<Timeline>& timeline) {
  if (!timeline->IsDatabaseOpen()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // A handle read further that is open meanwhile stays the one handed out.
  if (OpenHandleLocked(timeline->GetName(), timeline->GetPath(), timeline->GetOpenMode())) return;
  open_[timeline->GetName()] = timeline;
  std::erase_if(open_, [](const auto& entry) { return entry.second.expired(); });
}

void TimelineManager::ForgetOpen(const Timeline& timeline) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(open_, [&timeline](const auto& entry) {
    const std::shared_ptr<Timeline> open = entry.second.lock();
    return !open || open.get() == &timeline;
  });
}

std::shared_ptr<ITimeline> TimelineManager::OpenByName(const std::string& name, int32_t openMode) {
  const int32_t index = GetTimelineIndexForName(name);
  return index < 0 ? nullptr : OpenTimeline(index, openMode);
}

int32_t TimelineManager::GetTimelineIndex(const std::shared_ptr<ITimeline>& timeline) const {
  return timeline ? GetTimelineIndexForName(timeline->GetName()) : -1;
}

bool TimelineManager::HasTimeline(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return projects_.contains(name);
}

int32_t TimelineManager::GetTimelineIndexForName(const std::string& name) const {
  if (name.empty()) return -1;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto entry = projects_.find(name);
  return entry == projects_.end() ? -1 : static_cast<int32_t>(std::distance(projects_.begin(), entry));
}

void TimelineManager::SetTimelinePath(const std::string& name, const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  projects_[name] = path;
}

void TimelineManager::RemoveDatabaseFile(const std::string& path) {
  if (!files_->RemoveFile(path)) PI_Log(AREA_TIMELINE, LOG_ERROR, "Cannot remove project file %s", path);
  if (files_->Exists(path + kJournalSuffix)) files_->RemoveFile(path + kJournalSuffix);
}

std::shared_ptr<ITimeline> TimelineManager::CreateTimeline(const std::string& name, Timecode mode) {
  if (!IsNewName(name)) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Refused project name %s (%d bytes, at most %d)", name, int(name.size()),
           int(LongestProjectName()));
    return nullptr;
  }
  std::string candidate = name;
  // A file that is there but not listed (made since the last listing) is taken too.
  for (int32_t number = 1; HasTimeline(candidate) || files_->Exists(ProjectPathFor(candidate)); ++number) {
    candidate = Foundation::NumberedName(name, number, LongestProjectName());
    if (!IsNewName(candidate)) return nullptr;
  }
  const std::string path = ProjectPathFor(candidate);
  if (path.empty()) return nullptr;
  // Made under a partial name and moved into "Projects" only when whole: a kill meanwhile leaves
  // nothing that is listed.
  const std::string partial = PI_Paths_PartialPathFor(path);
  if (files_->Exists(partial) || files_->Exists(partial + kJournalSuffix)) RemoveDatabaseFile(partial);
  std::string why;
  {
    Timeline building(candidate, partial, mode, omEdit);
    why = building.GetOpenError();
  }
  if (std::string lack; why.empty() && !IsWholeNewProject(partial, lack)) why = "the new project is not whole (" + lack + ")";
  if (why.empty() && !PI_Paths_MovePartialIntoPlace(partial, path, &why)) why = "it could not be moved into place (" + why + ")";
  if (!why.empty()) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Cannot create project %s: %s", candidate, why);
    if (files_->Exists(partial)) RemoveDatabaseFile(partial);
    return nullptr;
  }
  auto timeline = std::make_shared<Timeline>(candidate, path, mode, omEdit);
  if (!timeline->GetOpenError().empty()) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Cannot open the new project %s: %s", candidate, timeline->GetOpenError());
    return nullptr;
  }
  // The free name's render folder, if one was left, is no listed project's: the new one starts
  // without its files.
  files_->DeleteProjectFiles(candidate, false);
  SetTimelinePath(candidate, path);
  RememberOpen(timeline);
  return timeline;
}

int32_t TimelineManager::RenameTimeline(const std::shared_ptr<ITimeline>& project, const std::string& newName) {
  const auto timeline = std::dynamic_pointer_cast<Timeline>(project);
  if (!timeline) return -1;
  const std::string oldName = timeline->GetName();
  const std::string oldPath = timeline->GetPath();
  if (!IsUsableName(oldName) || oldPath.empty()) return -1;
  if (newName == oldName) return 0;
  const std::string newPath = IsNewName(newName) ? ProjectPathFor(newName) : std::string();
  if (newPath.empty() || HasTimeline(newName) || files_->Exists(newPath)) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Cannot rename project %s to %s: the name is refused or taken", oldName, newName);
    return -1;
  }

  timeline->PrepareRename();
  ForgetOpen(*timeline);
  const auto giveUp = [&](const char* step) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Cannot rename project %s to %s: %s", oldName, newName, step);
    if (files_->Exists(oldPath)) timeline->SetNameAndPath(oldName, oldPath);
    return -1;
  };
  if (!files_->CopyFile(oldPath, newPath)) return giveUp("the database could not be copied");
  bool rewritten = false;
  {
    TimelineArchive copy(nullptr, oldName, newPath);
    copy.Open(omRowOnly);
    rewritten = copy.IsOpen() && copy.RenameProject(newName);
  }
  if (!rewritten) {
    RemoveDatabaseFile(newPath);
    return giveUp("the stored references could not be rewritten");
  }
  // A render folder under the new name is no listed project's (the name is free): it was left
  // by a write cut short, and the project's own takes its place.
  files_->DeleteProjectFiles(newName, false);
  if (!files_->MoveRenderFolder(oldName, newName)) {
    RemoveDatabaseFile(newPath);
    return giveUp("the render folder could not be moved");
  }
  if (!files_->RemoveFile(oldPath)) {
    files_->MoveRenderFolder(newName, oldName);
    RemoveDatabaseFile(newPath);
    return giveUp("the old database could not be removed");
  }
  if (files_->Exists(oldPath + kJournalSuffix)) files_->RemoveFile(oldPath + kJournalSuffix);
  timeline->SetNameAndPath(newName, newPath);
  Refresh();
  return 0;
}

int32_t TimelineManager::DeleteTimeline(const std::shared_ptr<ITimeline>& project) {
  const auto timeline = std::dynamic_pointer_cast<Timeline>(project);
  if (!timeline) return -1;
  const std::string name = timeline->GetName();
  const std::string path = timeline->GetPath();
  // Without a name the project files of every project would be meant.
  if (!IsUsableName(name) || path.empty()) return -1;
  bool unkept = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto copy = unkept_.find(name);
    unkept = copy != unkept_.end() && copy->second.path == path;
  }
  timeline->CloseForDelete();
  ForgetOpen(*timeline);
  if (!files_->RemoveFile(path)) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Cannot delete project %s: its database could not be removed", name);
    // Its media stay: the project is still there (or was never there).
    if (files_->Exists(path)) timeline->SetNameAndPath(name, path);
    return -1;
  }
  if (files_->Exists(path + kJournalSuffix)) files_->RemoveFile(path + kJournalSuffix);
  Refresh();
  // A copy not kept has nothing but its file: the folders of its name are another project's.
  if (unkept) return 0;
  // A duplicate, or a renamed project whose old name this was, may still use the imported media.
  files_->DeleteProjectFiles(name, true, [this](const std::string& url) { return IsAssetURLUsed(url); });
  return 0;
}

bool TimelineManager::CloseTimeline(const std::shared_ptr<ITimeline>& project) {
  const auto timeline = std::dynamic_pointer_cast<Timeline>(project);
  // The temporary timeline has no files; its empty name would mean every project's render folder.
  if (!timeline || !IsUsableName(timeline->GetName())) return true;
  timeline->ClearRenderedURLs();
  files_->DeleteProjectFiles(timeline->GetName(), false);
  return true;
}

std::string TimelineManager::FreeCopyName(const std::string& name) const {
  std::string from = ProjectPathFor(name);
  char copyPath[kPathCapacity];
  char copyName[kPathCapacity];
  // A copy that is not kept yet is listed without a file under its name.
  do {
    if (from.empty() || !PI_Paths_GetUniqueProjectPath(from, copyPath, sizeof copyPath) ||
        !PI_Paths_GetLastPathComponent(copyPath, copyName, sizeof copyName) || !IsNewName(copyName))
      return "";
    from = copyPath;
  } while (HasTimeline(copyName));
  return copyName;
}

int32_t TimelineManager::DuplicateTimeline(const std::shared_ptr<ITimeline>& project) {
  const auto timeline = std::dynamic_pointer_cast<Timeline>(project);
  if (!timeline) return -1;
  const std::string name = timeline->GetName();
  const std::string path = timeline->GetPath();
  if (!IsUsableName(name) || path.empty()) return -1;
  const std::string copyName = FreeCopyName(name);
  if (copyName.empty()) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Cannot duplicate project %s: no free name", name);
    return -1;
  }
  // Under a partial name until the user keeps it: a kill meanwhile leaves no copy that is listed.
  const std::string partial = PI_Paths_PartialPathFor(ProjectPathFor(copyName));

  timeline->CloseForDuplicate();
  ForgetOpen(*timeline);
  if (!files_->CopyFile(path, partial)) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Cannot duplicate project %s: the database could not be copied", name);
    return -1;
  }
  bool fixed = false;
  {
    Timeline copy(copyName, partial, tc30, omRowOnly);
    fixed = copy.GetOpenError().empty() && copy.FixDuplicatedProject(name, copyName);
  }
  if (!fixed) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Cannot duplicate project %s: the copy could not be fixed up", name);
    RemoveDatabaseFile(partial);
    return -1;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    unkept_[copyName] = UnkeptCopy{partial, name};
  }
  Refresh();
  return GetTimelineIndexForName(copyName);
}

int32_t TimelineManager::KeepDuplicate(const std::shared_ptr<ITimeline>& project, const std::string& wanted) {
  const auto timeline = std::dynamic_pointer_cast<Timeline>(project);
  if (!timeline) return -1;
  const std::string name = timeline->GetName();
  UnkeptCopy copy;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto entry = unkept_.find(name);
    if (entry == unkept_.end() || entry->second.path != timeline->GetPath()) return -1;
    copy = entry->second;
  }
  const bool renames = wanted != name && IsNewName(wanted) && !ProjectPathFor(wanted).empty() && !HasTimeline(wanted) &&
                       !files_->Exists(ProjectPathFor(wanted));
  const std::string keptName = renames ? wanted : name;
  const std::string keptPath = ProjectPathFor(keptName);

  timeline->PrepareRename();
  ForgetOpen(*timeline);
  std::string why;
  if (renames) {
    TimelineArchive archive(nullptr, name, copy.path);
    archive.Open(omRowOnly);
    if (!archive.IsOpen() || !archive.RenameProject(keptName)) why = "the stored references could not be rewritten";
  }
  // The kept name is the copy's own or a free one: a render folder under it is no listed
  // project's (a kill while a copy was kept leaves one), and the source's copy takes its place.
  if (why.empty()) files_->DeleteProjectFiles(keptName, false);
  const bool renderCopied = why.empty() && files_->CopyRenderFolder(copy.sourceName, keptName);
  if (why.empty() && !renderCopied) why = "the render folder could not be copied";
  if (std::string reason; why.empty() && !PI_Paths_MovePartialIntoPlace(copy.path, keptPath, &reason))
    why = "it could not be moved into place (" + reason + ")";
  {
    std::lock_guard<std::mutex> lock(mutex_);
    unkept_.erase(name);
  }
  if (!why.empty()) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Cannot keep the copy %s as %s: %s", name, keptName, why);
    if (renderCopied) files_->DeleteProjectFiles(keptName, false);
    RemoveDatabaseFile(copy.path);
    Refresh();
    return -1;
  }
  timeline->SetNameAndPath(keptName, keptPath);
  Refresh();
  return GetTimelineIndexForName(keptName);
}

int32_t TimelineManager::DeleteAllTimelines() {
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : projects_) names.push_back(entry.first);
  }
  // Each once: a project that cannot be removed stays listed and is not tried again.
  for (const std::string& name : names) {
    if (const std::shared_ptr<ITimeline> timeline = OpenByName(name, 0)) DeleteTimeline(timeline);
  }
  return GetTimelineCount();
}

std::shared_ptr<ITimeline> TimelineManager::CreateTemporaryTimeline(Timecode mode) {
  return std::make_shared<Timeline>("", "", mode, 2);
}

bool TimelineManager::UpdateMediaReferences(const std::string& projectName, const std::string& urlPairs,
                                            const std::string& signaturePairs) {
  // The imported file is listed without forgetting the others.
  PI_Paths_EnumerateProjects(*this);
  const auto timeline = std::dynamic_pointer_cast<Timeline>(OpenByName(projectName, 0));
  return timeline && timeline->UpdateMediaReferences(urlPairs, signaturePairs);
}

bool TimelineManager::UpdateMediaReferences(const std::string& projectName, const ReferencePairs& urlPairs,
                                            const ReferencePairs& signaturePairs) {
  PI_Paths_EnumerateProjects(*this);
  const auto timeline = std::dynamic_pointer_cast<Timeline>(OpenByName(projectName, 0));
  return timeline && timeline->UpdateMediaReferences(urlPairs, signaturePairs);
}

bool TimelineManager::UpdateMediaReferencesAtPath(const std::string& projectName, const std::string& databasePath,
                                                  const ReferencePairs& urlPairs, const ReferencePairs& signaturePairs) {
  if (databasePath.empty() || !files_->Exists(databasePath)) return false;
  // Not remembered as open: the file is nobody's project until it is moved into place.
  Timeline timeline(projectName, databasePath, tc30, 0);
  return timeline.GetOpenError().empty() && timeline.UpdateMediaReferences(urlPairs, signaturePairs);
}

bool TimelineManager::IsAssetURLUsed(const std::string& url) {
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : projects_) names.push_back(entry.first);
  }
  for (const std::string& name : names) {
    const std::shared_ptr<ITimeline> timeline = OpenByName(name, 0);
    if (timeline && timeline->IsAssetURLUsed(url)) return true;
  }
  return false;
}

std::shared_ptr<ITimelineManager> GetTimelineManager() {
  static const std::shared_ptr<ITimelineManager> manager = std::make_shared<TimelineManager>();
  return manager;
}

size_t LongestProjectName() { return PI_Paths_LongestFileName(PI_Paths_GetProjectsPath(), kJournalSuffix); }

}  // namespace TimelineModel
