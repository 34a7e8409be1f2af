// The output presets and the size checks as plain functions: filling the settings, the movie
// and project estimates, the upload limit, the step-down loop and the warnings it leads to.
#include <gtest/gtest.h>

#include "App/Export/ExportOutputPresets.h"
#include "App/Export/ExportSizeChecks.h"
#include "Host/Foundation/Locale.h"
#include "Host/Foundation/Localization.h"

namespace ExportTest {
namespace {

using namespace Export;
using RenderModel::OutputSettings;

// Builds the choices of an export sheet as FillOutputSettings reads them. The audio rate defaults
// to 44100, so tests that look at sizes name just a resolution and a compression.
ExportMetaDictionary Presets(const std::string& resolution, const std::string& compression,
                             const std::string& framerate = {}, const std::string& audio = "44100") {
  ExportMetaDictionary d;
  d.setString(ExportMetaResolutionPreset, resolution);
  d.setString(ExportMetaCompressionPreset, compression);
  // An empty frame rate leaves the key out instead of storing an empty string, so the filling
  // falls back to the mode passed in by the caller.
  if (!framerate.empty()) d.setString(ExportMetaFramerate, framerate);
  d.setString(ExportMetaAudioRate, audio);
  return d;
}

// Each row starts from a fresh record with known odd values, so a field that the filling skipped
// shows up as 1, 3, 4 or 5 rather than as a plausible preset value.
TEST(OutputPresets, FillingTakesEachTableRowAndLeavesUnknownNamesAlone) {
  struct Case {
    std::string resolution, compression, framerate, audio;
    int width, height, profile, multiplier, keyInterval;
    float rate;
    // Scale divided by step is the frame rate: 600 / 25 is 24 fps, 600 / 12 is 50 fps, 5994 / 100
    // is 59.94 fps and 2997 / 125 is 23.976 fps. Both stay whole numbers, so the fractional rates
    // are exact.
    int step, scale;
  };
  const Case cases[] = {
      {"LOW", "COMPLOW", "0", "16000", 854, 480, 7, 2, 30, 16000, 25, 600},
      {"MEDIUM", "COMPMEDIUM", "1", "22050", 960, 540, 10, 6, 15, 22050, 24, 600},
      {"HIGH", "COMPHIGH", "5", "48000", 1280, 720, 10, 10, 10, 48000, 10, 600},
      // Still filled where the oldest phones are not offered it.
      {"HD1080", "COMPHIGH", "8", "44100", 1920, 1080, 10, 10, 10, 44100, 100, 5994},
      {"HD1080", "COMPLOW", "6", "32000", 1920, 1080, 7, 2, 30, 32000, 125, 2997},
      // Names no table knows keep what was there (the record below starts at 1 x 1, profile 3).
      {"HUGE", "COMPNONE", "3", "44100", 1, 1, 3, 4, 5, 44100, 20, 600},
      // No frame rate chosen: the project's own mode (here 4, 50 fps).
      {"LOW", "COMPLOW", "", "44100", 854, 480, 7, 2, 30, 44100, 12, 600},
  };
  for (const Case& c : cases) {
    OutputSettings settings;
    settings.resolutionSettings = {1, 1};
    // The closing 3, 4 and 5 are the profile, multiplier and key interval that the HUGE / COMPNONE
    // row expects to find untouched.
    settings.compressionSettings = {0, 1, 3, 4, 5};
    // The project's mode is tc50 in every row, yet a chosen rate wins over it: mode "0" gives step
    // 25, and step 12 comes out just where the row leaves the rate empty.
    FillOutputSettings(settings, Presets(c.resolution, c.compression, c.framerate, c.audio), TimelineModel::tc50);
    const std::string what = c.resolution + " " + c.compression + " " + c.framerate;
    EXPECT_EQ(settings.resolutionSettings.pixelWidth, c.width) << what;
    EXPECT_EQ(settings.resolutionSettings.pixelHeight, c.height) << what;
    EXPECT_EQ(settings.compressionSettings.fileType, 1) << what << ": every preset writes MPEG-4";
    EXPECT_EQ(settings.compressionSettings.h264ProfileType, c.profile) << what;
    EXPECT_EQ(settings.compressionSettings.bitRateMultiplier, c.multiplier) << what;
    EXPECT_EQ(settings.compressionSettings.keyInterval, c.keyInterval) << what;
    EXPECT_EQ(settings.audioSettings.audioSampleRate, c.rate) << what;
    EXPECT_EQ(settings.timeStep, c.step) << what;
    EXPECT_EQ(settings.timeScale, c.scale) << what;
  }
}

// The value strings are what ends up in the dictionary, so they must be names and modes that the
// filling understands. The display strings run parallel to them by position.
TEST(OutputPresets, ChoiceListsOfferNoHD1080OnTheOldestPhonesAndNoFrameRateMode2) {
  EXPECT_EQ(ResolutionChoices(false).valueStrings, (std::vector<std::string>{"LOW", "MEDIUM", "HIGH", "HD1080"}));
  EXPECT_EQ(ResolutionChoices(true).valueStrings, (std::vector<std::string>{"LOW", "MEDIUM", "HIGH"}));
  // The display list has to shrink together with the values, or a position in one would no longer
  // match the other.
  EXPECT_EQ(ResolutionChoices(true).displayStrings.size(), 3u);
  const ChoiceList rates = FramerateChoices();
  EXPECT_EQ(rates.valueStrings, (std::vector<std::string>{"0", "1", "3", "4", "5", "6", "7", "8"}));
  // First and last entry pin the pairing of the two lists: "0" shows as 24 fps and "8" as 59.94
  // fps, the same rates that the filling gives for these modes.
  EXPECT_EQ(rates.displayStrings.front(), "24 fps");
  EXPECT_EQ(rates.displayStrings.back(), "59.94 fps");
  EXPECT_EQ(FormatChoices().valueStrings, (std::vector<std::string>{"aefTWiOS", "aefTW16"}));
  EXPECT_EQ(AudiorateChoices().valueStrings, (std::vector<std::string>{"16000", "22050", "32000", "44100", "48000"}));
}

// For the first row, COMPHIGH has multiplier 10, so 10 x 60 x 1920 x 1080 / 10 gives 124416000
// bytes. The multiplier and the pixels come from the filled settings, which ties this test to the
// preset tables as well.
TEST(SizeEstimates, AMovieIsMultiplierTimesSecondsTimesPixelsOverTen) {
  struct Case {
    std::string resolution, compression;
    double seconds;
    int64_t bytes;
  };
  const Case cases[] = {
      {"HD1080", "COMPHIGH", 60, 124416000},
      {"HD1080", "COMPMEDIUM", 60, 74649600},
      {"LOW", "COMPLOW", 60, 4919040},
      {"HIGH", "COMPMEDIUM", 0, 0},
      {"MEDIUM", "COMPLOW", 0.5, 51840},  // 2 x 0.5 x 960 x 540 / 10
      {"LOW", "COMPLOW", 1.0 / 3, 27327}, // 27327.99... in doubles, truncated toward zero
  };
  for (const Case& c : cases) {
    OutputSettings settings;
    // The frame rate has no part in the formula, so any project mode would give the same sizes
    // here.
    FillOutputSettings(settings, Presets(c.resolution, c.compression), TimelineModel::tc30);
    EXPECT_EQ(MovieSizeEstimate(settings, c.seconds), c.bytes) << c.resolution << " " << c.compression << " " << c.seconds;
  }
}

// The media list holds one entry per use, so a file placed several times comes in several times
// and must be added once.
TEST(SizeEstimates, AProjectCountsEachFileOnceByItsKind) {
  using LibraryModel::atAudio;
  using LibraryModel::atPhoto;
  using LibraryModel::atTitle;
  using LibraryModel::atVideo;
  // The last two values are seconds and bits per second: 8000000 / 8 x 10 gives the 10000000 bytes
  // expected below.
  const ProjectMediaFacts video{"file:///v.mov", atVideo, false, 10, 8000000};  // 10 s at 1 MB/s
  // With no duration and no rate the photo still counts 622080 bytes, so its share depends on its
  // kind and not on these two values.
  const ProjectMediaFacts photo{"file:///p.jpg", atPhoto, false, 0, 0};
  // Duration and rate are filled in on purpose: counted as an ordinary video, this would add
  // 30000000 bytes, so a zero shows that the blank flag was respected.
  const ProjectMediaFacts blank{"?{app}/BlankVideo.mov", atVideo, true, 30, 8000000};
  // The order of rounding matters: 16000 x 2.5 gives 40000, while dividing without truncation
  // would give 40002.
  const ProjectMediaFacts song{"file:///s.m4a", atAudio, false, 2.5, 128007};  // 128007 / 8 truncates to 16000
  const ProjectMediaFacts title{"?{app}/Titles/t.ixl", atTitle, false, 4, 1000};
  struct Case {
    const char* what;
    std::vector<ProjectMediaFacts> media;
    int64_t bytes;
  };
  const Case cases[] = {
      {"nothing", {}, 0},
      {"a video used thrice counts once", {video, video, video}, 10000000},
      {"a photo", {photo}, 622080},
      {"two uses of a photo", {photo, photo}, 622080},
      {"the blank video counts nothing", {blank, blank}, 0},
      {"audio: seconds times rate / 8 (whole bytes per second)", {song}, 40000},
      {"titles and other kinds count nothing", {title}, 0},
      {"all of them", {video, photo, blank, song, title, video, photo}, 10000000 + 622080 + 40000},
  };
  for (const Case& c : cases) EXPECT_EQ(ProjectSizeEstimate(c.media), c.bytes) << c.what;
}

// The limit is the smaller of the file maximum and the quota that is left, where a maximum of 0
// means that none is known. With 1000 allowed and 200 used, 800 are left: a maximum of 100 wins
// over that, a maximum of 1000 does not.
TEST(SizeEstimates, TheUploadLimitFromFileMaximumAndQuota) {
  struct Case {
    uint64_t maximum, allowed, used;
    int64_t limit;  // below 1: none
    const char* what;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "nothing known: no limit"},
      {0, 1000, 1000, 0, "no maximum and a full quota: no limit"},
      {0, 1000, 200, 800, "no maximum: what is left"},
      {0, 100, 200, -100, "no maximum and over the quota: no limit"},
      {100, 0, 0, 100, "a maximum and equal allowed and used: the maximum"},
      {100, 1000, 200, 100, "the maximum is the smaller"},
      {1000, 1000, 200, 800, "what is left is the smaller"},
      {100, 100, 200, 100, "over the quota counts as more than the maximum"},
  };
  for (const Case& c : cases) {
    // The fourth value is the longest duration, which plays no part in a size limit.
    DestinationLimits limits{c.maximum, c.allowed, c.used, 0};
    EXPECT_EQ(UploadLimit(limits), c.limit) << c.what;
  }
  EXPECT_EQ(UploadLimit(DestinationLimits::ofUser(nullptr)), 0) << "a provider without a user has no limit";
}

// For 60 seconds and a limit of 7000000 the loop goes from 124416000 (HD1080 COMPHIGH) over
// 74649600 (COMPMEDIUM), 24883200 (COMPLOW) and 11059200 (HIGH) to 6220800 (MEDIUM), which fits.
// One more step would reach LOW with 4919040, the smallest movie there is, so a limit of 1000000
// ends at the bottom.
TEST(SizeChecks, StepDownsUntilTheMovieFits) {
  struct Case {
    const char* what;
    std::string resolution, compression;
    int64_t limit;
    std::optional<uint64_t> freeSpace;
    std::string endResolution, endCompression;
    bool adjusted, atBottom;
    std::string alertKey;  // empty: the duration check is next
    int tag;
  };
  // 2 to the power of 40 bytes lies far above the largest estimate of 124416000, so in these rows
  // the upload limit alone decides.
  const uint64_t plenty = uint64_t(1) << 40;
  const Case cases[] = {
      {"fits as chosen", "HD1080", "COMPHIGH", 0, plenty, "HD1080", "COMPHIGH", false, false, "", 0},
      {"over the file maximum: one step to COMPMEDIUM", "HD1080", "COMPHIGH", 100000000, plenty, "HD1080", "COMPMEDIUM",
       true, false, "ADJUSTEDSETTINGS", 1},
      {"compression first, then resolution", "HD1080", "COMPHIGH", 7000000, plenty, "MEDIUM", "COMPLOW", true, false,
       "ADJUSTEDSETTINGS", 1},
      {"too big even at the bottom", "HD1080", "COMPHIGH", 1000000, plenty, "LOW", "COMPLOW", true, true, "CANTFIT", 0},
      {"too big for the device", "HIGH", "COMPMEDIUM", 0, 1000, "LOW", "COMPLOW", true, true, "SHARE_DEVICESPACE", 0},
      {"unknown free space is no device limit", "HD1080", "COMPHIGH", 0, std::nullopt, "HD1080", "COMPHIGH", false, false,
       "", 0},
      {"names no table knows give no size to step", "HUGE", "COMPLOW", 1000, plenty, "HUGE", "COMPLOW", false, false, "", 0},
  };
  for (const Case& c : cases) {
    // StepDownPresets changes the dictionary in place, and the checks below read the final choice
    // from it; each row therefore needs its own.
    ExportMetaDictionary d = Presets(c.resolution, c.compression);
    int rounds = 0;
    const StepDownOutcome outcome = StepDownPresets(
        d,
        [&](const ExportMetaDictionary& now) {
          // The callback runs once per estimate, so this counts the first try as well as each
          // step.
          ++rounds;
          OutputSettings settings;
          FillOutputSettings(settings, now, TimelineModel::tc30);
          return MovieSizeEstimate(settings, 60);
        },
        c.limit, DeviceRoom{c.freeSpace});
    EXPECT_EQ(d.stringForKey(ExportMetaResolutionPreset), c.endResolution) << c.what;
    EXPECT_EQ(d.stringForKey(ExportMetaCompressionPreset), c.endCompression) << c.what;
    EXPECT_EQ(outcome.adjusted, c.adjusted) << c.what;
    EXPECT_EQ(outcome.atBottom, c.atBottom) << c.what;
    // Two steps in compression and three in resolution make five; with the estimate of the
    // unchanged choice that is six calls. A loop that failed to stop at the bottom would break
    // this bound.
    EXPECT_LE(rounds, 6) << c.what << ": at most five steps";
    // The alert gets the same limit and room as the loop, since the outcome alone does not say
    // whether the upload or the device was too small.
    const auto alert = StepDownAlert(outcome, "YouTube", c.limit, DeviceRoom{c.freeSpace});
    EXPECT_EQ(alert ? alert->messageKey : std::string(), c.alertKey) << c.what;
    if (alert) {
      EXPECT_EQ(alert->tag, c.tag) << c.what;
    }
  }
}

TEST(SizeChecks, WarningsCarryTheirTagsAndArguments) {
  using Foundation::ByteCountString;
  const DestinationLimits none{};
  // 5000 allowed and 4500 used leave 500, less than the file maximum of 1000. An estimate of 1001
  // breaks both limits and must name the file maximum; 20000 breaks the free space too, and then
  // the device comes first.
  const DestinationLimits tight{1000, 5000, 4500, 0};
  struct Case {
    const char* what;
    int64_t estimate;
    DestinationLimits limits;
    std::optional<uint64_t> freeSpace;
    std::string key;
    // The order of the arguments belongs to each message: the device's text takes destination,
    // needed and free, the file maximum's text takes the limit before the destination.
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"fits", 400, tight, 10000, "", {}},
      {"the device first, naming the destination too", 20000, tight, 10000, "SHARE_DEVICESPACE",
       {"Box", ByteCountString(20000), ByteCountString(10000)}},
      {"over the file maximum", 1001, tight, 10000, "UPLOAD_PROJECT_FILETOOBIG", {ByteCountString(1000), "Box"}},
      {"over what is left of the quota", 600, DestinationLimits{0, 5000, 4500, 0}, 10000,
       "UPLOAD_PROJECT_FILEEXCEEDSQUOTA", {"Box", "Box", ByteCountString(500)}},
      {"unknown free space is no device limit", 20000, none, std::nullopt, "", {}},
      {"equal to the free space fits", 10000, none, 10000, "", {}},
  };
  for (const Case& c : cases) {
    const auto alert = SizeErrorAlert(c.estimate, c.limits, DeviceRoom{c.freeSpace}, "Box");
    EXPECT_EQ(alert ? alert->messageKey : std::string(), c.key) << c.what;
    if (!alert) continue;
    EXPECT_EQ(alert->titleKey, "WARNING") << c.what;
    EXPECT_EQ(alert->tag, 2) << c.what;
    EXPECT_EQ(alert->argumentTexts(), c.arguments) << c.what;
  }
  // Both checks fill the device's text alike, as the bundle's text reads it.
  const StepDownOutcome big{20000, true, true};
  const auto movie = StepDownAlert(big, "Box", 0, DeviceRoom{10000});
  const auto project = SizeErrorAlert(20000, none, DeviceRoom{10000}, "Box");
  // Stops the test here if either warning is absent, because the lines below dereference both.
  ASSERT_TRUE(movie && project);
  EXPECT_EQ(movie->argumentTexts(), project->argumentTexts());
  EXPECT_EQ(movie->formatMessage(Foundation::LocalizedString("SHARE_DEVICESPACE")),
            "There is not enough free space on this device to share to Box: 20 KB are needed and 10 KB are free.");
}

