// The archive engine and its two formats: the tables, the own format written and read back,
// hostile archives, the media copies and the desktop documents.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>

#include "App/Export/Archive/AEError.h"
#include "App/Export/Archive/ArchiveFiles.h"
#include "App/Export/Archive/ArchiveFormatterTW16.h"
#include "App/Export/Archive/ArchiveFormatterTWiOS.h"
#include "App/Export/Archive/XMLStreamWriter.h"
#include "Components/ObjectModels/SQLite/Database.h"
#include "Components/ObjectModels/SQLite/Statement.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Host/AV/AssetWriter.h"
#include "Host/AV/PresetExport.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Digest.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/PartialFiles.h"
#include "Host/Foundation/StoredNames.h"
#include "Host/Photos/PhotoLibrary.h"
#include "tests/App/Export/Archive/ArchiveFixture.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/FullDisk.h"
#include "tests/Support/MoveSteps.h"
#include "tests/Support/TestHome.h"

namespace ArchiveTest {
namespace {

// Starts at 2 to pass over the byte order mark and keeps the low byte of each unit, so 3C 00
// becomes "<". It serves for searching markup that is plain ASCII; other characters come out
// wrong.
std::string Utf16ToAscii(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += static_cast<char>(bytes[i]);
  return text;
}

// Lowest byte first, whatever the machine's own order: 26 is written as 1A followed by seven
// zeros. WordAt() reads it back.
void PutWord(std::vector<uint8_t>& bytes, uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A chunk is its id, the payload's length and the payload, with no padding, so a payload of 3
// bytes takes 19. The length here is the true one; rows that need a false length write the words
// themselves.
void PutChunk(std::vector<uint8_t>& bytes, uint64_t id, const std::string& payload) {
  PutWord(bytes, id);
  PutWord(bytes, payload.size());
  bytes.insert(bytes.end(), payload.begin(), payload.end());
}

// Runs from the highest byte down, the reverse of PutWord(). Eight bytes must follow the given
// place, which the callers make sure of by checking sizes or by building the archive themselves.
uint64_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

// A short H.264 movie of `frames` pictures.
void WriteMovie(const std::string& path, int frames, AV::FileType type = AV::FileType::QuickTimeMovie) {
  // The assertions in this helper end the helper and not the test that called it, so a movie that
  // could not be made shows up as a failure here and again where the test reads the file.
  fs::create_directories(fs::path(path).parent_path());
  std::unique_ptr<AV::AssetWriter> writer = AV::AssetWriter::Create(path, type);
  ASSERT_TRUE(writer);
  AV::VideoEncoderSettings settings;
  settings.width = 64;
  settings.height = 48;
  ASSERT_TRUE(writer->AddVideoInput(settings));
  ASSERT_TRUE(writer->StartWriting());
  for (int i = 0; i < frames; ++i) {
    AV::VideoFrame frame(64, 48);
    // Each picture is filled with one value, 7 higher than the one before: picture 3 is all 21.
    // Neighbours differ, and the values come round again after 256 pictures.
    std::memset(frame.Data(), (i * 7) & 0xFF, frame.DataSize());
    // 20 units at 600 to the second is a thirtieth of a second per picture, so 15 pictures last
    // half a second and 600 last twenty.
    ASSERT_TRUE(writer->AppendVideoFrame(frame, AV::Time(i * 20, 600)));
  }
  ASSERT_TRUE(writer->FinishWriting());
}

// 16-bit stereo PCM in a WAV file: a second of a saw tooth, or `frames` of noise from `noise`.
std::vector<uint8_t> WaveBytes(uint32_t frames = 44100, uint32_t noise = 0) {
  // Two channels of two bytes make 4 bytes a frame. The default second is 176400 bytes of sound,
  // and with the 44 bytes of header the file is 176444 long.
  const uint32_t rate = 44100, data = frames * 4;
  std::vector<uint8_t> bytes;
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { bytes.push_back(v & 0xFF), bytes.push_back(v >> 8); };
  auto text = [&](const char* t) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(t[i])); };
  // The comma operator runs from left to right, which keeps the header's fields in order. The
  // first length counts all that follows it: 36 bytes of header and then the data.
  text("RIFF"), put32(36 + data), text("WAVE"), text("fmt "), put32(16), put16(1), put16(2), put32(rate),
      put32(rate * 4), put16(4), put16(16), text("data"), put32(data);
  for (uint32_t i = 0; i < frames; ++i) {
    // Without noise the left channel climbs from 0 to 29700 over 100 frames, which is 441 ramps a
    // second, and the right one is silent.
    if (noise == 0) {
      put16(static_cast<uint16_t>((i % 100) * 300)), put16(0);
    } else {
      // The seed is stepped inside the first sample, so the second takes the low half of the same
      // new value. Unsigned arithmetic wraps by definition, and the same seed gives the same sound
      // in each run.
      put16(static_cast<uint16_t>((noise = noise * 1103515245u + 12345u) >> 16)), put16(static_cast<uint16_t>(noise));
    }
  }
  return bytes;
}

TEST(ArchiveTables, FormatsAndErrors) {
  EXPECT_EQ(ArchiveEngine::getExtensionForFormat("aefTW16"), "axmp");
  EXPECT_EQ(ArchiveEngine::getExtensionForFormat("aefTWiOS"), "rado");
  EXPECT_EQ(ArchiveEngine::getDescriptionForFormat("aefTW16"), "Tarnwick PC Project");
  EXPECT_EQ(ArchiveEngine::getDescriptionForFormat("aefTWiOS"), "Tarnwick iPad Project");
  // An unknown format is answered with an empty string, while an unknown extension, below, is
  // answered with no value at all.
  EXPECT_EQ(ArchiveEngine::getExtensionForFormat("zip"), "");
  EXPECT_EQ(ArchiveEngine::getDescriptionForFormat("zip"), "");
  EXPECT_EQ(ArchiveEngine::getFormatForExtension("rado"), std::optional<std::string>("aefTWiOS"));
  EXPECT_EQ(ArchiveEngine::getFormatForExtension("axmp"), std::optional<std::string>("aefTW16"));
  // The argument is a bare extension and is matched whole and by case: a name that merely contains
  // "rado" finds nothing, and neither do capitals.
  EXPECT_EQ(ArchiveEngine::getFormatForExtension("holiday.rado.txt"), std::nullopt);
  EXPECT_EQ(ArchiveEngine::getFormatForExtension("RADO"), std::nullopt);
  EXPECT_EQ(ArchiveEngine::getContentTypeForFormat("anything"), "application/octet-stream");

  // Code 0 means success and makes an empty result, which is why the tests can ask for a plain
  // outcome.error to learn whether an import or export failed.
  EXPECT_FALSE(AEError::errorWithCode(0));
  struct Row { int code; const char* description; const char* suggestion; };
  for (const Row& row :
       {Row{1, "Cannot open file", "Check the support forums"},
        Row{2, "Cannot write file", "Please free up space on the disk, or choose a folder that can be written"},
        Row{3, "Cannot access photo", "Please check the photos in your project"},
        Row{4, "Cannot read photo", "Please check the photos in your project"},
        Row{5, "This file is not the correct format", "Please check that the file was exported from Tarnwick"},
        Row{6, "This file is from a newer version of Tarnwick", "Please update Tarnwick and try again."}}) {
    const ArchiveResult error = AEError::errorWithCode(row.code);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "ArchiveEngine");
    EXPECT_EQ(error->code, row.code);
    EXPECT_EQ(error->userInfo.at(kErrorDescriptionKey), row.description);
    EXPECT_EQ(error->userInfo.at(kErrorRecoverySuggestionKey), row.suggestion);
  }
  // A code outside the table still makes an error that carries its number, but with no texts.
  // Looking one up with at() would throw for such an error.
  const ArchiveResult seven = AEError::errorWithCode(7);
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->code, 7);
  EXPECT_TRUE(seven->userInfo.empty());
}

TEST(ArchiveTables, SafeNames) {
  // Separators, backslashes and control characters become underscores and dots at the front are
  // dropped. So "../../etc/passwd" turns into ".._.._etc_passwd" and then "_.._etc_passwd"; dots
  // further in stay. A name with nothing left, such as "..", takes the fallback given as the
  // second argument.
  struct Row { const char* name; const char* safe; };
  for (const Row& row : {Row{"Trip", "Trip"}, Row{"../../etc/passwd", "_.._etc_passwd"}, Row{"..", "X"},
                         Row{".", "X"}, Row{"", "X"}, Row{"/abs/path.mov", "_abs_path.mov"},
                         Row{"a\\b", "a_b"}, Row{".hidden", "hidden"}, Row{"tab\tname", "tab_name"},
                         Row{"Beach, day 1.mov", "Beach, day 1.mov"}}) {
    EXPECT_EQ(SafeFileName(row.name, "X"), row.safe) << row.name;
  }
}

TEST(XMLStreamWriterTest, LayoutEscapesAndEncoding) {
  XMLStreamWriter writer;
  writer.StartDocument("UTF-16", "1.0");
  writer.StartElement("Root");
  // The attribute holds all the characters at issue: the double quote, ampersand and angle
  // brackets are escaped, while the single quote stays as it is because attributes are written in
  // double quotes.
  writer.WriteAttribute("a", "x\"&<>'y");
  writer.StartElement("Child");
  writer.StartElement("Empty");
  writer.EndElement();
  writer.EndElement();
  writer.StartElement("Text");
  // An element with text keeps its end tag on the same line, since added line breaks would become
  // part of the text. The line feed in the text stays, and the control character, which XML 1.0
  // forbids, is dropped.
  writer.WriteText("line1\nline2\x01 \xF0\x9F\x98\x80!");
  writer.EndElement();
  writer.EndDocument();
  const std::u16string want =
      u"<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n<Root a=\"x&quot;&amp;&lt;&gt;'y\">\n\t<Child>\n\t\t<Empty />"
      u"\n\t</Child>\n\t<Text>line1\nline2 !</Text>\n</Root>";
  EXPECT_EQ(writer.Text(), want);
  const std::vector<uint8_t> bytes = writer.Bytes();
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  EXPECT_EQ(bytes[2], '<');
  EXPECT_EQ(bytes[3], 0);
  // Two bytes of byte order mark and two for each UTF-16 unit, so nothing else stands before or
  // after the text.
  EXPECT_EQ(bytes.size(), 2 + 2 * want.size());
}

// Three photos in UserPhotos; the first is used by three clips.
struct TripFixture {
  std::shared_ptr<TimelineModel::ITimeline> timeline;
  std::vector<std::string> photoPaths;
};

class ArchiveEngineTest : public ArchiveFixture {
 protected:
  // The trip archived, then its second and third photo forgotten by this device: an import copies
  // them in, and links the first, which the device knows.
  void ExportTripAndForgetTwoPhotos(TripFixture& trip, std::string& archive);
};

// The two functions are passed in because AddUserFile() and MakeProject() are protected members of
// the fixture: a lambda written in a test may call them, a free function may not.
TripFixture MakeTrip(ArchiveFixture& fixture, const std::string& documents,
                     std::function<std::shared_ptr<LibraryModel::IAsset>(const std::string&, const std::vector<uint8_t>&,
                                                                          const std::string&)> add,
                     std::function<std::shared_ptr<TimelineModel::ITimeline>(
                         const std::vector<std::shared_ptr<LibraryModel::IAsset>>&)> make) {
  TripFixture trip;
  std::vector<std::shared_ptr<LibraryModel::IAsset>> assets;
  for (int i = 0; i < 3; ++i) {
    const std::string path = documents + "/UserPhotos/photo" + std::to_string(i) + ".png";
    trip.photoPaths.push_back(path);
    // Shades 0, 40 and 80 give three files of different bytes, and the signatures are fixed by
    // number so that tests can name them.
    assets.push_back(add(path, PhotoBytes(static_cast<uint8_t>(40 * i)), "sig-photo-" + std::to_string(i)));
  }
  // Five clips over three photos, with the first photo at places 0, 2 and 4. The export test
  // counts three ids on its record, and the import test expects the links in this order.
  trip.timeline = make({assets[0], assets[1], assets[0], assets[2], assets[0]});
  (void)fixture;
  return trip;
}

void ArchiveEngineTest::ExportTripAndForgetTwoPhotos(TripFixture& trip, std::string& archive) {
  trip = MakeTrip(
      *this, documents_,
      [&](const std::string& p, const std::vector<uint8_t>& b, const std::string& s) {
        return AddUserFile(p, b, LibraryModel::atPhoto, s);
      },
      [&](const auto& assets) { return MakeProject("Trip", assets); });
  // The temporary folder lies outside the folders AllFiles() walks, so the archive itself doesn't
  // count as something an import wrote.
  archive = TestSupport::MakeTempFolder("incoming") + "/Trip.rado";
  Outcome written;
  Run(Export(kFormatTWiOS, trip.timeline, archive, written), written);
  // This ends the helper alone, so its callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
  // when the archive was not made.
  ASSERT_FALSE(written.error);
  // Starts at 1 to leave the first photo known. For the others both the asset and the file go, so
  // an import finds nothing to link to and has to copy.
  for (int i = 1; i < 3; ++i) {
    library_->RemoveAsset(library_->GetAssetForURL(PI_Paths_FileURLForPath(trip.photoPaths[i])));
    fs::remove(trip.photoPaths[i]);
  }
}

// The archive without the database's bytes (which belong to the project model), checking that
// the database chunk is the project file byte for byte.
std::vector<uint8_t> CanonicalArchive(const std::vector<uint8_t>& archive, const std::string& databasePath) {
  // The fixed places are: magic at 0, version at 8, the first chunk's id at 16, its length at 24
  // and its bytes from 32. Anything shorter than 32 bytes gives an empty result, as a function
  // that returns a value cannot use ASSERT.
  EXPECT_GE(archive.size(), 32u);
  if (archive.size() < 32) return {};
  EXPECT_EQ(WordAt(archive, 16), kChunkDatabase);
  const uint64_t size = WordAt(archive, 24);
  const std::vector<uint8_t> database = ReadBytes(databasePath);
  EXPECT_EQ(size, database.size());
  EXPECT_TRUE(std::equal(database.begin(), database.end(), archive.begin() + 32));
  // Keeps everything up to the database's length, puts 0 in its place and goes on after its bytes.
  // With a database of 8192 bytes the copy continues from 8224. The golden file thus doesn't
  // change when the project's schema or page layout does.
  std::vector<uint8_t> canonical(archive.begin(), archive.begin() + 24);
  PutWord(canonical, 0);
  canonical.insert(canonical.end(), archive.begin() + 32 + static_cast<long>(size), archive.end());
  return canonical;
}

