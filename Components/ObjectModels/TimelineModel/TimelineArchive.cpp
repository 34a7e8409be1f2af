// The project database's life cycle, undo units and reference fix-ups. Until the database itself
// is built, the archive keeps its name and path and answers as a project without stored history.
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"

#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"

namespace TimelineModel {

TimelineArchive::TimelineArchive(ITimeline* timeline, std::string name, std::string path)
    : timeline_(timeline), name_(std::move(name)), path_(std::move(path)) {}

TimelineArchive::~TimelineArchive() { Close(); }

void TimelineArchive::Open(int32_t openMode) { open_ = true; }

void TimelineArchive::Close() {}

bool TimelineArchive::IsAssetURLUsed(const std::string& url) const { return false; }

Timecode TimelineArchive::GetTimecode() const { return timeline_ ? timeline_->GetTimecode() : kDefaultTimecode; }

bool TimelineArchive::BeginTransaction(const std::string& name, Time time, int32_t clipID) { return true; }

bool TimelineArchive::CommitTransaction(Time time, int32_t clipID) { return true; }

bool TimelineArchive::RollbackTransaction() { return true; }

bool TimelineArchive::CanUndo() const { return false; }

bool TimelineArchive::CanRedo() const { return false; }

int32_t TimelineArchive::GetUndoCount() const { return 0; }

int32_t TimelineArchive::GetRedoCount() const { return 0; }

bool TimelineArchive::Undo(Time& time, int32_t& clipID) { return false; }

bool TimelineArchive::Redo(Time& time, int32_t& clipID) { return false; }

void TimelineArchive::ClearHistory() {}

void TimelineArchive::RenameProject(const std::string& newName) { Close(); }

void TimelineArchive::SetNameAndPath(const std::string& name, const std::string& path) {
  name_ = name;
  path_ = path;
  Open(0);
}

void TimelineArchive::FixDuplicatedProject(const std::string& oldName, const std::string& newName) {
  Close();
  Open(0);
}

void TimelineArchive::UpdateMediaReferences(const std::string& urlPairs, const std::string& signaturePairs) {
  Close();
  Open(0);
}

void TimelineArchive::UpdateTimelineDuration() {
  if (auto* timeline = dynamic_cast<Timeline*>(timeline_)) timeline->UpdateDuration();
}

}  // namespace TimelineModel