// Every file a movie export writes counts on its disk: the movie's temporary copy in Documents
// and, for Photos, the library's copy; on one disk they add up.
TEST(SizeChecks, EveryFileOfAMovieExportCountsOnItsDisk) {
  using Foundation::ByteCountString;
  const std::string documents = "/home/u/Documents", photos = "/home/u/Pictures";
  constexpr int64_t kMovie = 1000;
  struct Case {
    const char* what;
    std::string provider;
    // Equal numbers mean that both folders lie on one disk, so their copies add up; an empty value
    // stands for a folder whose disk could not be found out.
    std::optional<uint64_t> documentsDisk, photosDisk;
    std::optional<uint64_t> documentsFree, photosFree;
    bool fits;
    int copies;          // on the disk the check names
    std::string folder;  // that disk's folder
  };
  const Case cases[] = {
      {"an upload: its temporary copy", "Youtube", 1, 1, 1500, 1500, true, 1, documents},
      {"another program's file, which stays", "Other App", 1, 1, 1000, 1000, true, 1, documents},
      {"Photos on the same disk: two copies", "file", 1, 1, 1500, 1500, false, 2, documents},
      {"two copies that just fit", "file", 1, 1, 2000, 2000, true, 2, documents},
      {"Photos on a disk of its own with room", "file", 1, 2, 1500, 1200, true, 1, photos},
      {"Photos on a disk of its own without room", "file", 1, 2, 1500, 900, false, 1, photos},
      {"a library folder that cannot be looked at", "file", 1, std::nullopt, 1500, std::nullopt, true, 1, documents},
      {"unknown free space is no device limit", "file", 1, 1, std::nullopt, std::nullopt, true, 2, documents},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ExportFolder> folders;
    // The disks and free space come from the row instead of the file system, so the outcome does
    // not depend on the machine that runs the test.
    for (const std::string& folder : MovieExportFolders(c.provider, documents, photos)) {
      const bool inDocuments = folder == documents;
      folders.push_back(
          {folder, inDocuments ? c.documentsDisk : c.photosDisk, inDocuments ? c.documentsFree : c.photosFree});
    }
    EXPECT_EQ(folders.size(), c.provider == "file" ? 2u : 1u);
    // The room describes one disk, the one that is tightest after its copies. With 1500 free for
    // Documents and 1200 for Photos on separate disks, 500 and 200 would remain, so Photos is
    // named.
    const DeviceRoom room = RoomForFiles(folders);
    EXPECT_EQ(room.copies, c.copies);
    EXPECT_EQ(room.folder, c.folder);
    // The upload limit of 0 means none, which leaves the room to decide. Two copies need 2000
    // bytes: 1500 free is too little, exactly 2000 is enough.
    EXPECT_EQ(EstimateFits(kMovie, 0, room), c.fits);
    const auto alert = SizeErrorAlert(kMovie, DestinationLimits{}, room, "Photos");
    EXPECT_EQ(alert.has_value(), !c.fits);
    if (alert) {
      // The warning names the need of the whole disk, not of one file: for two copies on a disk
      // with 1500 free it says 2000 are needed.
      EXPECT_EQ(alert->argumentTexts(), (std::vector<std::string>{"Photos", ByteCountString(kMovie * c.copies),
                                                                  ByteCountString(*room.freeSpace)}));
    }
  }
}