TEST_F(ArchiveEngineTest, OwnFormatPacksToGoldenBytesWithProgress) {
  TripFixture trip = MakeTrip(
      *this, documents_,
      [&](const std::string& p, const std::vector<uint8_t>& b, const std::string& s) {
        return AddUserFile(p, b, LibraryModel::atPhoto, s);
      },
      [&](const auto& assets) { return MakeProject("Trip", assets); });
  ASSERT_TRUE(trip.timeline);
  const std::string path = documents_ + "/Trip.rado";
  Outcome outcome;
  auto engine = Export(kFormatTWiOS, trip.timeline, path, outcome);
  ASSERT_TRUE(engine->isValid());
  std::vector<std::pair<int32_t, float>> reports;
  // Installed between Export() and Run(), while the engine is idle. The observer hands over the
  // stage with the number, so the writing can be told from the collecting before it.
  engine->setProgressObserverForTesting([&](int32_t stage, const std::string&, float p) { reports.emplace_back(stage, p); });
  EXPECT_FALSE(engine->doesFormatRequireRenderedREZ());
  Run(engine, outcome);
  ASSERT_EQ(outcome.completions, 1);
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(engine->stage(), asComplete);
  EXPECT_EQ(engine->missingMediaCount(), 0);
  ASSERT_EQ(engine->mediaInfoArray().size(), 3u);
  // One record for the file three clips use, with their ids in walk order.
  const MediaInfo& shared = engine->mediaInfoArray()[0];
  // Three clips over one file make one record with three ids. Were each clip its own record, the
  // photo would be archived three times.
  EXPECT_EQ(shared.mediaIDArray.size(), 3u);
  // The photo lies in Documents, so it is read from its place and no copy is made that would have
  // to be removed.
  EXPECT_FALSE(shared.temporaryCopy);
  EXPECT_EQ(shared.baseName, "photo0.png");
  EXPECT_TRUE(PartialFiles().empty());
  // The project is stored under its bare name, with no extension, and its chunk must equal that
  // file.
  ExpectGolden("Trip.rado.canonical", CanonicalArchive(ReadBytes(path), documents_ + "/Projects/Trip"));
  // Writing runs 0 to 1/4 for the database, then a quarter for each media.
  std::vector<float> writing;
  for (const auto& [stage, p] : reports) {
    // Only the reports of the writing stage are kept, because other stages report numbers of their
    // own.
    if (stage == asWriting) writing.push_back(p);
  }
  EXPECT_FALSE(outcome.progress.empty());
  ASSERT_FALSE(writing.empty());
  EXPECT_TRUE(std::is_sorted(writing.begin(), writing.end()));
  // The tolerance allows for the rounding of added fractions. One database and three media make
  // four equal parts, so the loop below looks for the ends of the first three and this line covers
  // the last.
  EXPECT_NEAR(writing.back(), 1.0f, 1e-5);
  for (float quarter : {0.25f, 0.5f, 0.75f}) {
    EXPECT_TRUE(std::any_of(writing.begin(), writing.end(), [&](float p) { return std::abs(p - quarter) < 1e-5; }))
        << quarter;
  }
}

TEST_F(ArchiveEngineTest, ProjectWithoutMediaIsDatabaseAndEndOnly) {
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Empty", {});
  const std::string path = documents_ + "/Empty.rado";
  Outcome outcome;
  auto engine = Export(kFormatTWiOS, timeline, path, outcome);
  Run(engine, outcome);
  ASSERT_EQ(outcome.completions, 1);
  EXPECT_FALSE(outcome.error);
  const std::vector<uint8_t> archive = ReadBytes(path);
  // 16 bytes of magic and version, 16 of the database's chunk header and 16 of the end chunk are
  // the least an archive can hold, before any database bytes.
  ASSERT_GE(archive.size(), 48u);
  EXPECT_EQ(WordAt(archive, 0), kMagicTWiOS);
  EXPECT_EQ(WordAt(archive, 8), 26u);
  const uint64_t size = WordAt(archive, 24);
  // The exact length shows that nothing stands between the database and the end chunk, and nothing
  // after it.
  ASSERT_EQ(archive.size(), 32 + size + 16);
  EXPECT_EQ(WordAt(archive, 32 + size), kChunkEnd);
  EXPECT_EQ(WordAt(archive, 40 + size), 0u);
  ExpectGolden("Empty.rado.canonical", CanonicalArchive(archive, documents_ + "/Projects/Empty"));
}

TEST_F(ArchiveEngineTest, ImportRoundTripNamesPlacesAndRewrites) {
  TripFixture trip;
  std::string archive;
  ASSERT_NO_FATAL_FAILURE(ExportTripAndForgetTwoPhotos(trip, archive));
  // The third on a file system without the rename that never replaces (NFS): its media folders
  // move into place all the same.
  for (const char* expected : {"Trip 1", "Trip 2", "Trip 3"}) {
    // Held in an optional so that the simulated file system lasts for the third round alone: it is
    // switched on here and off again when the body ends.
    std::optional<TestSupport::NoReplaceRenameUnsupported> nfs;
    if (std::string(expected) == "Trip 3") nfs.emplace();
    Outcome outcome;
    auto engine = Import(archive, outcome);
    EXPECT_EQ(engine->format(), kFormatTWiOS);
    Run(engine, outcome);
    ASSERT_EQ(outcome.completions, 1) << expected;
    ASSERT_FALSE(outcome.error) << outcome.error->Description();
    EXPECT_EQ(engine->stage(), asComplete);
    // "Trip" is still in the project list, so the first import is numbered 1 and the next two
    // count on from there.
    EXPECT_EQ(engine->importProjectName(), expected);
    EXPECT_TRUE(fs::exists(documents_ + "/Projects/" + expected));
    const std::string folder = documents_ + "/UserPhotos/Imported/" + expected;
    EXPECT_FALSE(fs::exists(folder + "/photo0.png")) << "a known signature is not copied";
    EXPECT_TRUE(fs::exists(folder + "/photo1.png"));
    EXPECT_TRUE(fs::exists(folder + "/photo2.png"));
    EXPECT_TRUE(library_->HasAssetForURL(PI_Paths_FileURLForPath(folder + "/photo1.png")));

    // The manager lists what it last read, so it is refreshed before the imported project is
    // looked up by name.
    manager_->Refresh();
    const int32_t index = manager_->GetTimelineIndexForName(expected);
    ASSERT_GE(index, 0);
    std::shared_ptr<TimelineModel::ITimeline> imported = manager_->OpenTimeline(index, 2);
    ASSERT_TRUE(imported);
    const auto track = imported->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
    ASSERT_EQ(track->GetClipCount(), 5);
    // Clips 0, 2 and 4 point to the photo this device already had, clips 1 and 3 to the copies,
    // which shows that the references were rewritten clip by clip and not as a block.
    const std::vector<std::string> want = {trip.photoPaths[0], folder + "/photo1.png", trip.photoPaths[0],
                                           folder + "/photo2.png", trip.photoPaths[0]};
    for (int c = 0; c < 5; ++c) {
      EXPECT_EQ(track->GetClip(c)->GetMedia(0)->GetAsset()->GetURL(), PI_Paths_FileURLForPath(want[c])) << c;
    }
    EXPECT_EQ(track->GetClip(0)->GetMedia(0)->GetSignature(), "sig-photo-0");
  }
}

// A move into place the system refuses, of a medium, a media folder or the project, fails the
// import with the cause in the user's words, naming the folder, and leaves nothing of it.
TEST_F(ArchiveEngineTest, AMoveIntoPlaceThatIsRefusedIsToldWithItsCause) {
  TripFixture trip;
  std::string archive;
  ASSERT_NO_FATAL_FAILURE(ExportTripAndForgetTwoPhotos(trip, archive));
  // Taken after the photos were removed, so the comparison at the end sees the state the import
  // itself started from.
  const std::vector<std::string> before = AllFiles();
  const std::string media = documents_ + "/UserPhotos/Imported";
  struct Case {
    const char* what;
    std::function<bool(const std::string& path)> refused;  // the rename to `path` is refused
    std::string folder;                                    // the folder the message names
  };
  // A case is chosen by where the rename leads. The folder expected in the message is the final
  // one the user would recognise, even when the step belongs to a folder that is still being
  // filled.
  const Case cases[] = {
      {"a medium", [](const std::string& path) { return path.ends_with(".png"); }, media + "/Trip 1"},
      {"a media folder", [&](const std::string& path) { return path == media + "/Trip 1"; }, media},
      {"the project", [&](const std::string& path) { return path == documents_ + "/Projects/Trip 1"; },
       documents_ + "/Projects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hook is asked before the step is done: an error number makes the step fail with it, and
    // 0 lets it go ahead.
    Foundation::SetMoveStepHookForTesting([&](const std::string& step, const std::string& path) {
      return step == "rename" && c.refused(path) ? EACCES : 0;
    });
    Outcome outcome;
    Run(Import(archive, outcome), outcome);
    // Taken out before the checks, since an assertion that fails would otherwise leave later
    // moves, and later tests, being refused.
    Foundation::SetMoveStepHookForTesting({});
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, AEError::kCannotWrite);
    EXPECT_EQ(outcome.error->userInfo.at(kErrorRecoverySuggestionKey), PI_Paths_WriteFailureCause(EACCES, c.folder));
    // The cases depend on this as well: as nothing is left, the next import is named "Trip 1"
    // again, the name their paths are written for.
    EXPECT_EQ(AllFiles(), before) << "nothing of the import is left";
  }
}

// Names at the longest and a byte past: an archive of a project of the longest name, written
// under the longest name its folder takes, and one a byte past refused before anything is written,
// the limit named; that archive imported twice as a project under the safe length of its name
// (the second numbered), its media of 199 to 255 bytes copied in whole, cut to the safe length
// with their extension kept.
TEST_F(ArchiveEngineTest, NamesUpToTheLongestAreWrittenWholeAndOnePastIsRefused) {
  const std::string folder = TestSupport::MakeTempFolder("long");
  // Asked of the folder, because the limit belongs to the file system it lies on. Documents is
  // asked separately below.
  const size_t longest = PI_Paths_LongestFileName(folder);
  const size_t lengths[] = {199, 200, 201, PI_Paths_LongestFileName(documents_)};
  std::vector<std::shared_ptr<LibraryModel::IAsset>> assets;
  std::vector<std::string> mediaNames;
  for (size_t i = 0; i < std::size(lengths); ++i) {
    // Four bytes are kept for ".png", so the whole name has the length in the table. A different
    // letter for each keeps the names apart even after long ones are cut to the same length.
    mediaNames.push_back(std::string(lengths[i] - 4, char('a' + i)) + ".png");
    assets.push_back(AddUserFile(documents_ + "/UserPhotos/" + mediaNames.back(), PhotoBytes(uint8_t(50 * i)),
                                 LibraryModel::atPhoto, "sig-long-" + std::to_string(i)));
  }
  const std::shared_ptr<TimelineModel::ITimeline> timeline =
      MakeProject(std::string(TimelineModel::LongestProjectName(), 'L'), assets);
  ASSERT_TRUE(timeline);

  Outcome refused;
  // The extension takes 5 bytes, so the name comes to one more than the limit: for a limit of 255
  // that is 251 letters and ".rado", 256 in all.
  Run(Export(kFormatTWiOS, timeline, folder + "/" + std::string(longest + 1 - 5, 'e') + ".rado", refused), refused);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, AEError::kCannotWrite);
  const std::string told = refused.error->userInfo.at(kErrorRecoverySuggestionKey);
  EXPECT_NE(told.find("at most " + std::to_string(longest) + " bytes"), std::string::npos) << told;
  EXPECT_NE(told.find(folder), std::string::npos) << told;
  // No stage was reported, so the name is judged before the media are gathered, and the user
  // doesn't wait through a long collection only to be refused.
  EXPECT_TRUE(refused.stages.empty()) << "refused before anything is collected";
  EXPECT_TRUE(fs::is_empty(folder));

  const std::string archive = folder + "/" + std::string(longest - 5, 'e') + ".rado";
  Outcome written;
  Run(Export(kFormatTWiOS, timeline, archive, written), written);
  ASSERT_FALSE(written.error) << written.error->Description();
  ASSERT_TRUE(fs::exists(archive));

  // File and asset both go, so the import has to bring every medium back from the archive under a
  // name of its own making.
  for (const auto& asset : assets) {
    fs::remove(PI_Paths_PathForFileURL(asset->GetURL()));
    library_->RemoveAsset(asset);
  }
  std::string first;
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE("import " + std::to_string(n + 1));
    Outcome outcome;
    auto engine = Import(archive, outcome);
    Run(engine, outcome);
    ASSERT_FALSE(outcome.error) << outcome.error->Description();
    const std::string name = engine->importProjectName();
    EXPECT_LE(name.size(), TimelineModel::LongestProjectName());
    // The first import takes its name from the archive's file name and the second finds it in use.
    // Adding " 1" must still stay within the longest project name, which the check above applies
    // to both.
    if (n == 0) {
      first = name;
    } else {
      EXPECT_EQ(name, first + " 1");
    }
    EXPECT_TRUE(fs::exists(documents_ + "/Projects/" + name));
    for (size_t i = 0; i < mediaNames.size(); ++i) {
      // A name within the limit is kept as it is. A longer one loses letters before its extension:
      // what is left is kLongestSafeName - 4 letters and ".png", so the file keeps its type.
      const std::string kept = mediaNames[i].size() <= kLongestSafeName
                                   ? mediaNames[i]
                                   : std::string(kLongestSafeName - 4, char('a' + i)) + ".png";
      const std::string copy = documents_ + "/UserPhotos/Imported/" + name + "/" + kept;
      // The shade is tied to the index, so a copy that ended up under another medium's name would
      // be noticed here.
      EXPECT_EQ(ReadBytes(copy), PhotoBytes(uint8_t(50 * i))) << copy;
    }
    manager_->Refresh();
    const std::shared_ptr<TimelineModel::ITimeline> imported =
        manager_->OpenTimeline(manager_->GetTimelineIndexForName(name), 2);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(imported->SetNotes("imported")) << "the project takes an edit, through its journal";
  }
  EXPECT_TRUE(PartialFiles().empty());
}

// A media whose URL holds escapes (as other programs store "'" and blanks) is described and
// imported under its file's own name.
TEST_F(ArchiveEngineTest, AnEscapedMediaURLIsDescribedAndImportedByItsFileName) {
  const std::string path = documents_ + "/UserPhotos/pier's end.png";
  WriteBytes(path, PhotoBytes(5));
  std::shared_ptr<LibraryModel::IAsset> asset = library_->CreateAsset();
  // Written by hand and not with PI_Paths_FileURLForPath(), because the escape itself is what is
  // tested: the file on disk has a blank where the URL has "%20".
  asset->SetURL("file://" + documents_ + "/UserPhotos/pier's%20end.png");
  asset->SetAssetType(LibraryModel::atPhoto);
  asset->SetAssetSource(LibraryModel::asUserFile);
  asset->SetSignature("sig-pier");
  ASSERT_TRUE(library_->AddAsset(asset));
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Pier", {library_->GetAssetForURL(asset->GetURL())});
  ASSERT_TRUE(timeline);
  const std::string archive = TestSupport::MakeTempFolder("pier") + "/Pier.rado";
  Outcome written;
  auto exporter = Export(kFormatTWiOS, timeline, archive, written);
  Run(exporter, written);
  ASSERT_FALSE(written.error) << written.error->Description();
  ASSERT_EQ(exporter->mediaInfoArray().size(), 1u);
  EXPECT_EQ(exporter->mediaInfoArray()[0].baseName, "pier's end.png");

  // The asset alone is removed and the file stays. The library no longer knows the signature, so
  // the medium must be copied from the archive.
  library_->RemoveAsset(library_->GetAssetForURL(asset->GetURL()));
  Outcome outcome;
  auto importer = Import(archive, outcome);
  Run(importer, outcome);
  ASSERT_FALSE(outcome.error) << outcome.error->Description();
  const std::string folder = documents_ + "/UserPhotos/Imported/" + importer->importProjectName();
  EXPECT_TRUE(fs::exists(folder + "/pier's end.png"));
  EXPECT_EQ(ReadBytes(folder + "/pier's end.png"), PhotoBytes(5));
}

