// Enumeration of 5,000 photos and 1,000 songs into an empty library, then a second run with
// nothing changed, side by side in one process. Goal: the second run costs at most a tenth of the
// first ("second_to_first" at most 0.1).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <taglib/mp4file.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Host/AV/AssetWriter.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Music/MusicLibrary.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"

namespace fs = std::filesystem;

namespace {

// The counts fix how the made-up media spreads out: 5,000 photos over 50 albums put 100 files in
// each folder. Photos and songs are written once, and both timed runs then read the same unchanged
// files.
constexpr int kPhotos = 5000;
constexpr int kAlbums = 50;
constexpr int kSongs = 1000;

std::string MakeHome() {
  // mkdtemp writes the final name over the X's in place, so the string must be a writable buffer.
  // TARNWICK_HOME has to be set before the library opens. If the folder can't be made, /tmp is
  // returned and the variable stays as it was.
  std::string pattern = (fs::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return "/tmp";
  setenv("TARNWICK_HOME", pattern.c_str(), 1);
  return pattern;
}

// The shade moves the fill from blue towards red and must stay within 0 to 255 to keep the colours
// in range. The fixture passes 0 to 240 in steps of 16.
std::vector<uint8_t> Picture(int shade) {
  Graphics::Context context = Graphics::Context::ForImage({640, 480});
  context.SetFillColor({shade / 255.0, 0.5, 1.0 - shade / 255.0, 1});
  context.FillRect({0, 0, 640, 480});
  context.SetFillColor({1, 1, 1, 1});
  context.FillRect({100, 100, 200, 150});
  return Graphics::EncodeJPEG(context.MakeImage(), 0.85);
}

void WriteSong(const std::string& path) {
  auto writer = AV::AssetWriter::Create(path, AV::FileType::MPEG4);
  AV::AudioEncoderSettings settings;
  settings.channelCount = 1;
  writer->AddAudioInput(settings);
  writer->StartWriting();
  AV::AudioBuffer buffer;
  buffer.channelCount = 1;
  buffer.sampleRate = 44100;
  buffer.frameCount = 4410;
  buffer.presentationTime = AV::Time(0, 44100);
  // Two bytes for each mono frame: 4,410 frames take 8,820 bytes and last 0.1 s at 44,100 frames
  // per second.
  buffer.data.assign(size_t(buffer.frameCount) * 2, 0);
  writer->AppendAudio(buffer);
  writer->FinishWriting();
}

struct Fixture {
  // Members are initialised in the order they are declared, so home must stay above the two paths
  // built from it.
  std::string home = MakeHome();
  std::string pictures = home + "/Pictures", music = home + "/Music";
  Fixture() {
    for (int album = 0; album < kAlbums; ++album) fs::create_directories(pictures + "/Album " + std::to_string(album));
    std::vector<std::vector<uint8_t>> shades;
    // Only 16 pictures are encoded and then written over and over, which keeps the setup short.
    // Photo 17, for example, goes to "Album 17" with picture 1.
    for (int i = 0; i < 16; ++i) shades.push_back(Picture(i * 16));
    for (int i = 0; i < kPhotos; ++i) {
      std::string path = pictures + "/Album " + std::to_string(i % kAlbums) + "/IMG_" + std::to_string(i) + ".jpg";
      const std::vector<uint8_t>& jpeg = shades[size_t(i) % shades.size()];
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    }
    fs::create_directories(music + "/Artist");
    WriteSong(music + "/template.m4a");
    for (int i = 0; i < kSongs; ++i) {
      std::string path = music + "/Artist/song" + std::to_string(i) + ".m4a";
      // Copying one encoded song and changing its tags avoids 1,000 encodes. Since 80 is a
      // multiple of 20, each album name belongs to a single artist, four albums to an artist.
      fs::copy_file(music + "/template.m4a", path);
      TagLib::MP4::File file(path.c_str());
      file.tag()->setTitle(TagLib::String("Song " + std::to_string(i)));
      file.tag()->setArtist(TagLib::String("Artist " + std::to_string(i % 20)));
      file.tag()->setAlbum(TagLib::String("Album " + std::to_string(i % 80)));
      file.save();
    }
    // The template lies inside the music folder, so it must go before enumeration or it would be
    // found as an extra song.
    fs::remove(music + "/template.m4a");
  }
};

double RunSeconds(LibraryModel::AssetLibrary& library) {
  auto start = std::chrono::steady_clock::now();
  library.StartDeviceCount();
  library.BeginEnumeration();
  WaitForStop(3600);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EnumerateFromScratchThenUnchanged(benchmark::State& state) {
  // Built on the first call only, before any timing starts.
  static Fixture fixture;
  Photos::PhotoLibrary photos(fixture.pictures, fixture.home + "/ids.json");
  Music::MusicLibrary music(fixture.music);
  // The library side is handed plain pointers to these two locals, so both are set back to null
  // before the function returns.
  PI_Library_SetPhotoLibrary(&photos);
  PI_Library_SetMusicLibrary(&music);
  std::shared_ptr<LibraryModel::AssetLibrary> library = LibraryModel::AssetLibrary::Shared();
  PI_Library_RegisterEnumeration(*library);
  PI_Library_AccessGranted = true;
  double first = 0, second = 0;
  for (auto _ : state) {
    library->CloseLibrary();
    library->OpenLibrary(true);
    first = RunSeconds(*library);
    second = RunSeconds(*library);
    // The reported time is the sum of both runs; closing and reopening the library is left out of
    // it.
    state.SetIterationTime(first + second);
  }
  state.counters["assets"] = library->GetAssetCount(LibraryModel::atUndefined);
  state.counters["first_s"] = first;
  state.counters["second_s"] = second;
  // A first run of 20 s and a second of 1.5 s give 0.075, which meets the goal.
  state.counters["second_to_first"] = first > 0 ? second / first : 0;
  library->CloseLibrary();
  PI_Library_SetPhotoLibrary(nullptr);
  PI_Library_SetMusicLibrary(nullptr);
}
// SetIterationTime takes effect only with UseManualTime. One iteration is enough, as it already
// holds both runs.
BENCHMARK(BM_EnumerateFromScratchThenUnchanged)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
