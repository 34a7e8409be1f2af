// The user's projects: the list of project databases in the "Projects" folder, and the place where
// projects are created, opened, renamed, duplicated, closed and deleted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"
#include "Platform/Paths/PI_Paths.h"

namespace TimelineModel {

// Projects are known by name, in byte order of their names; indexes count from 0 in that order.
// Every open makes a new, independent timeline with its own database connection.
class ITimelineManager : public PI_TimelinePathReceiver {
 public:
  ~ITimelineManager() override = default;

  // Empties the list and reads the "Projects" folder again.
  virtual void Refresh() = 0;
  virtual int32_t GetTimelineCount() const = 0;
  // "" outside 0 ... count-1.
  virtual std::string GetTimelineName(int32_t index) const = 0;
  // Empty outside 0 ... count-1. Open mode 0 reads the project row only, 1 also the tracks and the
  // first 5 clips, 2 the whole project for editing. A project whose database does not open still
  // gives a timeline; its GetOpenError says why. A project that is open already, read at least as
  // far as asked, is handed back as it is open, so that no one edits it through a second view.
  virtual std::shared_ptr<ITimeline> OpenTimeline(int32_t index, int32_t openMode) = 0;
  // -1 for an empty pointer or a name that is not listed.
  virtual int32_t GetTimelineIndex(const std::shared_ptr<ITimeline>& timeline) const = 0;
  virtual bool HasTimeline(const std::string& name) const = 0;
  // A new project: the name, or the first free "name 1", "name 2", ... (the end of the name giving
  // way to the number within LongestProjectName); empty when the name cannot be a file name, is
  // longer than that, or the database cannot be made (then no file is left behind).
  virtual std::shared_ptr<ITimeline> CreateTimeline(const std::string& name, Timecode mode) = 0;
  // 0 when renamed; -1, with the project as it was, when the name is refused (longer than
  // LongestProjectName too) or taken or a file operation fails. The timeline is left open with
  // mode 0 (under the new or the old name). A render folder under a free name belongs to no
  // project and gives way, here as in a create and a kept copy.
  virtual int32_t RenameTimeline(const std::shared_ptr<ITimeline>& timeline, const std::string& newName) = 0;
  // 0 when the database, the render folder and the imported media folders are gone; -1, with the
  // project kept (and open again with mode 0), when the database cannot be removed.
  virtual int32_t DeleteTimeline(const std::shared_ptr<ITimeline>& timeline) = 0;
  // Clears the rendered URLs and removes the render folder; the database stays open.
  virtual bool CloseTimeline(const std::shared_ptr<ITimeline>& timeline) = 0;
  // The index of the copy ("name 1", "name 2", ... with fresh dates, the end of the name giving way
  // to the number within LongestProjectName); -1, with no copy left, when a file operation fails.
  // The source's database is left closed. The copy is listed, but its file lies under a partial
  // name (so a start after a kill removes it) until KeepDuplicate moves it into place;
  // DeleteTimeline takes it back.
  virtual int32_t DuplicateTimeline(const std::shared_ptr<ITimeline>& timeline) = 0;
  // Moves a copy that DuplicateTimeline made into place under `name`, or under the name it was
  // given when `name` is that one, refused (longer than LongestProjectName too) or taken, with a
  // copy of its source's render folder. The index of the copy; -1, with no copy left, when a file
  // operation fails, and -1 for a timeline that is no such copy.
  virtual int32_t KeepDuplicate(const std::shared_ptr<ITimeline>& copy, const std::string& name) = 0;
  // Deletes every project that can be deleted; the number left.
  virtual int32_t DeleteAllTimelines() = 0;
  // No database, the four default tracks; not listed.
  virtual std::shared_ptr<ITimeline> CreateTemporaryTimeline(Timecode mode) = 0;
  // After an archive import: the project's stored references become this device's ("'old','new',"
  // pair lists). False when the project is not listed or its database could not be changed.
  virtual bool UpdateMediaReferences(const std::string& projectName, const std::string& urlPairs,
                                     const std::string& signaturePairs) = 0;
  // The same from lists of (old, new) pairs, each written through bound statements, so any text
  // (commas and quotes included) is carried. Afterwards every stored URL that is neither in the
  // app's or the user's folders, nor a library URL, nor bundle content is marked missing.
  using ReferencePairs = std::vector<std::pair<std::string, std::string>>;
  virtual bool UpdateMediaReferences(const std::string& projectName, const ReferencePairs& urlPairs,
                                     const ReferencePairs& signaturePairs) = 0;
  // The same for a project database that is not listed (an import's, under its partial name
  // until it is whole): the file at `databasePath` read as the project `projectName`.
  virtual bool UpdateMediaReferencesAtPath(const std::string& projectName, const std::string& databasePath,
                                           const ReferencePairs& urlPairs, const ReferencePairs& signaturePairs) = 0;
  // -1 for an empty name or one that is not listed.
  virtual int32_t GetTimelineIndexForName(const std::string& name) const = 0;
  // Whether some project's media uses the asset URL (full form).
  virtual bool IsAssetURLUsed(const std::string& url) = 0;
};

// The one manager of the process, made and filled from the "Projects" folder on the first call.
std::shared_ptr<ITimelineManager> GetTimelineManager();

// The longest name, in bytes, that a project may be given (made, renamed, copied, imported): its
// database and the journal beside it must fit the projects folder's limit on a name.
size_t LongestProjectName();

}  // namespace TimelineModel