TEST_F(ArchiveEngineTest, ImportErrorsWriteNothing) {
  const std::string folder = TestSupport::MakeTempFolder("errors");
  // Magic and version alone, 16 bytes with no chunks, which is enough for the errors that are
  // found in the header.
  auto header = [](uint64_t magic, int64_t version) {
    std::vector<uint8_t> bytes;
    PutWord(bytes, magic);
    PutWord(bytes, static_cast<uint64_t>(version));
    return bytes;
  };
  struct Row {
    const char* what;
    const char* name;
    std::vector<uint8_t> bytes;
    bool create;
    int code;
  };
  // Code 1 is for a file that cannot be opened, 5 for one that is no archive and 6 for a version
  // past the 26 these tests write. The short file has 2 bytes where the header needs 16. The last
  // row has a good header with nothing behind it.
  const std::vector<Row> rows = {
      {"missing file", "Gone.rado", {}, false, 1},
      {"short file", "Short.rado", {'P', 'M'}, true, 5},
      {"wrong magic", "Magic.rado", header(0x1234, 26), true, 5},
      {"version 27", "Newer.rado", header(kMagicTWiOS, 27), true, 6},
      {"2MXI without end", "Ended.rado", header(kMagicTWiOSEnded, 26), true, 5},
  };
  const std::vector<std::string> before = AllFiles();
  for (const Row& row : rows) {
    const std::string path = folder + "/" + row.name;
    if (row.create) WriteBytes(path, row.bytes);
    Outcome outcome;
    auto engine = Import(path, outcome);
    Run(engine, outcome);
    ASSERT_EQ(outcome.completions, 1) << row.what;
    ASSERT_TRUE(outcome.error) << row.what;
    EXPECT_EQ(outcome.error->code, row.code) << row.what;
    // The engine has to end in the failed stage as well as report an error, since a caller may ask
    // for either.
    EXPECT_EQ(engine->stage(), asFailed) << row.what;
    EXPECT_EQ(AllFiles(), before) << row.what;
  }
  // No formatter, or the desktop format that is never read: error 5 at once.
  for (const char* name : {"file.zip", "file.axmp", "holiday.rado.txt"}) {
    // No file of these names is ever made, and still the answer is 5 and not 1: the extension
    // settles the matter before anything is opened.
    Outcome outcome;
    auto engine = Import(folder + "/" + name, outcome);
    Run(engine, outcome);
    ASSERT_EQ(outcome.completions, 1) << name;
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 5) << name;
  }
}

// An archive that cannot be imported is refused naming the file and the cause: empty, not an
// archive (judged by its bytes where its name has no extension), not a regular file (a device, a
// pipe, which must not hold the import, a folder), or not readable, with the system's reason. The
// error's code is the table's and nothing is written. An archive of ours without an extension is
// judged by its bytes too, and comes in. The cases run in a child that is not root where the test
// runs as root, who may read any file.
TEST_F(ArchiveEngineTest, AnArchiveThatCannotBeImportedIsRefusedByNameAndCause) {
  // Built from the home instead of taken from MakeTempFolder(), so that parent and child arrive at
  // the same path. The parent checks below that the two agree.
  const std::string folder = std::string(getenv("TARNWICK_HOME")) + "/tmp/refused";
  // The child runs this same test body from the top and is told by its role to take this branch.
  // It finds the files its parent made, because SetUp() deletes nothing for a child.
  if (TestSupport::ChildRole() == "refused") {
    ASSERT_TRUE(TestSupport::BecomeUnprivilegedUser());
    // Takes read permission even from the owner. Root would be let through all the same, so the
    // step before gives up root first.
    ASSERT_EQ(chmod((folder + "/secret.rado").c_str(), 0), 0);
    struct Row {
      const char* what;
      std::string path;
      int code;
      std::string told;
    };
    // The device would deliver zeros without end and the pipe has no writer, so both have to be
    // refused by their kind, before anything waits on reading them. The last two rows carry the
    // system's own words for the error.
    const std::vector<Row> rows = {
        {"empty", folder + "/empty.rado", 5, "“empty.rado” is empty: there is no project in it."},
        {"text", folder + "/notes.rado", 5, "“notes.rado” is not a Tarnwick project archive."},
        {"text without an extension", folder + "/holiday", 5, "“holiday” is not a Tarnwick project archive."},
        {"an extension of no archive", folder + "/notes.xyz", 5, "“notes.xyz” is not a Tarnwick project archive."},
        {"a device", "/dev/zero", 1, "“zero” is not a regular file, so it cannot be a project archive."},
        {"a pipe", folder + "/pipe.rado", 1, "“pipe.rado” is not a regular file, so it cannot be a project archive."},
        {"a folder", folder + "/trip.rado", 1, "“trip.rado” is not a regular file, so it cannot be a project archive."},
        {"not readable", folder + "/secret.rado", 1, "“secret.rado” cannot be read (Permission denied)."},
        {"not there", folder + "/gone.rado", 1, "“gone.rado” cannot be read (No such file or directory)."},
    };
    const std::vector<std::string> before = AllFiles();
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      Outcome outcome;
      Run(Import(row.path, outcome), outcome);
      ASSERT_EQ(outcome.completions, 1);
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->code, row.code);
      // The general text still comes from the table by code. The file's name and the cause are in
      // the recovery suggestion, checked next.
      EXPECT_EQ(outcome.error->Description(), AEError::getErrorData().at(row.code).at(kErrorDescriptionKey));
      EXPECT_EQ(outcome.error->userInfo.at(kErrorRecoverySuggestionKey), row.told);
      EXPECT_EQ(AllFiles(), before) << "nothing written";
    }
    // Without this the child would go on into the parent's part and start a child of its own.
    return;
  }
  // All the files must stand before the child is started, and the folder must be the one the child
  // computes from the home.
  ASSERT_EQ(TestSupport::MakeTempFolder("refused"), folder);
  WriteBytes(folder + "/empty.rado", {});
  for (const char* name : {"notes.rado", "holiday", "notes.xyz", "secret.rado"})
    WriteBytes(folder + "/" + name, {'h', 'i', '\n'});
  ASSERT_EQ(mkfifo((folder + "/pipe.rado").c_str(), 0644), 0);
  fs::create_directories(folder + "/trip.rado");
  const int status = TestSupport::RunCaseAsChild("refused");
  EXPECT_EQ(TestSupport::ExitCodeOf(status), 0) << "the child's checks";

  // An archive of ours named without an extension.
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject(
      "Bare", {AddUserFile(documents_ + "/UserPhotos/bare.png", PhotoBytes(9), LibraryModel::atPhoto, "sig-bare")});
  Outcome written;
  // On export the format is passed in, so the path needs no extension. On import there is none to
  // go by, and the header has to tell.
  Run(Export(kFormatTWiOS, timeline, folder + "/Trip", written), written);
  ASSERT_FALSE(written.error);
  Outcome outcome;
  auto engine = Import(folder + "/Trip", outcome);
  Run(engine, outcome);
  EXPECT_FALSE(outcome.error) << outcome.error->Description();
  // The project is called after the archive's file, "Trip", not after the project it was made
  // from, "Bare".
  EXPECT_EQ(engine->importProjectName(), "Trip");
}

TEST_F(ArchiveEngineTest, HostileArchivesGiveAClearErrorAndTouchNothing) {
  // A good archive to take a database from.
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Source", {});
  const std::string folder = TestSupport::MakeTempFolder("hostile");
  Outcome written;
  Run(Export(kFormatTWiOS, timeline, folder + "/Source.rado", written), written);
  ASSERT_FALSE(written.error);
  const std::vector<uint8_t> good = ReadBytes(folder + "/Source.rado");
  const uint64_t dbSize = WordAt(good, 24);
  // The database's bytes start at 32 and their length stands at 24, as in CanonicalArchive(). The
  // rows below are then a real project with one thing wrong around it.
  const std::string database(good.begin() + 32, good.begin() + 32 + static_cast<long>(dbSize));
  // Something that must survive every import.
  const std::string keep = documents_ + "/UserPhotos/Imported/Victim/keep.png";
  // This file belongs to no project, yet its folder has the name one of the rows would take. An
  // import that reused or cleaned up that folder would destroy it.
  WriteBytes(keep, PhotoBytes(9));
  // Media of no known type are imported into Documents/Imported/<project>.
  WriteBytes(documents_ + "/Imported/Others/keep.bin", {1, 2, 3});

  // Writes a true header, lets the row add its chunks and closes with the end chunk unless told
  // not to. Rows that break off in the middle of a chunk pass false, as an end marker there would
  // only count as payload.
  auto archive = [&](const std::function<void(std::vector<uint8_t>&)>& chunks, bool end = true) {
    std::vector<uint8_t> bytes;
    PutWord(bytes, kMagicTWiOS);
    PutWord(bytes, 26);
    chunks(bytes);
    if (end) PutChunk(bytes, kChunkEnd, "");
    return bytes;
  };
  auto db = [&](std::vector<uint8_t>& b) { PutChunk(b, kChunkDatabase, database); };
  struct Row {
    const char* what;
    std::string name;
    std::vector<uint8_t> bytes;
    int code;  // 0: imports
    std::string mediaName;  // where a media file lands when it imports
  };
  auto media = [](const std::string& baseName) {
    // The name goes into the JSON as it is, without escaping, so it may hold no quote or
    // backslash. The signature "zz" is known to no library here, which forces a copy.
    return std::string("{\"assetType\":2,\"baseName\":\"") + baseName +
           "\",\"originalSignature\":\"zz\",\"originalUrl\":\"?{doc}UserPhotos/x.png\"}";
  };
  std::vector<Row> rows;
  // All bits set is -1 when read as a signed number. Taken as a length it would move the reader
  // backwards or ask for an immense buffer.
  rows.push_back({"negative size", "Neg.rado", archive([&](auto& b) { db(b); PutWord(b, kChunkFile); PutWord(b, ~0ull); }, false), 5, ""});
  // A positive length, but far beyond any file, on a chunk whose id means nothing to the reader.
  // Lengths must be checked even for chunks that would just be skipped.
  rows.push_back({"huge size", "Huge.rado", archive([&](auto& b) { db(b); PutWord(b, ChunkID("ABCD")); PutWord(b, 1ull << 62); }, false), 5, ""});
  // Declares 100 bytes and supplies one: a length that looks reasonable and still runs past the
  // end of the file.
  rows.push_back({"past the end", "Past.rado", archive([&](auto& b) { db(b); PutWord(b, kChunkFile); PutWord(b, 100); b.push_back(1); }, false), 5, ""});
  rows.push_back({"huge description", "Desc.rado", archive([&](auto& b) {
                    db(b);
                    PutChunk(b, kChunkDescription, std::string((1 << 20) + 1, ' '));
                  }), 5, ""});
  // The frame is right and the end marker is there, so the text inside the description is the one
  // thing that can be refused.
  rows.push_back({"description not JSON", "Json.rado", archive([&](auto& b) { db(b); PutChunk(b, kChunkDescription, "{oops"); }), 5, ""});
  rows.push_back({"truncated database", "Trunc.rado",
                  [&] { std::vector<uint8_t> b = archive(db, false); b.erase(b.end() - 10, b.end()); return b; }(), 5, ""});
  // Cut where a chunk ends: without the end marker the archive is not whole, whatever its magic.
  rows.push_back({"cut after the database", "CutDb.rado", archive(db, false), 5, ""});
  rows.push_back({"cut after a media file", "CutMedia.rado", archive([&](auto& b) {
                    db(b);
                    PutChunk(b, kChunkDescription, media("cut.png"));
                    PutChunk(b, kChunkFile, "pixels");
                  }, false), 5, ""});
  // A chunk of the right id and length whose 4096 bytes are not a database. The contents have to
  // be examined, not just the frame.
  rows.push_back({"not a database", "NotDb.rado", archive([&](auto& b) { PutChunk(b, kChunkDatabase, std::string(4096, 'x')); }), 5, ""});
  rows.push_back({"no database", "NoDb.rado", archive([](auto&) {}), 5, ""});
  // This one must come in: an unknown chunk is passed over by its length, a file with no
  // description before it belongs to nothing, and the database needn't be the first chunk.
  rows.push_back({"unknown ids and an orphan file chunk", "Odd.rado", archive([&](auto& b) {
                    PutChunk(b, ChunkID("WHAT"), std::string(64, '\x42'));
                    PutChunk(b, kChunkFile, "orphan");
                    db(b);
                  }), 0, ""});
  // Slashes turn into underscores and the leading dots go, which leaves "_.._.._escape.png" inside
  // the project's own media folder.
  rows.push_back({"name with separators", "Odd.rado", archive([&](auto& b) {
                    db(b);
                    PutChunk(b, kChunkDescription, media("../../../escape.png"));
                    PutChunk(b, kChunkFile, "pixels");
                  }), 0, "_.._.._escape.png"});
  rows.push_back({"absolute name", "Abs.rado", archive([&](auto& b) {
                    db(b);
                    PutChunk(b, kChunkDescription, media("/tmp/abs.png"));
                    PutChunk(b, kChunkFile, "pixels");
                  }), 0, "_tmp_abs.png"});
  // Nothing is left of this name once its dots are dropped, so the medium takes the fallback
  // "Media", without an extension.
  rows.push_back({"dot-dot name", "Dots.rado", archive([&](auto& b) {
                    db(b);
                    PutChunk(b, kChunkDescription, media(".."));
                    PutChunk(b, kChunkFile, "pixels");
                  }), 0, "Media"});
  // The second file must not overwrite the first, so it gets a number in front of its extension.
  // Finding "dup 1.png" shows that both were kept.
  rows.push_back({"two media of one name", "Twice.rado", archive([&](auto& b) {
                    db(b);
                    for (int i = 0; i < 2; ++i) {
                      PutChunk(b, kChunkDescription, media("dup.png"));
                      PutChunk(b, kChunkFile, "pixels" + std::to_string(i));
                    }
                  }), 0, "dup 1.png"});
  // Without ".rado" this file name is just two dots, which as a folder name would mean the folder
  // above. The check below wants a valid project name in its place.
  rows.push_back({"project name of dots", "...rado", archive(db), 0, ""});
  // No project is called Victim, but a media folder of that name exists. Looking through the
  // project list alone would miss it and mix the two.
  rows.push_back({"project name of an existing Imported folder", "Victim.rado", archive(db), 0, ""});
  rows.push_back({"project name of an Imported folder of other media", "Others.rado", archive(db), 0, ""});

  for (const Row& row : rows) {
    // Taken anew for each row, since the rows that import leave their project and media behind for
    // the rows after them.
    const std::vector<std::string> before = AllFiles();
    const std::string path = folder + "/" + row.name;
    WriteBytes(path, row.bytes);
    Outcome outcome;
    auto engine = Import(path, outcome);
    Run(engine, outcome);
    ASSERT_EQ(outcome.completions, 1) << row.what;
    EXPECT_TRUE(fs::exists(keep)) << row.what;
    EXPECT_EQ(ReadBytes(keep), PhotoBytes(9)) << row.what;
    EXPECT_FALSE(fs::exists(documents_ + "/escape.png")) << row.what;
    EXPECT_FALSE(fs::exists("/tmp/abs.png.imported")) << row.what;
    if (row.code != 0) {
      ASSERT_TRUE(outcome.error) << row.what;
      EXPECT_EQ(outcome.error->code, row.code) << row.what;
      EXPECT_EQ(AllFiles(), before) << row.what << ": a failed import leaves nothing behind";
      // The checks from here on read the imported project, which a refused archive doesn't have.
      continue;
    }
    ASSERT_FALSE(outcome.error) << row.what << ": " << outcome.error->Description();
    const std::string name = engine->importProjectName();
    EXPECT_TRUE(PI_Paths_IsValidName(name)) << row.what << ": " << name;
    EXPECT_NE(name, "Victim") << row.what;
    EXPECT_NE(name, "Others") << row.what;
    EXPECT_TRUE(fs::exists(documents_ + "/Projects/" + name)) << row.what;
    if (!row.mediaName.empty()) {
      EXPECT_TRUE(fs::exists(documents_ + "/UserPhotos/Imported/" + name + "/" + row.mediaName)) << row.what;
    }
    // Everything new lies in the new project's own places.
    for (const std::string& file : AllFiles()) {
      if (std::find(before.begin(), before.end(), file) != before.end()) continue;
      // The slash after the name matters: without it, files of a project "Odd 1" would pass as
      // belonging to "Odd".
      const bool own = file == documents_ + "/Projects/" + name ||
                       file.starts_with(documents_ + "/UserPhotos/Imported/" + name + "/");
      EXPECT_TRUE(own) << row.what << ": " << file;
    }
  }
}