// The duration must exceed the maximum to warn, and a maximum of 0 means that there is none. The
// minutes shown are those of the maximum, not of the movie: 959 / 60 is 15.98 and shows as 15.
TEST(SizeChecks, TheDurationWarning) {
  struct Case {
    const char* what;
    double seconds, maximum;
    std::string provider;
    std::string key;
    std::string minutes;
  };
  const Case cases[] = {
      {"no maximum: never", 100000, 0, "Vimeo", "", ""},
      {"shorter", 600, 900, "Vimeo", "", ""},
      {"equal", 900, 900, "Vimeo", "", ""},
      {"longer", 901, 900, "Vimeo", "UPLOAD_PROJECT_TOOLONG", "15"},
      {"the video service's own text; minutes truncated", 1000, 959, "Youtube", "UPLOAD_PROJECT_TOOLONG_WARN", "15"},
  };
  for (const Case& c : cases) {
    const auto alert = DurationAlert(c.seconds, DestinationLimits{0, 0, 0, c.maximum}, c.provider, "Title");
    EXPECT_EQ(alert ? alert->messageKey : std::string(), c.key) << c.what;
    if (!alert) continue;
    EXPECT_EQ(alert->titleKey, "UPLOAD_PROJECT_TOOLONG_WARN_CAPTION");
    EXPECT_EQ(alert->tag, 3);
    EXPECT_EQ(alert->argumentTexts(), (std::vector<std::string>{"Title", c.minutes})) << c.what;
    // formatMessage fills whichever text it is given, so the plain text also serves to check the
    // row whose own key is the video service's.
    EXPECT_EQ(alert->formatMessage(Foundation::LocalizedString("UPLOAD_PROJECT_TOOLONG")),
              "Title takes movies of up to " + c.minutes + " minutes.");
  }
}

}  // namespace
}  // namespace ExportTest
