// Helpers of the track editing tests: a project with its tracks, assets and clips made to measure,
// a one-line layout of a track, the invariant check of a project and a runner of scenario tables.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "Components/ObjectModels/SQLite/Database.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "TimelineFixture.h"

namespace TimelineTest {

using LibraryModel::atAudio;
using LibraryModel::atPhoto;
using LibraryModel::atVideo;
using LibraryModel::atVTransition;

inline bool IsTransitionClip(const IClip& clip) { return clip.GetAssetType() == atVTransition; }

// "A@0+600[1200+600]": title, start and duration, then media 0's in-point and duration. "<" before
// the title marks an incoming transition, ">" after the clip an outgoing one, "*2" a speed.
inline std::string Layout(const ITrack& track) {
  std::ostringstream out;
  for (int32_t i = 0; i < track.GetClipCount(); ++i) {
    const std::shared_ptr<IClip> clip = track.GetClip(i);
    if (i > 0) out << " ";
    if (clip->HasTransitionIn()) out << "<";
    out << clip->GetAssetTitle() << "@" << clip->GetStartTime().value << "+" << clip->GetDuration().value;
    if (const std::shared_ptr<IMedia> media = clip->GetMedia(0)) {
      out << "[" << media->GetStartTime().value << "+" << media->GetDuration().value << "]";
    }
    if (clip->GetSpeed() != 1.0) out << "*" << clip->GetSpeed();
    if (clip->HasTransitionOut()) out << ">";
  }
  return out.str();
}

// Everything of the project that an undo must give back: per track its clips with their ids and
// every media with all stored fields.
inline std::string ModelText(const ITimeline& timeline) {
  std::ostringstream out;
  for (int32_t t = 0; t < timeline.GetTrackCount(); ++t) {
    const std::shared_ptr<ITrack> track = timeline.GetTrack(t);
    out << "track " << t << " type " << track->GetTrackType() << "\n";
    for (int32_t c = 0; c < track->GetClipCount(); ++c) {
      const std::shared_ptr<IClip> clip = track->GetClip(c);
      out << "  clip " << clip->GetClipID() << " " << clip->GetAssetURL() << " " << clip->GetStartTime().value << "+"
          << clip->GetDuration().value << " speed " << clip->GetSpeed() << "\n";
      for (int32_t m = 0; m < clip->GetMediaCount(); ++m) {
        const std::shared_ptr<IMedia> media = clip->GetMedia(m);
        out << "    media " << media->GetMediaID() << " #" << media->GetMediaIndex() << " "
            << (media->GetAsset() ? media->GetAsset()->GetURL() : "-") << " " << media->GetStartTime().value << "+"
            << media->GetDuration().value << " fit " << media->GetFitMode() << " volume " << media->GetVolume()
            << " fades " << media->GetFadeInDuration().value << "/" << media->GetFadeOutDuration().value << " speed "
            << media->GetSpeed() << " rotation " << media->GetRotation() << " rendered '" << media->GetRenderedURL()
            << "'\n";
      }
    }
  }
  return out.str();
}

// The stored clip and media rows, by id, in the words of RowsOfModel.
inline std::string StoredRows(const std::string& path) {
  SQLite::Database file;
  if (!file.Open(path, SQLite::OpenMode::ReadOnly)) return "no file";
  std::ostringstream out;
  SQLite::Statement clips =
      file.Prepare("SELECT clipid, trackid, assetUrl, startTime, duration, speed FROM Clips ORDER BY clipid;");
  while (clips.Step() == SQLite::StepResult::Row) {
    out << "clip " << clips.ColumnInt(0) << " track " << clips.ColumnInt(1) << " " << clips.ColumnText(2) << " "
        << clips.ColumnInt64(3) << "+" << clips.ColumnInt64(4) << " speed " << clips.ColumnDouble(5) << "\n";
  }
  SQLite::Statement media = file.Prepare(
      "SELECT mediaid, clipid, mediaIndex, assetUrl, renderedUrl, startTime, duration, fitMode, volume, placeHolder, "
      "fadeInDuration, fadeOutDuration, speed, rotation FROM Media ORDER BY mediaid;");
  while (media.Step() == SQLite::StepResult::Row) {
    out << "media " << media.ColumnInt(0) << " clip " << media.ColumnInt(1) << " #" << media.ColumnInt(2) << " "
        << media.ColumnText(3) << " '" << media.ColumnText(4) << "' " << media.ColumnInt64(5) << "+"
        << media.ColumnInt64(6) << " fit " << media.ColumnInt(7) << " volume " << media.ColumnDouble(8) << " place "
        << media.ColumnInt(9) << " fades " << media.ColumnInt64(10) << "/" << media.ColumnInt64(11) << " speed "
        << media.ColumnDouble(12) << " rotation " << media.ColumnInt(13) << "\n";
  }
  return out.str();
}

// The rows the model's clips and media should have, in the same words and order.
inline std::string RowsOfModel(const ITimeline& timeline) {
  std::map<int32_t, std::string> clipRows;
  std::map<int32_t, std::string> mediaRows;
  for (int32_t t = 0; t < timeline.GetTrackCount(); ++t) {
    const std::shared_ptr<ITrack> track = timeline.GetTrack(t);
    const int32_t trackID = std::static_pointer_cast<Track>(track)->GetTrackID();
    for (int32_t c = 0; c < track->GetClipCount(); ++c) {
      const std::shared_ptr<IClip> clip = track->GetClip(c);
      std::ostringstream row;
      row << "clip " << clip->GetClipID() << " track " << trackID << " " << PI_Paths_FullToTokenURL(clip->GetAssetURL())
          << " " << clip->GetStartTime().value << "+" << clip->GetDuration().value << " speed " << clip->GetSpeed()
          << "\n";
      clipRows[clip->GetClipID()] += row.str();
      for (int32_t m = 0; m < clip->GetMediaCount(); ++m) {
        const std::shared_ptr<IMedia> media = clip->GetMedia(m);
        std::ostringstream line;
        line << "media " << media->GetMediaID() << " clip " << clip->GetClipID() << " #" << media->GetMediaIndex() << " "
             << PI_Paths_FullToTokenURL(media->GetAsset()->GetURL()) << " '"
             << PI_Paths_FullToTokenURL(media->GetRenderedURL()) << "' " << media->GetStartTime().value << "+"
             << media->GetDuration().value << " fit " << media->GetFitMode() << " volume " << media->GetVolume()
             << " place " << media->IsPlaceholder() << " fades " << media->GetFadeInDuration().value << "/"
             << media->GetFadeOutDuration().value << " speed " << media->GetSpeed() << " rotation "
             << media->GetRotation() << "\n";
        mediaRows[media->GetMediaID()] += line.str();
      }
    }
  }
  std::string text;
  for (const auto& [id, row] : clipRows) text += row;
  for (const auto& [id, row] : mediaRows) text += row;
  return text;
}

// Empty when the project's database holds exactly the rows of its model (or has no file yet).
inline std::string RowProblems(const ITimeline& timeline) {
  if (!std::filesystem::exists(timeline.GetPath())) return "";
  const std::string stored = StoredRows(timeline.GetPath());
  const std::string model = RowsOfModel(timeline);
  return stored == model ? "" : "stored rows:\n" + stored + "model rows:\n" + model;
}

// What must hold after every edit: clips in order on the frame step, contiguous from 0 on video
// tracks and without overlaps on audio tracks, every transition between two other clips, and every
// media's in and out points within its source. Empty when all holds.
inline std::string Invariants(const ITimeline& timeline) {
  std::ostringstream problems;
  const Timecode mode = timeline.GetTimecode();
  const int32_t step = Time::GetTimeStep(mode);
  for (int32_t t = 0; t < timeline.GetTrackCount(); ++t) {
    const std::shared_ptr<ITrack> track = timeline.GetTrack(t);
    int64_t end = 0;
    const int32_t count = track->GetClipCount();
    for (int32_t i = 0; i < count; ++i) {
      const std::shared_ptr<IClip> clip = track->GetClip(i);
      const std::string where = "track " + std::to_string(t) + " clip " + std::to_string(i) + ": ";
      const int64_t start = clip->GetStartTime().value;
      const int64_t duration = clip->GetDuration().value;
      if (duration <= 0) problems << where << "no length\n";
      if (start % step != 0 || duration % step != 0) problems << where << "off the frame step\n";
      if (!track->IsAudioTrack() && start != end) problems << where << "starts at " << start << ", not " << end << "\n";
      if (track->IsAudioTrack() && (start < end || start < 0)) problems << where << "overlaps\n";
      end = start + duration;
      if (IsTransitionClip(*clip)) {
        const bool between = i > 0 && i + 1 < count && !IsTransitionClip(*track->GetClip(i - 1)) &&
                             !IsTransitionClip(*track->GetClip(i + 1));
        if (!between) problems << where << "a transition not between two clips\n";
        continue;
      }
      const std::shared_ptr<IMedia> media = clip->GetMedia(0);
      if (!media) {
        problems << where << "no media\n";
        continue;
      }
      const int64_t in = media->GetStartTime().value;
      if (in < 0) problems << where << "in-point " << in << " before the source\n";
      if (media->GetDuration().value <= 0 || media->GetDuration().value > duration) {
        problems << where << "media length " << media->GetDuration().value << " for a clip of " << duration << "\n";
      }
      if (media->HasInfiniteDuration()) continue;
      // Within half a frame: a change of frame rate rounds lengths to the new frame.
      const int64_t end = Time::Rescale(media->GetMaxDuration(), Time::GetTimeScale(mode)).value;
      const int64_t out = media->GetSpeed() == 0
                              ? in + step
                              : in + Time::Multiply(media->GetDuration(), mode, media->GetSpeed()).value;
      if (2 * (out - end) >= step) problems << where << "out-point " << out << " after the source's end " << end << "\n";
    }
  }
  return problems.str();
}

class EditingTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    library->blankVideo = Known(MakeAsset(atVideo, "file:///Bundle/BlankVideo.mov", 4.0, "BlankVideo.mov"));
    std::filesystem::create_directories(PI_Paths_GetDocumentsPath() + "/Projects");
  }

  // A new project (with the default tracks) that the helpers below work on.
  Timeline& NewProject(Timecode mode = tc30) {
    const std::string name = "Trip " + std::to_string(++projects_);
    project = std::make_shared<Timeline>(name, PI_Paths_GetDocumentsPath() + "/Projects/" + name, mode, 2);
    return *project;
  }
  Track& Primary() { return *std::static_pointer_cast<Track>(project->GetTrackOfType(ttPrimaryVideo, 0)); }
  Track& Music() { return *std::static_pointer_cast<Track>(project->GetTrackOfType(ttBackgroundAudio, 0)); }

  static Time At(int64_t ticks) { return Time(ticks, 600); }

  // Sources of the given length (10 s unless said), named by their title and kept by the library,
  // where the undo journal finds them again.
  std::shared_ptr<IAsset> Known(std::shared_ptr<IAsset> asset) {
    library->Add(asset);
    return asset;
  }
  std::shared_ptr<IAsset> VideoSource(const std::string& title, double seconds = 10.0) {
    return Known(MakeAsset(atVideo, "file:///Media/" + title + ".mov", seconds, title));
  }
  std::shared_ptr<IAsset> PhotoSource(const std::string& title, double seconds = 3.0) {
    return Known(MakeAsset(atPhoto, "file:///Media/" + title + ".jpg", seconds, title));
  }
  std::shared_ptr<IAsset> AudioSource(const std::string& title, double seconds = 10.0) {
    return Known(MakeAsset(atAudio, "file:///Media/" + title + ".m4a", seconds, title));
  }
  // A transition showing each neighbour's source for half its length beyond the cut.
  std::shared_ptr<IAsset> TransitionAsset(const std::string& title, double seconds = 1.0, double share = 0.5) {
    std::shared_ptr<IAsset> asset = MakeAsset(atVTransition, "file:///Bundle/" + title + ".mov", seconds, title);
    asset->SetInput(0, false, "a", "", 0.0, share);
    asset->SetInput(1, false, "b", "", 0.0, share);
    return Known(asset);
  }

  // A clip of the track for the asset, with its length and media in-point.
  std::shared_ptr<IClip> Make(Track& track, const std::shared_ptr<IAsset>& asset, int64_t duration, int64_t in = 0) {
    std::shared_ptr<IClip> clip = track.CreateClipWithDuration(asset, At(duration));
    if (std::shared_ptr<IMedia> media = clip->GetMedia(0)) media->SetStartTime(At(in));
    return clip;
  }
  std::shared_ptr<IClip> Video(const std::string& title, int64_t duration, int64_t in = 0) {
    return Make(Primary(), VideoSource(title), duration, in);
  }
  std::shared_ptr<IClip> Transition(const std::string& title = "T", double seconds = 1.0) {
    return Primary().CreateClip(TransitionAsset(title, seconds));
  }
  // Appends on the primary track; the clip is returned.
  std::shared_ptr<IClip> Append(std::shared_ptr<IClip> clip) {
    Primary().InsertClip(clip, nullptr);
    return clip;
  }
  // Placed as the database load places clips: no time check, no normalisation; its rows written.
  std::shared_ptr<IClip> Place(Track& track, const std::shared_ptr<IAsset>& asset, int64_t start, int64_t duration,
                               int64_t in = 0) {
    std::shared_ptr<IClip> clip = Make(track, asset, duration, in);
    std::static_pointer_cast<Clip>(clip)->SetStartTime(At(start));
    track.AppendLoadedClip(clip);
    if (std::shared_ptr<TimelineArchive> database = track.GetArchive().lock()) {
      database->InsertClip(*std::static_pointer_cast<Clip>(clip), track);
    }
    return clip;
  }

  // The result of an edit, then the layout of the track it edited.
  static std::string Done(bool result, const ITrack& track) { return std::to_string(result) + " " + Layout(track); }
  // The track after a normalisation pass over all its clips.
  static std::string Normalised(Track& track) {
    track.UpdateTimesForAllClips(At(0), false);
    return Layout(track);
  }
  // The clip, its source running at the speed.
  static std::shared_ptr<IClip> AtSpeed(std::shared_ptr<IClip> clip, double speed) {
    clip->GetMedia(0)->SetSpeed(speed);
    std::static_pointer_cast<Clip>(clip)->SetSpeed(speed);
    return clip;
  }

  // One worked example: the project is made by build, then act runs as one undo unit and gives
  // the text to compare (usually the layout of the track it edited).
  struct Scenario {
    const char* what;
    std::function<void()> build;
    std::function<std::string()> act;
    std::string want;
  };
  void RunScenarios(std::initializer_list<Scenario> scenarios) {
    for (const Scenario& scenario : scenarios) {
      SCOPED_TRACE(scenario.what);
      NewProject();
      scenario.build();  // may leave the track broken on purpose, for the normalisation to mend
      const std::string startModel = ModelText(*project);
      const std::string startRows = StoredRows(project->GetPath());
      const int32_t units = project->GetUndoCount();
      project->BeginTransaction(scenario.what, Time(), nullptr);
      const std::string result = scenario.act();
      project->CommitTransaction(Time(), nullptr);
      EXPECT_EQ(result, scenario.want) << scenario.what;
      EXPECT_EQ(Invariants(*project), "") << scenario.what;
      EXPECT_EQ(RowProblems(*project), "") << scenario.what;
      if (project->GetUndoCount() == units) continue;  // nothing was written

      // Undo gives back the rows and the model of the start, redo those of the end.
      const std::string endModel = ModelText(*project);
      const std::string endRows = StoredRows(project->GetPath());
      Time time;
      std::shared_ptr<IClip> clip;
      ASSERT_TRUE(project->Undo(time, clip)) << scenario.what;
      EXPECT_EQ(ModelText(*project), startModel) << "undo: " << scenario.what;
      EXPECT_EQ(StoredRows(project->GetPath()), startRows) << "undo: " << scenario.what;
      ASSERT_TRUE(project->Redo(time, clip)) << scenario.what;
      EXPECT_EQ(ModelText(*project), endModel) << "redo: " << scenario.what;
      EXPECT_EQ(StoredRows(project->GetPath()), endRows) << "redo: " << scenario.what;
      EXPECT_EQ(Invariants(*project), "") << "redo: " << scenario.what;
    }
  }

  std::shared_ptr<Timeline> project;

 private:
  int projects_ = 0;
};

}  // namespace TimelineTest