TEST_F(ArchiveEngineTest, CancelledImportLeavesNothing) {
  std::vector<std::shared_ptr<LibraryModel::IAsset>> assets = {
      AddUserFile(documents_ + "/UserPhotos/big.png", std::vector<uint8_t>(200000, 7), LibraryModel::atPhoto, "big")};
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Big", assets);
  const std::string path = TestSupport::MakeTempFolder("cancel") + "/Big.rado";
  Outcome written;
  Run(Export(kFormatTWiOS, timeline, path, written), written);
  ASSERT_FALSE(written.error);
  // With the asset known the import could link to the file and there would be no copy to cancel.
  // The file itself stays on disk and is part of the list taken next.
  library_->RemoveAsset(library_->GetAssetForURL(assets[0]->GetURL()));
  const std::vector<std::string> before = AllFiles();
  Outcome outcome;
  auto engine = Import(path, outcome);
  // Cancel while the media file is being copied out of the archive.
  engine->setProgressObserverForTesting([&](int32_t stage, const std::string& item, float) {
    if (stage == asImporting && item == "big.png") engine->cancelProcess();
  });
  Run(engine, outcome);
  ASSERT_EQ(outcome.completions, 1);
  // Cancelling is not an error: the completion comes once with an empty result, and the stage is
  // what tells a cancelled import from a finished one.
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(engine->stage(), asCancelled);
  EXPECT_EQ(AllFiles(), before);
  // The library must have forgotten the medium as well as the disk. "Big" is still a project here,
  // so the import would have been "Big 1".
  EXPECT_FALSE(library_->HasAssetForURL(PI_Paths_FileURLForPath(documents_ + "/UserPhotos/Imported/Big 1/big.png")));
}

TEST_F(ArchiveEngineTest, WritesUnderAPartialNameAndRemovesItOnFailureOrCancel) {
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject(
      "Part", {AddUserFile(documents_ + "/UserPhotos/p.png", PhotoBytes(1), LibraryModel::atPhoto, "p")});
  // A folder that does not exist: error 1, nothing left.
  Outcome missing;
  // The destination's folder is missing, which counts as a file that cannot be opened, code 1, and
  // not as a failed write, code 2.
  Run(Export(kFormatTWiOS, timeline, documents_ + "/NoFolder/Part.rado", missing), missing);
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.error->code, 1);
  // A file that shrank after it was measured: the declared size cannot be copied.
  Outcome shrunk;
  auto engine = Export(kFormatTW16, timeline, documents_ + "/Part.axmp", shrunk);
  engine->processArchive();
  ASSERT_TRUE(AppTest::PumpUntil([&] { return engine->stage() == asWriting || shrunk.completions > 0; }, {}, 30));
  ArchiveEngine::getQueue().Sync([] {});
  ASSERT_TRUE(AppTest::PumpUntil([&] { return shrunk.completions > 0; }, {}, 30));
  EXPECT_EQ(shrunk.completions, 1);
  EXPECT_TRUE(PartialFiles().empty());
  // Cancelled before writing: no archive and no part file.
  Outcome cancelled;
  auto second = Export(kFormatTWiOS, timeline, documents_ + "/Part.rado", cancelled);
  // Cancelled before it was started. Run() still starts it and still gets its one completion, so a
  // caller that waits for one is not left hanging.
  second->cancelProcess();
  Run(second, cancelled);
  EXPECT_EQ(cancelled.completions, 1);
  EXPECT_EQ(second->stage(), asCancelled);
  EXPECT_FALSE(fs::exists(documents_ + "/Part.rado"));
  EXPECT_TRUE(PartialFiles().empty());
  // A device that fills up while the media are written: error 2, and no part file left.
  std::shared_ptr<TimelineModel::ITimeline> big = MakeProject(
      "Full", {AddUserFile(documents_ + "/UserPhotos/full.png", std::vector<uint8_t>(300000, 3), LibraryModel::atPhoto, "f")});
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the file size limit raises this signal, whose default action ends the process.
  // Ignored, it leaves the write to fail with an error that the engine can report.
  signal(SIGXFSZ, SIG_IGN);
  Outcome full;
  auto third = Export(kFormatTWiOS, big, documents_ + "/Full.rado", full);
  third->setProgressObserverForTesting([&](int32_t stage, const std::string& item, float) {
    // The limit comes down when the project is being written. 200000 bytes is below the 300000 of
    // the photo, so the archive cannot be completed.
    if (stage == asWriting && item == "Project") {
      struct rlimit small = saved;
      small.rlim_cur = 200000;
      setrlimit(RLIMIT_FSIZE, &small);
    }
  });
  Run(third, full);
  // Put back before the first assertion, because the limit holds for the whole process and would
  // reach later tests. Only the soft limit was lowered, and that can be raised again without
  // privileges.
  setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_EQ(full.completions, 1);
  ASSERT_TRUE(full.error);
  EXPECT_EQ(full.error->code, 2);
  EXPECT_FALSE(fs::exists(documents_ + "/Full.rado"));
  EXPECT_TRUE(PartialFiles().empty());
}

