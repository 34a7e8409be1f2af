// Photo, music and Documents folders made at test time for the enumeration tests, and the set-up
// that points the enumeration at them over a freshly opened library.
#pragma once

#include <optional>
#include <string>

#include "Host/Music/MusicLibrary.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "tests/Components/ObjectModels/MediaLibrary/LibraryTestSupport.h"

namespace LibraryFixtures {

// A JPEG of `width` x `height` with an EXIF orientation and, when given, "DateTimeOriginal".
void WritePhoto(const std::string& path, int width, int height, int orientation,
                const std::optional<std::string>& originalDate);
// A short movie (H.264 and AAC unless told otherwise).
void WriteMovie(const std::string& path, bool withVideo = true, bool withAudio = true);
struct SongTags {
  std::string title, artist, album, genre, composer;
  int bpm = 0, track = 0;
  bool cover = true;
};
// A tagged AAC song in an MPEG-4 file, with a JPEG cover when asked.
void WriteSong(const std::string& path, const SongTags& tags);
void WriteText(const std::string& path, const std::string& text);
// The SHA-256 of a file's bytes, in hexadecimal.
std::string ContentDigestOf(const std::string& path);

// The library under test: opened empty, the enumeration registered, its photo and music
// libraries over folders of the test home.
class LibraryEnumerationTest : public LibraryModel::LibraryTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The device check the app runs; when it finds a change, a run that is waited for. True when a run ran.
  bool CheckAndEnumerate();
  // A run over `mask` whatever the device check says (as at a first start), waited for.
  void Enumerate();
  // The app closed and started again: new photo and music libraries over the same folders and
  // store, the media library closed and opened again.
  void Restart();

  // Two albums of photos and videos, a photo at the top, tagged songs and a playlist naming a
  // song that is not there.
  void MakeFixtureLibraries();

  std::string picturesFolder, musicFolder, documentsFolder, photoStore;
  std::unique_ptr<Photos::PhotoLibrary> photos;
  std::unique_ptr<Music::MusicLibrary> music;
};

}  // namespace LibraryFixtures