// On a Documents folder that cannot be written, the archive export and the import say so and
// name the folder; a project whose database alone cannot be written is archived whole. The child
// that meets the folders runs as a user other than root where the test runs as root, who may
// write anywhere.
TEST_F(ArchiveEngineTest, OnAReadOnlyDocumentsTheExportAndTheImportSayTheFolderCannotBeWritten) {
  const std::string home = getenv("TARNWICK_HOME");
  const std::string incoming = home + "/tmp/read-only";
  if (TestSupport::ChildRole() == "read-only") {
    ASSERT_TRUE(TestSupport::BecomeUnprivilegedUser());
    std::error_code error;
    // The write bits are taken from everything inside, then from Documents itself. Reading and
    // listing still work, so the project opens and AllFiles() sees everything.
    for (fs::recursive_directory_iterator it(documents_, error), end; !error && it != end; it.increment(error))
      fs::permissions(it->path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    fs::permissions(documents_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::vector<std::string> before = AllFiles();
    std::shared_ptr<TimelineModel::ITimeline> timeline =
        manager_->OpenTimeline(manager_->GetTimelineIndexForName("Ro"), 2);
    ASSERT_TRUE(timeline);
    // The read-only database: archived whole elsewhere, nothing counted missing.
    Outcome elsewhere;
    // Written to a folder that can be written, so any failure here would come from reading the
    // project and not from the destination.
    auto whole = Export(kFormatTWiOS, timeline, incoming + "/Elsewhere.rado", elsewhere);
    Run(whole, elsewhere);
    EXPECT_FALSE(elsewhere.error) << elsewhere.error->Description();
    EXPECT_EQ(whole->missingMediaCount(), 0);
    struct Row {
      const char* what;
      std::function<std::shared_ptr<ArchiveEngine>(Outcome&)> engine;
      std::string folder;  // the one the message names
    };
    // Each engine is made inside its function, so that its callbacks write to the outcome of its
    // own row. The import is stopped at the projects' folder, so that is the folder it names.
    const std::vector<Row> rows = {
        {"export", [&](Outcome& o) { return Export(kFormatTWiOS, timeline, documents_ + "/Ro.rado", o); }, documents_},
        {"import", [&](Outcome& o) { return Import(incoming + "/Ro.rado", o); }, documents_ + "/Projects"},
    };
    for (const Row& row : rows) {
      Outcome outcome;
      Run(row.engine(outcome), outcome);
      ASSERT_TRUE(outcome.error) << row.what;
      EXPECT_EQ(outcome.error->code, AEError::kCannotWrite) << row.what;
      EXPECT_EQ(outcome.error->userInfo.at(kErrorRecoverySuggestionKey), PI_Paths_WriteFailureCause(EACCES, row.folder))
          << row.what;
      EXPECT_EQ(AllFiles(), before) << row.what << " wrote nothing";
    }
    // Only the photos' folder cannot be written, and the photo must be copied: the import names
    // the folder and takes back the project.
    fs::permissions(documents_ + "/Projects", fs::perms::owner_write, fs::perm_options::add);
    library_->RemoveAsset(library_->GetAssetForURL(PI_Paths_FileURLForPath(documents_ + "/UserPhotos/ro.png")));
    Outcome photos;
    Run(Import(incoming + "/Ro.rado", photos), photos);
    ASSERT_TRUE(photos.error);
    EXPECT_EQ(photos.error->userInfo.at(kErrorRecoverySuggestionKey),
              PI_Paths_WriteFailureCause(EACCES, documents_ + "/UserPhotos"));
    EXPECT_EQ(AllFiles(), before) << "the import wrote nothing";
    return;
  }
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject(
      "Ro", {AddUserFile(documents_ + "/UserPhotos/ro.png", PhotoBytes(4), LibraryModel::atPhoto, "sig-ro")});
  ASSERT_EQ(TestSupport::MakeTempFolder("read-only"), incoming);
  Outcome written;
  Run(Export(kFormatTWiOS, timeline, incoming + "/Ro.rado", written), written);
  ASSERT_FALSE(written.error);
  // Let go before the child starts, so that the two processes don't hold the project open at the
  // same time.
  timeline.reset();
  const int status = TestSupport::RunCaseAsChild("read-only");
  std::error_code error;
  // Permissions are given back before the child's result is checked, so that what comes after can
  // clear the home even when the child failed. Documents comes first, then what lies in it.
  fs::permissions(documents_, fs::perms::owner_write, fs::perm_options::add, error);
  for (fs::recursive_directory_iterator it(documents_, error), end; !error && it != end; it.increment(error))
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(TestSupport::ExitCodeOf(status), 0) << "the child's checks failed (status " << status << ")";
}

TEST_F(ArchiveEngineTest, ReferencesFromPairListsKeepCommasAndOnlyOurURLs) {
  // A comma in the path here and one in the signature below: a list of references joined with
  // commas and split again would break both.
  const std::string comma = documents_ + "/UserVideos/Beach, day 1.mov";
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject(
      "Refs", {AddUserFile(comma, {1, 2, 3}, LibraryModel::atVideo, "s,1"),
               AddUserFile(documents_ + "/UserPhotos/b.png", PhotoBytes(3), LibraryModel::atPhoto, "s2")});
  timeline.reset();
  // A project pointing outside our folders, as a crafted archive would.
  {
    std::shared_ptr<TimelineModel::ITimeline> opened = manager_->OpenTimeline(manager_->GetTimelineIndexForName("Refs"), 2);
    ASSERT_TRUE(opened);
  }
  // Projects store the short form that starts with "?{doc}", so the old URLs have to be given in
  // that form to match a row.
  const std::string oldComma = PI_Paths_FullToTokenURL(PI_Paths_FileURLForPath(comma));
  const std::string newComma = "?{doc}UserVideos/Imported/Refs/Beach, day 1.mov";
  const std::string oldPhoto = PI_Paths_FullToTokenURL(PI_Paths_FileURLForPath(documents_ + "/UserPhotos/b.png"));
  // The call succeeds although its second pair is refused: a bad pair is passed over and the good
  // ones still take effect.
  ASSERT_TRUE(manager_->UpdateMediaReferences("Refs", {{oldComma, newComma}, {oldPhoto, "file:///etc/passwd"}},
                                              {{"s,1", "t,1"}}));
  // The stored rows, read straight from the file.
  SQLite::Database db;
  // Opened without the project model, so that the checks see what was stored and not what the
  // model makes of it when loading.
  ASSERT_TRUE(db.Open(documents_ + "/Projects/Refs", SQLite::OpenMode::ReadOnly));
  SQLite::Statement rows = db.Prepare("SELECT assetUrl, signature FROM Media ORDER BY mediaid;");
  std::vector<std::pair<std::string, std::string>> stored;
  while (rows.Step() == SQLite::StepResult::Row) stored.emplace_back(rows.ColumnText(0), rows.ColumnText(1));
  // Ordered by media id, the rows follow the order in which the clips were made: the movie first,
  // then the photo.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].first, newComma);
  EXPECT_EQ(stored[0].second, "t,1");
  // The pair to a file elsewhere is refused; the photo keeps its own (ours) URL.
  EXPECT_EQ(stored[1].first, oldPhoto);

  struct Row { const char* url; bool allowed; };
  // A known prefix is not enough: "?{doc}../../etc/passwd" starts the right way and then climbs
  // out of the folder. Full file URLs and web addresses are refused outright.
  for (const Row& row : {Row{"?{doc}UserPhotos/a.png", true}, Row{"?{doc}../../etc/passwd", false},
                         Row{"?{app}Tarnwick.app/Content/Titles/a.rez", true}, Row{"?{app}../secret", false},
                         Row{"photoid:///ABC", true}, Row{"file:///home/user/private.mov", false},
                         Row{"https://example.com/a.mov", false}}) {
    EXPECT_EQ(TimelineModel::TimelineArchive::IsAllowedImportedURL(row.url), row.allowed) << row.url;
  }
}

// ---- Media between devices ----

// The chunks of an archive of the app's own format, after its magic and version.
struct Chunk {
  uint64_t id;
  std::string payload;
};

std::vector<Chunk> ChunksOf(const std::vector<uint8_t>& archive) {
  std::vector<Chunk> chunks;
  // Goes on while a whole chunk header fits, and believes the lengths it reads, so it is meant for
  // archives the tests have made. The end chunk is in the list too, with an empty payload.
  for (size_t at = 16; at + 16 <= archive.size();) {
    const uint64_t size = WordAt(archive, at + 8);
    chunks.push_back({WordAt(archive, at), std::string(archive.begin() + static_cast<long>(at + 16),
                                                       archive.begin() + static_cast<long>(at + 16 + size))});
    at += 16 + size;
  }
  return chunks;
}

std::vector<uint8_t> ArchiveOf(const std::vector<Chunk>& chunks) {
  std::vector<uint8_t> bytes;
  // Writes the header anew and the chunks as given, including the end chunk from ChunksOf(). An
  // unchanged list therefore gives back the archive it was read from.
  PutWord(bytes, kMagicTWiOS);
  PutWord(bytes, 26);
  for (const Chunk& chunk : chunks) PutChunk(bytes, chunk.id, chunk.payload);
  return bytes;
}

// Each archived media's bytes, by the URL the archive names it with.
std::map<std::string, std::string> PayloadsByURL(const std::vector<Chunk>& chunks) {
  std::map<std::string, std::string> payloads;
  std::string url;
  for (const Chunk& chunk : chunks) {
    // A description comes before its file, so the last URL seen belongs to the next file chunk.
    // Database and end chunks match neither test and are passed over.
    if (chunk.id == kChunkDescription) url = nlohmann::json::parse(chunk.payload)["originalUrl"].get<std::string>();
    if (chunk.id == kChunkFile) payloads[PI_Paths_TokenToFull(url)] = chunk.payload;
  }
  return payloads;
}

// Bytes changed in the middle of a file, its size kept: a copy damaged in transit. In a movie the
// damage lies in its picture data, so that its header still reads.
std::string Damaged(std::string bytes) {
  // Without a picture box the damage starts a third of the way in: for 3000 bytes, 1000 bytes from
  // place 1000 on are changed.
  size_t from = bytes.size() / 3;
  size_t count = std::min<size_t>(1024, bytes.size() / 3);
  if (const size_t box = bytes.find("mdat"); box != std::string::npos && box >= 4) {
    // The four bytes before the box's name hold its size, highest byte first, the reverse of the
    // archive's own words.
    const size_t size = static_cast<uint8_t>(bytes[box - 4]) << 24 | static_cast<uint8_t>(bytes[box - 3]) << 16 |
                        static_cast<uint8_t>(bytes[box - 2]) << 8 | static_cast<uint8_t>(bytes[box - 1]);
    // Starts 64 bytes past the name and keeps clear of the box's end: a box of 500 bytes has 372
    // changed, a large one 1024. The movie's index lies outside the box and isn't touched.
    from = box + 64;
    count = std::min<size_t>(1024, size > 128 ? size - 128 : 0);
  }
  // Exclusive or with a value that isn't zero changes each byte it meets, so the result surely
  // differs while the size stays the same.
  for (size_t i = from; i < from + count && i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  return bytes;
}

class ArchiveDevicesTest : public ArchiveFixture {
 protected:
  // The media of the imported project's clips, in timeline order: each clip's file as this device
  // reads it.
  std::vector<std::string> ClipFiles(const std::string& name) {
    // Refreshes first, so a project that has just been imported is found. A project that cannot be
    // opened gives an empty list, and callers check the count before they index it.
    manager_->Refresh();
    std::shared_ptr<TimelineModel::ITimeline> imported =
        manager_->OpenTimeline(manager_->GetTimelineIndexForName(name), 2);
    std::vector<std::string> files;
    if (!imported) return files;
    // Track by track and clip by clip, taking the first medium of each clip. A file used by two
    // clips is listed twice.
    for (int32_t t = 0; t < imported->GetTrackCount(); ++t) {
      const auto track = imported->GetTrack(t);
      for (int32_t c = 0; track && c < track->GetClipCount(); ++c)
        files.push_back(PI_Library_PathForURL(track->GetClip(c)->GetMedia(0)->GetAsset()->GetURL()));
    }
    return files;
  }

  std::string Import(const std::string& archive) {
    Outcome outcome;
    // This one-argument Import() hides the fixture's version with an outcome, which is why the
    // class has to be named here and in the tests that need the outcome or the engine.
    auto engine = ArchiveFixture::Import(archive, outcome);
    Run(engine, outcome);
    EXPECT_FALSE(outcome.error) << outcome.error->Description();
    return engine->importProjectName();
  }
};

// A photo of the photo library goes into the archive named with its type, and an import on a
// device without it makes a photo that the project shows; an older archive whose photo has no
// type in its name is named by the photo's bytes.
TEST_F(ArchiveDevicesTest, ALibraryPhotoTravelsWithItsTypeAndComesInAsAPhotoTheProjectShows) {
  const std::string photos = TestSupport::MakeTempFolder("library");
  const std::vector<uint8_t> rgba(64 * 48 * 4, 0x80);
  const std::vector<uint8_t> jpeg = Graphics::EncodeJPEG(Graphics::Image::FromPixels(64, 48, rgba.data(), 64 * 4), 0.9);
  WriteBytes(photos + "/beach.jpg", jpeg);
  Photos::PhotoLibrary library(photos, photos + "/.ids");
  // The app keeps a plain pointer to an object that lives in this test, so it has to be set back
  // to null before the test ends.
  PI_Library_SetPhotoLibrary(&library);
  library.Refresh();
  const std::vector<Photos::PhotoAsset> items = library.FetchAssets(Photos::MediaType::Image);
  ASSERT_EQ(items.size(), 1u);
  std::shared_ptr<LibraryModel::IAsset> asset = library_->CreateAsset();
  asset->SetURL("photoid:///" + items[0].localIdentifier);
  asset->SetAssetType(LibraryModel::atPhoto);
  asset->SetAssetSource(LibraryModel::asDeviceLibrary);
  asset->SetSignature("sig-beach");
  ASSERT_TRUE(library_->AddAsset(asset));
  std::shared_ptr<TimelineModel::ITimeline> timeline =
      MakeProject("Beach", {library_->GetAssetForURL(asset->GetURL())});
  // The photo has no file name of its own in the project, so the archive names it after its media
  // id: id 3 gives "Photo3.jpg".
  const int32_t id = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)->GetClip(0)->GetMedia(0)->GetMediaID();
  const std::string archive = TestSupport::MakeTempFolder("beach") + "/Beach.rado";
  Outcome written;
  auto exporter = ArchiveFixture::Export(kFormatTWiOS, timeline, archive, written);
  Run(exporter, written);
  ASSERT_FALSE(written.error);
  ASSERT_EQ(exporter->mediaInfoArray().size(), 1u);
  const std::string photoName = "Photo" + std::to_string(id) + ".jpg";
  EXPECT_EQ(exporter->mediaInfoArray()[0].baseName, photoName);

  std::vector<Chunk> older = ChunksOf(ReadBytes(archive));
  for (Chunk& chunk : older) {
    // Only the description is rewritten. The photo's bytes and the database go over unchanged, so
    // the import has nothing but the bytes to learn the type from.
    if (chunk.id != kChunkDescription) continue;
    nlohmann::json description = nlohmann::json::parse(chunk.payload);
    description["baseName"] = "Photo" + std::to_string(id) + ".";
    chunk.payload = description.dump();
  }
  WriteBytes(fs::path(archive).parent_path().string() + "/Older.rado", ArchiveOf(older));

  // The device that imports has neither the photo nor its library item.
  library_->RemoveAsset(library_->GetAssetForURL(asset->GetURL()));
  // A second, empty library takes the first one's place. Without the swap the import could still
  // find the photo by its identifier and have no need of the archive's copy.
  Photos::PhotoLibrary empty(TestSupport::MakeTempFolder("no-photos"), photos + "/.other-ids");
  PI_Library_SetPhotoLibrary(&empty);
  for (const char* file : {"Beach.rado", "Older.rado"}) {
    SCOPED_TRACE(file);
    const std::string name = Import(fs::path(archive).parent_path().string() + "/" + file);
    const std::string photo = documents_ + "/UserPhotos/Imported/" + name + "/" + photoName;
    // Equal to the bytes first encoded, so the photo was neither encoded again on export nor
    // changed on import.
    EXPECT_EQ(ReadBytes(photo), jpeg);
    EXPECT_EQ(ClipFiles(name), std::vector<std::string>{photo});
    const Graphics::DecodedImage picture = Graphics::LoadImageFile(photo);
    ASSERT_TRUE(picture) << picture.error;
    EXPECT_EQ(picture.image.PixelWidth(), 64);
    const std::shared_ptr<LibraryModel::IAsset> imported = library_->GetAssetForURL(PI_Paths_FileURLForPath(photo));
    ASSERT_TRUE(imported) << "the library takes the photo in";
    EXPECT_EQ(imported->GetAssetType(), LibraryModel::atPhoto);
    EXPECT_TRUE(imported->GetIcon()) << "its tile has a picture";
  }
  // Both libraries are about to be destroyed, and the app must not be left with a pointer to
  // either.
  PI_Library_SetPhotoLibrary(nullptr);
}

// An archive imported where the same files stand under the same names links to those it proves
// the same by size and content hash; where other files stand under those names (the signatures
// alike), every medium comes from the archive. No clip is left missing either way.
TEST_F(ArchiveDevicesTest, AnImportTakesEveryMediumFromTheArchiveUnlessThisDeviceHasTheSameFile) {
  const std::string outside = TestSupport::MakeTempFolder("pictures");
  WriteMovie(outside + "/clip2.mov", 20);
  WriteMovie(documents_ + "/UserVideos/clip1.mov", 15);
  // The order is that of the timeline: three clips on the video track, then the song on its own.
  // ClipFiles() returns the same order, so one index serves for files, contents, payloads and
  // clips.
  std::vector<std::string> files = {outside + "/pic.png", documents_ + "/UserVideos/clip1.mov", outside + "/clip2.mov",
                                    outside + "/song.wav"};
  // Read now, because the files are moved and overwritten later and these bytes are what they are
  // compared with.
  const std::vector<std::vector<uint8_t>> contents = {PhotoBytes(33), ReadBytes(files[1]), ReadBytes(files[2]),
                                                      WaveBytes()};
  const LibraryModel::AssetType types[] = {LibraryModel::atPhoto, LibraryModel::atVideo, LibraryModel::atVideo,
                                           LibraryModel::atAudio};
  std::vector<std::shared_ptr<LibraryModel::IAsset>> assets;
  for (size_t i = 0; i < files.size(); ++i)
    assets.push_back(AddUserFile(files[i], contents[i], types[i], "sig-" + fs::path(files[i]).filename().string()));
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Homes", {assets[0], assets[1], assets[2]});
  const auto audio = timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, 0);
  ASSERT_TRUE(audio);
  auto song = audio->CreateClipWithDuration(
      assets[3], TimelineModel::Time(30, TimelineModel::Time::GetTimeScale(TimelineModel::tc30)));
  ASSERT_TRUE(song && audio->InsertClipAtTime(song, TimelineModel::Time(0, 600)));
  const std::string archive = TestSupport::MakeTempFolder("homes") + "/Homes.rado";
  Outcome written;
  Run(ArchiveFixture::Export(kFormatTWiOS, timeline, archive, written), written);
  ASSERT_FALSE(written.error);
  timeline.reset();
  const std::map<std::string, std::string> byURL = PayloadsByURL(ChunksOf(ReadBytes(archive)));
  ASSERT_EQ(byURL.size(), 4u);
  std::vector<std::string> payloads;
  // at() throws where the archive doesn't name a file, which ends the test instead of leaving an
  // empty payload to compare with.
  for (const std::string& file : files) payloads.push_back(byURL.at(PI_Paths_FileURLForPath(file)));

  // The device that imports: its pictures folder elsewhere holds the same files under the same
  // names, its library knows them by the same signatures.
  const std::string pictures = TestSupport::MakeTempFolder("pictures-of-another-device");
  for (size_t i = 0; i < files.size(); ++i) {
    library_->RemoveAsset(library_->GetAssetForURL(assets[i]->GetURL()));
    // What lay outside Documents moves to another folder, so the archive's URLs no longer lead to
    // it and it can be found by signature alone. The files in Documents keep their places.
    if (files[i].starts_with(outside)) {
      const std::string moved = pictures + "/" + fs::path(files[i]).filename().string();
      fs::rename(files[i], moved);
      files[i] = moved;
    }
    AddUserFile(files[i], contents[i], types[i], assets[i]->GetSignature());
  }

  struct Row {
    const char* what;
    bool sameFiles;
  };
  for (const Row& row :
       {Row{"the same files under the same names", true}, Row{"other files under those names", false}}) {
    SCOPED_TRACE(row.what);
    // The files are overwritten with the same size and the library keeps their signatures, so
    // nothing but the content can tell them from the archive's.
    if (!row.sameFiles) {
      for (size_t i = 0; i < files.size(); ++i) {
        const std::string bytes = Damaged(std::string(contents[i].begin(), contents[i].end()));
        WriteBytes(files[i], std::vector<uint8_t>(bytes.begin(), bytes.end()));
      }
    }
    const std::string name = Import(archive);
    const std::vector<std::string> clips = ClipFiles(name);
    ASSERT_EQ(clips.size(), 4u);
    for (size_t i = 0; i < clips.size(); ++i) {
      const std::vector<uint8_t> bytes = ReadBytes(clips[i]);
      const std::string& archived = payloads[i];
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), archived) << clips[i] << " is not the archive's medium";
      // A link is expected where the device's file equals the archived bytes. A movie from outside
      // may have been packed into a new container on export; its payload then differs from the
      // file, and a copy is right even in the first row.
      EXPECT_EQ(clips[i] == files[i], row.sameFiles && std::string(contents[i].begin(), contents[i].end()) == archived)
          << clips[i] << ": a file of this device only when it is the same";
    }
    // The photo and the movie of Documents were archived whole: the same files are linked to.
    if (row.sameFiles) {
      EXPECT_EQ(clips[0], files[0]);
      EXPECT_EQ(clips[1], files[1]);
      EXPECT_FALSE(fs::exists(documents_ + "/UserVideos/Imported/" + name + "/clip1.mov")) << "not copied again";
    }
  }
}

// An earlier import's copy of the same name and signature but other bytes (damaged in its archive)
// is no stand-in for a whole one: each import keeps the bytes its archive held.
TEST_F(ArchiveDevicesTest, MediaAreSharedBetweenImportsOnlyWhenTheirContentIsTheSame) {
  const std::string movie = documents_ + "/UserVideos/Video2.mov";
  WriteMovie(movie, 30);
  // The real signature of the movie is used here, not an invented one, since the test compares it
  // with the one the intake gives to a copy.
  std::shared_ptr<LibraryModel::IAsset> asset = AddUserFile(movie, ReadBytes(movie), LibraryModel::atVideo,
                                                            PI_Library_MediaSignature(PI_Paths_FileURLForPath(movie)));
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Whole", {asset});
  const std::string folder = TestSupport::MakeTempFolder("shared");
  Outcome written;
  Run(ArchiveFixture::Export(kFormatTWiOS, timeline, folder + "/Whole.rado", written), written);
  ASSERT_FALSE(written.error);
  timeline.reset();
  std::vector<Chunk> chunks = ChunksOf(ReadBytes(folder + "/Whole.rado"));
  // There is one medium in the project, so the first entry of the map is that movie.
  const std::string whole = PayloadsByURL(chunks).begin()->second;
  for (Chunk& chunk : chunks) {
    // The size doesn't change, so the chunk still fits its length and the archive reads well up to
    // the content.
    if (chunk.id == kChunkFile) chunk.payload = Damaged(chunk.payload);
  }
  const std::string damaged = PayloadsByURL(chunks).begin()->second;
  WriteBytes(folder + "/bad_video_bytes.rado", ArchiveOf(chunks));
  // DeleteTimeline() answers 0 on success. With the project, the asset and the file gone, the two
  // archives are all that is left of the movie.
  ASSERT_TRUE(manager_->DeleteTimeline(manager_->OpenTimeline(manager_->GetTimelineIndexForName("Whole"), 0)) == 0);
  library_->RemoveAsset(library_->GetAssetForURL(asset->GetURL()));
  fs::remove(movie);

  const std::string bad = Import(folder + "/bad_video_bytes.rado");
  const std::string badCopy = documents_ + "/UserVideos/Imported/bad_video_bytes/Video2.mov";
  const std::vector<uint8_t> badBytes = ReadBytes(badCopy);
  EXPECT_EQ(std::string(badBytes.begin(), badBytes.end()), damaged);
  const std::shared_ptr<LibraryModel::IAsset> badAsset = library_->GetAssetForURL(PI_Paths_FileURLForPath(badCopy));
  ASSERT_TRUE(badAsset);
  // The expected signature joins the usual one with the SHA-256 of the file, so two files that
  // agree in everything but their content get different ones.
  ASSERT_EQ(badAsset->GetSignature(),
            PI_Library_ContentSignature(PI_Library_MediaSignature(PI_Paths_FileURLForPath(badCopy)),
                                        Foundation::HexString(Foundation::FileDigest(Foundation::DigestKind::SHA256, badCopy))))
      << "the intake signs the copy with its own bytes";
  // As a library of an earlier build signed it, with no content: the damaged copy passes for the
  // whole one by its signature, and only its bytes tell them apart.
  badAsset->SetSignature(asset->GetSignature());
  ASSERT_TRUE(library_->ReplaceAsset(badAsset));
  ASSERT_EQ(library_->GetAssetForSignature(asset->GetSignature())->GetURL(), badAsset->GetURL())
      << "the damaged copy passes for the whole one by its signature";

  const std::string good = Import(folder + "/Whole.rado");
  // The name is free because the project it came from was deleted above, so no number is added.
  EXPECT_EQ(good, "Whole");
  const std::vector<std::string> clips = ClipFiles(good);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0], documents_ + "/UserVideos/Imported/Whole/Video2.mov");
  const std::vector<uint8_t> goodBytes = ReadBytes(clips[0]);
  // The second import must not have linked to the damaged copy, although the signature led there.
  EXPECT_EQ(std::string(goodBytes.begin(), goodBytes.end()), whole);
  // Looked at again after the second import: the first project still has its own bytes, so the
  // good copy did not replace them.
  EXPECT_EQ(ClipFiles(bad), std::vector<std::string>{badCopy});
}

// A medium this device may hold (a library file of the archive's signature and size) is compared
// with the archive's chunk as the chunk is read: the progress moves all the while and a cancel
// stops the import within the block in hand, whether the file proves the same or not. The archive
// is read once: a medium that is copied is not read again.
TEST_F(ArchiveDevicesTest, AKnownMediumIsComparedAsItIsReadWithProgressAndCancel) {
  const std::string movie = documents_ + "/UserAudio/big.wav";
  // 2097152 frames of 4 bytes make 8 MiB of sound, plus the header. Noise from a fixed seed keeps
  // neighbouring blocks different and is the same in every run.
  const std::vector<uint8_t> own = WaveBytes((8 << 20) / 4, 12345);  // 8 MiB
  const auto asset = AddUserFile(movie, own, LibraryModel::atAudio, "sig-big");
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Known", {});
  const auto audio = timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, 0);
  ASSERT_TRUE(audio);
  auto song = audio->CreateClipWithDuration(
      asset, TimelineModel::Time(300, TimelineModel::Time::GetTimeScale(TimelineModel::tc30)));
  ASSERT_TRUE(song && audio->InsertClipAtTime(song, TimelineModel::Time(0, 600)));
  const std::string archive = TestSupport::MakeTempFolder("known") + "/Known.rado";
  Outcome written;
  Run(ArchiveFixture::Export(kFormatTWiOS, timeline, archive, written), written);
  ASSERT_FALSE(written.error);
  timeline.reset();
  ASSERT_EQ(manager_->DeleteTimeline(manager_->OpenTimeline(manager_->GetTimelineIndexForName("Known"), 0)), 0);
  const uint64_t archiveSize = fs::file_size(archive);
  // The first changed byte lies a third of the way in, so the comparison agrees for more than 2
  // MiB before it finds out.
  const std::string other = Damaged(std::string(own.begin(), own.end()));

  struct Row {
    const char* what;
    bool sameFile;
    bool cancel;
  };
  for (const Row& row :
       {Row{"the same file, imported", true, false}, Row{"another file of its size, imported", false, false},
        Row{"the same file, cancelled", true, true}, Row{"another file of its size, cancelled", false, true}}) {
    SCOPED_TRACE(row.what);
    // Rewritten for each row while the library's record stays the same, so the import starts from
    // the same signature and size and has to read on to learn which file it has.
    if (row.sameFile) {
      WriteBytes(movie, own);
    } else {
      WriteBytes(movie, std::vector<uint8_t>(other.begin(), other.end()));
    }
    const std::vector<std::string> before = AllFiles();
    Outcome outcome;
    auto engine = ArchiveFixture::Import(archive, outcome);
    // Atomic because the observers run on the archive's queue while the test itself runs on the
    // main thread.
    std::atomic<uint64_t> read{0};
    std::atomic<int64_t> readAtCancel{-1};
    engine->setArchiveReadObserverForTesting([&](uint64_t bytes) { read += bytes; });
    // The reports made while the medium is read, on the archive's queue.
    std::vector<float> reports;
    engine->setProgressObserverForTesting([&](int32_t stage, const std::string& item, float progress) {
      if (stage != asImporting || item != "big.wav") return;
      reports.push_back(progress);
      // The second report shows that reading is under way. What has been read by then is noted
      // before the cancel, so anything read later can be counted.
      if (row.cancel && reports.size() == 2) {
        readAtCancel = int64_t(read.load());
        engine->cancelProcess();
      }
    });
    Run(engine, outcome);
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_FALSE(outcome.error);
    ASSERT_GE(reports.size(), 2u) << "the progress moves while the medium is read";
    // Progress must not jump back, not even where a comparison fails and the import turns to
    // copying the medium.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    if (row.cancel) {
      EXPECT_EQ(engine->stage(), asCancelled);
      EXPECT_EQ(reports.size(), 2u) << "nothing more after the cancel";
      ASSERT_GE(readAtCancel.load(), 0);
      // A quarter of the archive is about 2 MiB, less than the third at which the other file
      // starts to differ. Both cancelled rows are thus stopped while the files still look alike.
      EXPECT_LT(uint64_t(readAtCancel.load()), archiveSize / 4) << "cancelled within the medium's first blocks";
      EXPECT_EQ(read.load(), uint64_t(readAtCancel.load())) << "nothing read after the cancel";
      manager_->Refresh();
      EXPECT_EQ(manager_->GetTimelineCount(), 0);
      EXPECT_EQ(AllFiles(), before) << "a cancelled import leaves nothing";
      continue;
    }
    // Half the number of blocks is the floor, so the test holds if some reports are joined, but
    // not if the medium is read in one silent piece.
    EXPECT_GT(reports.size(), own.size() / kImportBlockSize / 2) << "a report for the blocks as they go";
    // In the row with the other file this means that the part already compared isn't fetched from
    // the archive a second time when the copy turns out to be needed.
    EXPECT_EQ(read.load(), archiveSize) << "every byte of the archive read once";
    const std::vector<std::string> clips = ClipFiles(engine->importProjectName());
    ASSERT_EQ(clips.size(), 1u);
    const std::vector<uint8_t> bytes = ReadBytes(clips[0]);
    EXPECT_TRUE(bytes == own) << clips[0] << " is not the archive's medium";
    EXPECT_EQ(clips[0] == movie, row.sameFile) << "this device's file only when it is the same";
    EXPECT_EQ(fs::exists(documents_ + "/UserAudio/Imported/Known"), !row.sameFile);
    if (row.sameFile) {
      EXPECT_FALSE(fs::exists(documents_ + "/UserAudio/Imported")) << "no folder made for nothing";
    }
    // Deleted so that the next row can be named "Known" again, a name the checks above depend on.
    // The list after it also shows that the delete takes the copied media with it.
    ASSERT_EQ(manager_->DeleteTimeline(manager_->OpenTimeline(manager_->GetTimelineIndexForName("Known"), 0)), 0);
    EXPECT_EQ(AllFiles(), before);
  }
}

// Songs of the user's music (outside Documents) go into an archive and come back with every
// clip's times as they were made, whole and trimmed to their last seconds: a song keeps its
// length on the way, and the first open of the imported project changes no clip. An mp3 states
// a length a little longer than its sound, which a copy in another container would lose.
TEST_F(ArchiveDevicesTest, SongsComeBackWithEveryClipsTimesAsTheyWereMade) {
  const std::string music = TestSupport::MakeTempFolder("music");
  // The first entry is the file's name and the rest are the encoder's arguments. The wave file
  // needs none.
  const std::vector<std::vector<std::string>> kinds = {
      {"song.mp3", "-c:a", "libmp3lame", "-b:a", "128k"}, {"song.m4a", "-c:a", "aac"}, {"song.wav"}};
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Songs", {});
  const TimelineModel::Timecode mode = timeline->GetTimecode();
  const int32_t scale = TimelineModel::Time::GetTimeScale(mode);
  std::vector<std::string> songs;
  for (size_t k = 0; k < kinds.size(); ++k) {
    const std::string path = music + "/" + kinds[k][0];
    std::vector<std::string> arguments = {"-f", "lavfi", "-i", "sine=frequency=440:duration=20", "-ac", "2"};
    arguments.insert(arguments.end(), kinds[k].begin() + 1, kinds[k].end());
    arguments.push_back(path);
    std::string why;
    ASSERT_TRUE(MediaFixtures::RunFfmpeg(arguments, &why)) << why;
    const std::string url = PI_Paths_FileURLForPath(path);
    // The app's own intake is used, not the fixture's AddUserFile(), so the song's length is the
    // one the app reads from the file.
    ASSERT_TRUE(PI_Library_AddUserFile(*library_, url)) << path;
    const auto asset = library_->GetAssetForURL(url);
    ASSERT_TRUE(asset);
    songs.push_back(path);
    // The whole song, and its last five seconds later on the same track.
    const auto track = timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, static_cast<int32_t>(k));
    ASSERT_TRUE(track) << k;
    auto whole = track->CreateClip(asset);
    ASSERT_TRUE(whole && track->InsertClipAtTime(whole, TimelineModel::Time(0, scale)));
    // Five seconds in the project's own scale, so the sums below stay within one scale.
    const TimelineModel::Time five(5 * scale, scale);
    auto last = track->CreateClipWithDuration(asset, five);
    // For a song of 20 seconds the second clip starts at 25, five seconds after the first one
    // ends, and plays the song from second 15 to its end.
    ASSERT_TRUE(last && track->InsertClipAtTime(last, whole->GetDuration() + five));
    last->GetMedia(0)->SetStartTime(whole->GetDuration() - five);
    // The times are read from the project's file below, so the changed start has to be stored
    // first.
    last->GetMedia(0)->Save();
  }
  // The clips' and their media's times as stored, track by track.
  const auto storedTimes = [&](const std::string& name) {
    SQLite::Database db;
    std::vector<std::string> times;
    // A project that cannot be opened gives an empty list, and the count checked after the first
    // call keeps two empty lists from passing as equal.
    if (!db.Open(documents_ + "/Projects/" + name, SQLite::OpenMode::ReadOnly)) return times;
    // Ordered by track and start, so the lists from before and after the journey can be compared
    // line by line.
    SQLite::Statement rows = db.Prepare(
        "SELECT c.trackid, c.startTime, c.duration, m.startTime, m.duration FROM Clips c JOIN Media m ON "
        "m.clipid = c.clipid ORDER BY c.trackid, c.startTime;");
    while (rows.Step() == SQLite::StepResult::Row) {
      times.push_back(Foundation::Format("track %d: %lld+%lld [%lld+%lld]", rows.ColumnInt(0), rows.ColumnInt64(1),
                                         rows.ColumnInt64(2), rows.ColumnInt64(3), rows.ColumnInt64(4)));
    }
    return times;
  };
  // Closed before its file is read directly.
  timeline.reset();
  const std::vector<std::string> made = storedTimes("Songs");
  ASSERT_EQ(made.size(), 2 * kinds.size());
  const std::string archive = TestSupport::MakeTempFolder("songs") + "/Songs.rado";
  Outcome written;
  Run(ArchiveFixture::Export(kFormatTWiOS, manager_->OpenTimeline(manager_->GetTimelineIndexForName("Songs"), 2),
                             archive, written),
      written);
  ASSERT_FALSE(written.error);

  // Another device: no such songs.
  for (const std::string& song : songs) {
    library_->RemoveAsset(library_->GetAssetForURL(PI_Paths_FileURLForPath(song)));
    fs::remove(song);
  }
  const std::string name = Import(archive);
  // Read before anything has opened the project, so a change made by the import can be told from
  // one made by the first open, which is checked at the end.
  ASSERT_EQ(storedTimes(name), made) << "as imported";
  const std::vector<std::string> clips = ClipFiles(name);  // opened for editing, as the editor does
  ASSERT_EQ(clips.size(), 2 * kinds.size());
  for (const std::string& clip : clips)
    EXPECT_TRUE(clip.find("/UserAudio/Imported/" + name + "/") != std::string::npos) << clip;
  EXPECT_EQ(storedTimes(name), made) << "after the open";
}

// Movies whose names are not UTF-8, of Documents and of a folder outside it: the archive's
// description is JSON that names each by its bytes, and an import on a device without them
// brings each in, a medium of Documents under its own name, and every clip plays its copy.
TEST_F(ArchiveDevicesTest, MediaWhoseNamesAreNotUTF8TravelAndComeInForTheirClips) {
  // Three ways of not being UTF-8: a single byte above 127 as older encodings use, a lead byte
  // followed by something that cannot follow it, and a continuation byte with nothing before it.
  const std::string names[] = {"caf\xE9", "broken\xC3\x28", "lone\x80"};
  const std::string outside = TestSupport::MakeTempFolder("pictures");
  std::vector<std::string> files;
  std::vector<std::vector<uint8_t>> contents;
  std::vector<std::shared_ptr<LibraryModel::IAsset>> assets;
  int frames = 10;
  for (const std::string& name : names) {
    for (const std::string& path : {documents_ + "/UserVideos/" + name + ".mov", outside + "/" + name + ".mov"}) {
      // Movies of 11 to 16 pictures, one length each, so no two files are the same and a clip that
      // got its neighbour's copy would be found out.
      WriteMovie(path, ++frames);
      files.push_back(path);
      contents.push_back(ReadBytes(path));
      assets.push_back(AddUserFile(path, contents.back(), LibraryModel::atVideo, "sig-" + std::to_string(frames)));
    }
  }
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Names", assets);
  const std::string archive = TestSupport::MakeTempFolder("names") + "/Names.rado";
  Outcome written;
  Run(ArchiveFixture::Export(kFormatTWiOS, timeline, archive, written), written);
  ASSERT_FALSE(written.error);
  timeline.reset();
  std::vector<std::string> named;
  std::map<std::string, std::string> payloads;  // by the URL that names them
  for (const Chunk& chunk : ChunksOf(ReadBytes(archive))) {
    // The file chunk follows its description, so it belongs to the last name read.
    if (chunk.id == kChunkFile && !named.empty()) payloads[named.back()] = chunk.payload;
    if (chunk.id != kChunkDescription) continue;
    // The names cannot stand in JSON as they are, since JSON text must be UTF-8. GetStoredName()
    // turns the stored form back into the bytes.
    ASSERT_TRUE(nlohmann::json::accept(chunk.payload)) << chunk.payload;
    named.push_back(PI_Paths_TokenToFull(Foundation::GetStoredName(nlohmann::json::parse(chunk.payload), "originalUrl")));
  }
  std::vector<std::string> urls;
  for (const std::string& file : files) urls.push_back(PI_Paths_FileURLForPath(file));
  EXPECT_EQ(named, urls) << "each medium named by its bytes";

  // The device that imports has none of them.
  for (size_t i = 0; i < files.size(); ++i) {
    library_->RemoveAsset(library_->GetAssetForURL(assets[i]->GetURL()));
    fs::remove(files[i]);
  }
  const std::string name = Import(archive);
  const std::vector<std::string> clips = ClipFiles(name);
  ASSERT_EQ(clips.size(), files.size());
  for (size_t i = 0; i < clips.size(); ++i) {
    EXPECT_TRUE(clips[i].starts_with(documents_ + "/UserVideos/Imported/" + name + "/")) << clips[i];
    const std::vector<uint8_t> bytes = ReadBytes(clips[i]);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), payloads[urls[i]]) << files[i] << " plays its own copy";
    // Only the movies of Documents are held to their own names and bytes. For those from outside
    // it is enough that the clip plays what the archive held.
    if (files[i].starts_with(documents_)) {
      EXPECT_EQ(bytes, contents[i]) << files[i];
      EXPECT_EQ(fs::path(clips[i]).filename(), fs::path(files[i]).filename()) << "under its own name";
    }
  }
}

// One movie used twice is one archived medium; nothing is missing, so none is counted.
TEST_F(ArchiveDevicesTest, AMovieUsedTwiceIsArchivedOnceAndNothingIsCountedMissing) {
  const std::string outside = TestSupport::MakeTempFolder("twice");
  WriteMovie(outside + "/twice.mov", 10);
  WriteMovie(documents_ + "/UserVideos/own.mov", 10);
  const auto away =
      AddUserFile(outside + "/twice.mov", ReadBytes(outside + "/twice.mov"), LibraryModel::atVideo, "sig-twice");
  const auto own = AddUserFile(documents_ + "/UserVideos/own.mov", ReadBytes(documents_ + "/UserVideos/own.mov"),
                               LibraryModel::atVideo, "sig-own");
  // The two movies take turns, so the repeats are not neighbours and cannot be joined by comparing
  // a clip with the one before it.
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Twice", {away, own, away, own});
  Outcome written;
  auto engine = ArchiveFixture::Export(kFormatTWiOS, timeline, outside + "/Twice.rado", written);
  Run(engine, written);
  ASSERT_FALSE(written.error);
  EXPECT_EQ(engine->mediaInfoArray().size(), 2u);
  EXPECT_EQ(engine->missingMediaCount(), 0);
  // A movie that is gone counts once, however many clips use it.
  fs::remove(outside + "/twice.mov");
  Outcome again;
  auto second = ArchiveFixture::Export(kFormatTWiOS, timeline, outside + "/Again.rado", again);
  Run(second, again);
  // A missing movie is counted but doesn't fail the export.
  ASSERT_FALSE(again.error);
  EXPECT_EQ(second->missingMediaCount(), 1);
}

// ---- Media copies ----

class ArchiveCopyTest : public ArchiveFixture {};

// A write that finds no room, with a little room left (not none), is told as such, naming the
// folder, wherever an archive's export meets it: the copy of a photo from outside the app's
// folders, the copy of a movie (never a stand-in in its place), and the archive itself.
TEST_F(ArchiveCopyTest, AWriteWithoutRoomIsToldAsSuchWhateverRoomIsLeft) {
  const std::string home = getenv("TARNWICK_HOME");
  // A little room is harder than none: a file can be created and begun, and the failure comes in
  // the middle of the writing.
  constexpr uintmax_t kLeft = 4096;
  const std::string outside = TestSupport::MakeTempFolder("outside");
  std::vector<uint8_t> big = PhotoBytes(9);
  // The photo is filled up to 1 MiB, far more than the room that will be left.
  big.resize(1 << 20, 0x33);  // only copied here, never decoded
  WriteMovie(outside + "/movie.mov", 600);
  struct Case {
    const char* what;
    std::string source;
    LibraryModel::AssetType type;
    std::string folder;  // where the write that fails goes
  };
  const std::string copies = PI_Paths_GetCachesPath() + "/RenderFiles/";
  // The first two sources lie outside the app's folders and are copied to the caches, where the
  // write fails. The third is in Documents and needs no copy, so the archive's own file is the
  // first large thing written.
  const Case cases[] = {
      {"a photo copied", outside + "/big.png", LibraryModel::atPhoto, copies + "Room 0"},
      {"a movie copied", outside + "/movie.mov", LibraryModel::atVideo, copies + "Room 1"},
      {"the archive", documents_ + "/UserPhotos/own.png", LibraryModel::atPhoto, documents_},
  };
  std::vector<std::shared_ptr<TimelineModel::ITimeline>> projects;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::vector<uint8_t> bytes = c.type == LibraryModel::atVideo ? ReadBytes(c.source) : big;
    // Guards the test itself: a file that fits into the room left would be written without an
    // error and prove nothing.
    ASSERT_GT(bytes.size(), 2 * kLeft) << c.what;
    projects.push_back(MakeProject("Room " + std::to_string(i),
                                   {AddUserFile(c.source, bytes, c.type, "sig-room-" + std::to_string(i))}));
  }
  const int result = TestSupport::RunOnFullDisk(home, [&] {
    const fs::path filler = fs::path(home) / ".filler";
    // Cutting the filler by 4096 bytes frees that much on the full disk. The projects were made
    // before, while there was still room for them.
    fs::resize_file(filler, fs::file_size(filler) - kLeft);
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(cases[i].what);
      const std::string archive = documents_ + "/Room " + std::to_string(i) + ".rado";
      Outcome outcome;
      Run(Export(kFormatTWiOS, projects[i], archive, outcome), outcome);
      EXPECT_TRUE(outcome.error) << "no archive is said to be saved";
      // Goes on to the next case instead of asserting, since this function returns a number and
      // ASSERT can only be used where nothing is returned.
      if (!outcome.error) continue;
      EXPECT_EQ(outcome.error->code, AEError::kCannotWrite);
      EXPECT_EQ(outcome.error->userInfo.at(kErrorRecoverySuggestionKey),
                PI_Paths_WriteFailureCause(ENOSPC, cases[i].folder));
      EXPECT_FALSE(fs::exists(archive));
      EXPECT_TRUE(PartialFiles().empty());
    }
    // The result is all that comes back to the parent, so the failures seen inside are turned into
    // a 1.
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  if (result == TestSupport::kNoFullDisk) GTEST_SKIP() << "no file system of its own can be mounted here";
  EXPECT_EQ(result, 0) << "the child's checks failed";
}

TEST_F(ArchiveCopyTest, CollectingAndCopyingCases) {
  const std::string outside = TestSupport::MakeTempFolder("outside");
  WriteMovie(outside + "/movie.mov", 10);
  WriteMovie(outside + "/film.avi", 10, AV::FileType::MPEG4);  // no stream copy into ".avi"
  // 4096 equal bytes with a movie's name: the file is there, but neither kind of copy can read it.
  WriteBytes(outside + "/broken.mov", std::vector<uint8_t>(4096, 0x5A));
  // Sound in the wave format under another extension. The song is copied byte for byte and keeps
  // its extension, so the contents don't matter to it.
  WriteBytes(outside + "/song.mp3", WaveBytes());
  const std::string photos = TestSupport::MakeTempFolder("photos");
  WriteBytes(photos + "/shot.png", PhotoBytes(77));
  Photos::PhotoLibrary library(photos, photos + "/.ids");
  PI_Library_SetPhotoLibrary(&library);
  library.Refresh();
  const std::vector<Photos::PhotoAsset> items = library.FetchAssets(Photos::MediaType::Image);
  ASSERT_EQ(items.size(), 1u);

  auto add = [&](const std::string& url, LibraryModel::AssetType type) {
    // Unlike AddUserFile() this writes no file and marks the asset as one of the device's library.
    // It can therefore name things that don't exist, such as the last photo in the list.
    std::shared_ptr<LibraryModel::IAsset> asset = library_->CreateAsset();
    asset->SetURL(url);
    asset->SetAssetType(type);
    asset->SetAssetSource(LibraryModel::asDeviceLibrary);
    asset->SetSignature("sig:" + url);
    EXPECT_TRUE(library_->AddAsset(asset));
    return library_->GetAssetForURL(url);
  };
  const std::vector<std::shared_ptr<LibraryModel::IAsset>> assets = {
      add(PI_Paths_FileURLForPath(outside + "/movie.mov"), LibraryModel::atVideo),
      add(PI_Paths_FileURLForPath(outside + "/film.avi"), LibraryModel::atVideo),
      add(PI_Paths_FileURLForPath(outside + "/broken.mov"), LibraryModel::atVideo),
      add(PI_Paths_FileURLForPath(outside + "/song.mp3"), LibraryModel::atAudio),
      add("photoid:///" + items[0].localIdentifier, LibraryModel::atPhoto),
      add("photoid:///NO-SUCH-PHOTO", LibraryModel::atPhoto),
  };
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Copies", assets);
  ASSERT_TRUE(timeline);
  const auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  std::vector<int32_t> ids;
  // Copies are named after their media ids, so the ids are gathered first to build the names
  // expected below.
  for (int c = 0; c < track->GetClipCount(); ++c) ids.push_back(track->GetClip(c)->GetMedia(0)->GetMediaID());
  ASSERT_EQ(ids.size(), assets.size());

  Outcome outcome;
  auto engine = Export(kFormatTWiOS, timeline, documents_ + "/Copies.rado", outcome);
  Run(engine, outcome);
  ASSERT_EQ(outcome.completions, 1);
  ASSERT_FALSE(outcome.error) << outcome.error->Description();
  const std::vector<MediaInfo>& list = engine->mediaInfoArray();
  ASSERT_EQ(list.size(), assets.size());
  const std::string bundle = Foundation::BundleFolder();
  struct Row { const char* what; std::string baseName; std::string exportFile; };
  const std::vector<Row> rows = {
      {"stream copy", "Video" + std::to_string(ids[0]) + ".mov", ""},
      {"medium quality after a failed stream copy", "Video" + std::to_string(ids[1]) + ".avi", ""},
      {"substitute video", "Video" + std::to_string(ids[2]) + ".mov", bundle + "/MissingVideo.mov"},
      {"a song's file as it is", "Audio" + std::to_string(ids[3]) + ".mp3", ""},
      {"photo-library photo, named by its file's type", "Photo" + std::to_string(ids[4]) + ".png", ""},
      {"missing photo, named by its substitute's type", "Photo" + std::to_string(ids[5]) + ".png",
       bundle + "/MissingPhoto.png"},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(list[i].baseName, rows[i].baseName) << rows[i].what;
    EXPECT_GT(list[i].exportFileSize, 0u) << rows[i].what;
    if (!rows[i].exportFile.empty()) {
      EXPECT_EQ(list[i].exportFileURL, PI_Paths_FileURLForPath(rows[i].exportFile)) << rows[i].what;
      EXPECT_FALSE(list[i].temporaryCopy) << rows[i].what;
    } else {
      EXPECT_TRUE(list[i].temporaryCopy) << rows[i].what;
    }
  }
  // The broken movie and the photo that doesn't exist. The movie that needed a second, lesser way
  // of copying is not counted.
  EXPECT_EQ(engine->missingMediaCount(), 2);
  // The temporary copies are gone; the archive carries them.
  std::error_code ignored;
  // With the error code form a folder that isn't there gives false, so this asks for the folder to
  // exist and to hold nothing.
  EXPECT_TRUE(fs::is_empty(ArchiveEngine::temporaryFolderForTimeline("Copies"), ignored));
  EXPECT_EQ(ReadBytes(documents_ + "/Copies.rado").size() > 10000, true);
  const std::vector<uint8_t> song = ReadBytes(outside + "/song.mp3");
  EXPECT_EQ(
      PayloadsByURL(ChunksOf(ReadBytes(documents_ + "/Copies.rado")))[PI_Paths_FileURLForPath(outside + "/song.mp3")],
      std::string(song.begin(), song.end()))
      << "the song byte for byte";
  PI_Library_SetPhotoLibrary(nullptr);
}

TEST_F(ArchiveCopyTest, CancelDuringVideoCopyStopsWithinTheNextBlock) {
  const std::string outside = TestSupport::MakeTempFolder("outside-cancel");
  WriteMovie(outside + "/long.mov", 120);
  std::shared_ptr<LibraryModel::IAsset> asset = library_->CreateAsset();
  asset->SetURL(PI_Paths_FileURLForPath(outside + "/long.mov"));
  asset->SetAssetType(LibraryModel::atVideo);
  ASSERT_TRUE(library_->AddAsset(asset));
  std::shared_ptr<TimelineModel::ITimeline> timeline =
      MakeProject("Cancel", {library_->GetAssetForURL(asset->GetURL())});
  Outcome outcome;
  auto engine = Export(kFormatTWiOS, timeline, documents_ + "/Cancel.rado", outcome);
  // -1 means that the cancel hasn't been asked for yet; from then on the number counts the reports
  // that still came.
  std::atomic<int> blocksAfterCancel{-1};
  engine->setCopyObserverForTesting([&](double) {
    // The first report cancels from inside the copy, so the count stays at 0 only if the copy ends
    // before it reports another block.
    if (blocksAfterCancel < 0) {
      blocksAfterCancel = 0;
      engine->cancelProcess();
    } else {
      ++blocksAfterCancel;
    }
  });
  Run(engine, outcome);
  EXPECT_EQ(outcome.completions, 1);
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(engine->stage(), asCancelled);
  EXPECT_EQ(blocksAfterCancel.load(), 0) << "the copy went on after the cancel";
  std::error_code ignored;
  EXPECT_TRUE(fs::is_empty(ArchiveEngine::temporaryFolderForTimeline("Cancel"), ignored));
  EXPECT_FALSE(fs::exists(documents_ + "/Cancel.rado"));
}

TEST_F(ArchiveCopyTest, CancelRacingTheLastCopyGivesOneCompletion) {
  const std::string outside = TestSupport::MakeTempFolder("outside-race");
  WriteMovie(outside + "/short.mov", 5);
  std::shared_ptr<LibraryModel::IAsset> asset = library_->CreateAsset();
  asset->SetURL(PI_Paths_FileURLForPath(outside + "/short.mov"));
  asset->SetAssetType(LibraryModel::atVideo);
  ASSERT_TRUE(library_->AddAsset(asset));
  std::shared_ptr<TimelineModel::ITimeline> timeline =
      MakeProject("Race", {library_->GetAssetForURL(asset->GetURL())});
  Outcome outcome;
  auto engine = Export(kFormatTWiOS, timeline, documents_ + "/Race.rado", outcome);
  engine->setCopyObserverForTesting([&](double p) {
    // Late in the copy, so that the cancel and the end of the copying fall close together. Both
    // paths lead to a completion, and one of them has to give way.
    if (p >= 0.75) engine->cancelProcess();
  });
  Run(engine, outcome);
  // Run() empties the queue and the main loop after the first completion, so a second one would
  // have arrived by now.
  EXPECT_EQ(outcome.completions, 1);
  EXPECT_EQ(engine->stage(), asCancelled);
}

// ---- Desktop format ----

TEST_F(ArchiveEngineTest, DesktopFormatGoldenDocumentsAndContainer) {
  std::vector<std::shared_ptr<LibraryModel::IAsset>> assets;
  for (int i = 0; i < 2; ++i) {
    assets.push_back(AddUserFile(documents_ + "/UserPhotos/d" + std::to_string(i) + ".png",
                                 PhotoBytes(static_cast<uint8_t>(i)), LibraryModel::atPhoto, "d" + std::to_string(i)));
  }
  // The name holds the characters that XML reserves, so the documents must escape them while the
  // project is still found under its plain name.
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Desk & <Co>", {assets[0], assets[1], assets[0]});
  ASSERT_TRUE(timeline);
  const std::string path = documents_ + "/Desk.axmp";
  Outcome outcome;
  auto engine = Export(kFormatTW16, timeline, path, outcome);
  Run(engine, outcome);
  ASSERT_EQ(outcome.completions, 1);
  ASSERT_FALSE(outcome.error);
  const std::vector<uint8_t> bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), 24u);
  const uint8_t magic[] = {0x56, 0x48, 0x43, 0x52, 0x41, 0x56, 0x49, 0x4B, 0x54, 0x53, 0x45, 0x46, 0x49, 0x4E, 0x41, 0x4D};
  EXPECT_TRUE(std::equal(std::begin(magic), std::end(magic), bytes.begin()));
  // After 16 bytes of magic comes the manifest's length at 16 and the manifest from 24.
  const uint64_t manifestSize = WordAt(bytes, 16);
  const std::vector<uint8_t> manifest(bytes.begin() + 24, bytes.begin() + 24 + static_cast<long>(manifestSize));
  // The project's part follows directly: 8 bytes of tag, 8 of length and the text from 16 on. The
  // length is thus read at 8 past this place.
  size_t at = 24 + manifestSize;
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + 8),
            (std::vector<uint8_t>{0, 0, 0, 0, 0x45, 0x4C, 0x49, 0x46}));
  const uint64_t projectSize = WordAt(bytes, at + 8);
  const std::vector<uint8_t> project(bytes.begin() + at + 16, bytes.begin() + at + 16 + static_cast<long>(projectSize));
  // The two documents are compared before the whole container, so a failure names the part that
  // changed and not just the file.
  ExpectGolden("Desk.project.xml", project);
  ExpectGolden("Desk.manifest.xml", manifest);
  ExpectGolden("Desk.axmp", bytes);
  const std::string manifestText = Utf16ToAscii(manifest);
  // The manifest gives the project's size, so it has to be written after the project although it
  // stands before it in the file.
  EXPECT_NE(manifestText.find("<File fileid=\"0\" filesize=\"" + std::to_string(projectSize) + "\">Desk.axmp</File>"),
            std::string::npos);
  // The shared file is one entry, listed twice with the same fileid.
  EXPECT_EQ(engine->mediaInfoArray().size(), 2u);
  // The fixture's fixed date of 1500000000 seconds, written in units a hundred thousand times
  // smaller. Without the fixed date the golden files would differ from run to run.
  EXPECT_NE(manifestText.find("created=\"150000000000000\""), std::string::npos);
  const std::string projectText = Utf16ToAscii(project);
  EXPECT_NE(projectText.find("Name=\"Desk &amp; &lt;Co&gt;\""), std::string::npos);
  EXPECT_NE(projectText.find(" />\n\t\t\t</Clip>"), std::string::npos);
}

// The desktop format names the media's whole turn once: the quarter turns the user gave and the
// photo's own rotation, a full turn being none.
TEST_F(ArchiveEngineTest, DesktopFormatNamesEachMediasWholeTurn) {
  const std::shared_ptr<LibraryModel::IAsset> plain =
      AddUserFile(documents_ + "/UserPhotos/plain.png", PhotoBytes(1), LibraryModel::atPhoto, "plain");
  const std::shared_ptr<LibraryModel::IAsset> turned =
      AddUserFile(documents_ + "/UserPhotos/turned.png", PhotoBytes(2), LibraryModel::atPhoto, "turned");
  // The asset's rotation is in degrees, the one set on each clip's media below is in quarter
  // turns.
  turned->SetRotation(90);
  struct Row {
    std::shared_ptr<LibraryModel::IAsset> asset;
    int32_t quarterTurns;
    const char* assetRotate;  // "-": no attribute
  };
  // The two are added and a full turn is taken off: 90 degrees and one quarter turn give 180,
  // "Invert180", while 90 degrees and three quarter turns make 360, so no attribute is written.
  const std::vector<Row> rows = {{plain, 0, "-"},          {plain, 1, "Left90"},  {plain, 2, "Invert180"},
                                 {plain, 3, "Right90"},    {turned, 0, "Left90"}, {turned, 1, "Invert180"},
                                 {turned, 3, "-"}};
  std::vector<std::shared_ptr<LibraryModel::IAsset>> assets;
  for (const Row& row : rows) assets.push_back(row.asset);
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Turns", assets);
  ASSERT_TRUE(timeline);
  const auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  ASSERT_EQ(track->GetClipCount(), static_cast<int32_t>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::shared_ptr<TimelineModel::IMedia> media = track->GetClip(static_cast<int32_t>(i))->GetMedia(0);
    media->SetRotation(rows[i].quarterTurns);
    // Stored before the export, so that the document is made from the turn just given.
    media->Save();
  }
  const std::string path = documents_ + "/Turns.axmp";
  Outcome outcome;
  Run(Export(kFormatTW16, timeline, path, outcome), outcome);
  ASSERT_FALSE(outcome.error);
  const std::vector<uint8_t> bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), 24u);
  const uint64_t manifestSize = WordAt(bytes, 16);
  const size_t at = 24 + manifestSize;
  const uint64_t projectSize = WordAt(bytes, at + 8);
  const std::string project = Utf16ToAscii(
      std::vector<uint8_t>(bytes.begin() + at + 16, bytes.begin() + at + 16 + static_cast<long>(projectSize)));
  std::vector<std::string> turns;
  // The blank after the name keeps longer element names from matching, and the search goes on one
  // place past the last find.
  for (size_t media = project.find("<Media "); media != std::string::npos; media = project.find("<Media ", media + 1)) {
    const std::string element = project.substr(media, project.find('>', media) - media);
    // The text searched for is 13 characters long, so the value starts 13 places on and runs to
    // the next quote.
    const size_t attribute = element.find("assetRotate=\"");
    turns.push_back(attribute == std::string::npos
                        ? "-"
                        : element.substr(attribute + 13, element.find('"', attribute + 13) - attribute - 13));
  }
  std::vector<std::string> want;
  for (const Row& row : rows) want.push_back(row.assetRotate);
  EXPECT_EQ(turns, want);
}

}  // namespace
}  // namespace ArchiveTest

namespace ArchiveTest {
namespace {

// An import killed at any moment: after each file it has written whole under its partial name,
// and at every step of every move into place (the data's sync, the rename, the folder's sync), of
// its media, their folders and the project. Each killed import runs as a fresh process of this
// program. Until the project is in place nothing of it is listed; after the next start's clean-up
// nothing of it is left, or the whole project stands, and the archive then imports whole under its
// own name. The test removes nothing itself: what the start leaves is what it checks, and a whole
// project goes through the app's own delete.
TEST_F(ArchiveEngineTest, AnImportKilledAtAnyMomentListsNothingOrTheWholeProject) {
  // Built from the home, because the parent and each child must name the same archive without
  // being able to pass it on.
  const std::string archive = std::string(getenv("TARNWICK_HOME")) + "/tmp/kill/Big.rado";
  // The import's moments: each file written whole, each step of a move within Documents.
  const auto everyMoment = [this](ArchiveEngine& engine, TestSupport::MoveStepRecorder& moves,
                                  const std::function<void(const std::string&)>& moment) {
    // The callback is copied into both observers, since they are called after this function has
    // returned.
    engine.setImportStepObserverForTesting([moment](const std::string& path) { moment("written " + path); });
    moves.OnStep([this, moment](const TestSupport::MoveStepRecorder::Step& step) {
      // Steps outside Documents are left out, so the numbers count moments of the import itself
      // and mean the same in the recording run and in the children.
      if (step.second.starts_with(documents_)) moment(step.first + " " + step.second);
    });
  };
  if (const std::string& role = TestSupport::ChildRole(); role.starts_with("import-killed-at-")) {
    // The role carries the number of the moment to die at, counted from 1.
    const size_t killAt = std::stoul(role.substr(std::strlen("import-killed-at-")));
    Outcome outcome;
    auto engine = Import(archive, outcome);
    TestSupport::MoveStepRecorder moves;
    size_t seen = 0;
    everyMoment(*engine, moves, [&](const std::string&) {
      // SIGKILL cannot be caught, so no destructor and no clean-up runs, much as when the power
      // goes.
      if (++seen == killAt) kill(getpid(), SIGKILL);
    });
    Run(engine, outcome);
    // An ordinary exit with a code of its own: the parent asks for a death by signal, so a child
    // that was never killed fails the test instead of passing for one.
    _exit(3);  // the moment never came
  }
  std::vector<std::shared_ptr<LibraryModel::IAsset>> assets;
  std::vector<std::vector<uint8_t>> bytes;
  for (int i = 0; i < 3; ++i) {
    bytes.push_back(PhotoBytes(static_cast<uint8_t>(60 * i)));
    assets.push_back(AddUserFile(documents_ + "/UserPhotos/shot" + std::to_string(i) + ".png", bytes.back(),
                                 LibraryModel::atPhoto, "sig-shot-" + std::to_string(i)));
  }
  // A sound beside the photos: the import fills two media folders.
  assets.push_back(AddUserFile(documents_ + "/UserAudio/tone.wav", WaveBytes(), LibraryModel::atAudio, "sig-tone"));
  std::shared_ptr<TimelineModel::ITimeline> timeline = MakeProject("Big", {assets[0], assets[1], assets[2]});
  const auto audio = timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, 0);
  ASSERT_TRUE(audio);
  auto tone = audio->CreateClipWithDuration(
      assets[3], TimelineModel::Time(30, TimelineModel::Time::GetTimeScale(TimelineModel::tc30)));
  ASSERT_TRUE(tone && audio->InsertClipAtTime(tone, TimelineModel::Time(0, 600)));
  ASSERT_EQ(TestSupport::MakeTempFolder("kill"), fs::path(archive).parent_path().string());
  Outcome written;
  Run(Export(kFormatTWiOS, timeline, archive, written), written);
  ASSERT_FALSE(written.error);
  timeline.reset();
  // The source project goes too, so that the import can take the name "Big", on which all the
  // paths below are built.
  ASSERT_EQ(manager_->DeleteTimeline(manager_->OpenTimeline(manager_->GetTimelineIndexForName("Big"), 0)), 0);
  for (const auto& asset : assets) library_->RemoveAsset(asset);
  for (int i = 0; i < 3; ++i) fs::remove(documents_ + "/UserPhotos/shot" + std::to_string(i) + ".png");
  fs::remove(documents_ + "/UserAudio/tone.wav");
  // Taken after the originals are gone: this is the state that every killed import must come back
  // to.
  const std::vector<std::string> before = AllFiles();
  const std::string project = documents_ + "/Projects/Big";
  const std::string media = documents_ + "/UserPhotos/Imported/Big";
  const std::string sounds = documents_ + "/UserAudio/Imported/Big";
  // A whole project goes as the user deletes it; then nothing of it may be left.
  auto deleteBig = [&] {
    manager_->Refresh();
    // The project may not be there, as after a kill before it was in place. Whatever the case, the
    // lists and folders are compared afterwards.
    if (manager_->HasTimeline("Big")) {
      ASSERT_EQ(manager_->DeleteTimeline(manager_->OpenTimeline(manager_->GetTimelineIndexForName("Big"), 0)), 0);
    }
    EXPECT_EQ(AllFiles(), before);
    EXPECT_FALSE(fs::exists(media));
    EXPECT_FALSE(fs::exists(sounds));
  };

  // The moments of a whole import, in order.
  std::vector<std::string> moments;
  {
    Outcome outcome;
    auto engine = Import(archive, outcome);
    TestSupport::MoveStepRecorder moves;
    // The recording run names the moments in order. The children then run the same import and are
    // killed at each number in turn, so the order must not vary between runs.
    everyMoment(*engine, moves, [&](const std::string& moment) { moments.push_back(moment); });
    Run(engine, outcome);
    ASSERT_FALSE(outcome.error) << outcome.error->Description();
    ASSERT_EQ(engine->importProjectName(), "Big");
    deleteBig();
  }
  // Every move is seen, the folders' and the project's too, the project's last.
  const auto at = [&](const std::string& moment) {
    // A moment that never came gives the size of the list, which is later than all others, so the
    // comparisons below fail for it.
    return size_t(std::find(moments.begin(), moments.end(), moment) - moments.begin());
  };
  for (const std::string& folder : {media, sounds}) {
    // The media must be in place, and their parent folder synced, before the project is. Otherwise
    // a kill in between could show a project whose clips have no files.
    EXPECT_LT(at("rename " + folder), at("rename " + project)) << folder;
    EXPECT_LT(at("sync folder " + fs::path(folder).parent_path().string()), at("rename " + project)) << folder;
  }
  // The list counts from 0 and the kills from 1. With the project's rename at place 20, this is
  // 21, and the kill numbered 21 strikes as that step is reported, before the rename is done.
  const size_t placed = at("rename " + project) + 1;  // from this moment on the project is in place
  ASSERT_LT(placed, moments.size());
  EXPECT_EQ(moments[placed], "sync folder " + documents_ + "/Projects");
  EXPECT_EQ(moments.back(), "written " + project);

  for (size_t killAt = 1; killAt <= moments.size(); ++killAt) {
    SCOPED_TRACE("killed at " + std::to_string(killAt) + ": " + moments[killAt - 1]);
    const int status = TestSupport::RunCaseAsChild("import-killed-at-" + std::to_string(killAt));
    // Makes sure that the child died where it was told to. Any other end would leave a state this
    // round isn't about.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // The child changed files behind this process's back, so the library is opened anew and the
    // project list read again.
    library_->CloseLibrary();
    ASSERT_TRUE(library_->OpenLibrary(false));
    manager_->Refresh();
    // A kill at the number of the rename itself comes too early, so the project stands from the
    // next number on. Example: with 21 for the rename, 22 is the first whole one.
    const bool whole = killAt > placed;
    // Asked before the clean-up: a half import must not be listed even for the moment between the
    // start and its cleaning.
    EXPECT_EQ(manager_->GetTimelineCount(), whole ? 1 : 0) << "the whole project or nothing is listed";

    // The next start: what the kill left goes, folders and all; a folder that a live writer
    // fills stays.
    const std::string live = PI_Paths_PartialPathFor(documents_ + "/UserVideos/Imported/Live");
    // The folder's partial name is made by this process, which is still running. A clean-up that
    // went by the name alone would take it away with the rest.
    WriteBytes(live + "/clip.mov", {1, 2, 3});
    PI_Paths_RemoveLeftPartialFiles();
    EXPECT_TRUE(fs::exists(live + "/clip.mov")) << "a live writer's folder stays";
    // Removed by the test that made it, before the next line asks that no partial name be left.
    fs::remove_all(live);
    EXPECT_TRUE(PartialFiles().empty());
    manager_->Refresh();
    // The rounds that were killed early import once more here, so from this point on both kinds
    // have one project in place and share the checks below.
    if (!whole) {
      EXPECT_EQ(AllFiles(), before) << "nothing of the import is left";
      EXPECT_FALSE(fs::exists(media));
      EXPECT_FALSE(fs::exists(sounds));
      // And the archive comes in whole, under its own name.
      Outcome again;
      auto engine = Import(archive, again);
      Run(engine, again);
      ASSERT_FALSE(again.error) << again.error->Description();
      EXPECT_EQ(engine->importProjectName(), "Big");
      manager_->Refresh();
    }
    ASSERT_EQ(manager_->GetTimelineCount(), 1) << "the whole project";
    {
      // The list holds one project, as just checked, so index 0 is the imported one.
      std::shared_ptr<TimelineModel::ITimeline> imported = manager_->OpenTimeline(0, 2);
      ASSERT_TRUE(imported);
      EXPECT_EQ(imported->GetName(), "Big");
      const auto track = imported->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
      ASSERT_EQ(track->GetClipCount(), 3);
      for (int c = 0; c < 3; ++c) {
        const std::string url = track->GetClip(c)->GetMedia(0)->GetAsset()->GetURL();
        EXPECT_EQ(url, PI_Paths_FileURLForPath(media + "/shot" + std::to_string(c) + ".png"));
        // The addresses could be right over a file that was cut short, so the bytes are compared
        // as well, in the order of the clips.
        EXPECT_EQ(ReadBytes(PI_Paths_PathForFileURL(url)), bytes[c]);
      }
      const auto song = imported->GetTrackOfType(TimelineModel::ttBackgroundAudio, 0);
      ASSERT_TRUE(song && song->GetClipCount() == 1);
      EXPECT_EQ(song->GetClip(0)->GetMedia(0)->GetAsset()->GetURL(), PI_Paths_FileURLForPath(sounds + "/tone.wav"));
      // Closed here, because the project is opened again to be deleted at the end of the round.
      manager_->CloseTimeline(imported);
    }
    // Back to the start for the next moment.
    deleteBig();
  }
}

}  // namespace
}  // namespace ArchiveTest
