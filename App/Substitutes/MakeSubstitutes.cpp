// Writes the bundle's substitute files into a folder: "MissingPhoto.png" and the movies
// "MissingPhoto.mov" and "MissingVideo.mov" that stand in for missing media, "BlankVideo.mov", the
// black picture of stills without a movie and of blank stretches, and "tone.aif", the
// voice-over countdown tone. Run by the build; the files are never kept in the source tree.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Host/AV/AssetWriter.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFramesPerSecond = 30;
constexpr int kSeconds = 4;
constexpr int kSampleRate = 44100;

// A dark frame crossed out: something is meant to be here and is not.
Graphics::Image MissingPicture(const Graphics::Color& accent) {
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{kWidth, kHeight});
  context.SetFillColor(Graphics::Color::Gray(0.18));
  context.FillRect(Graphics::Rect(0, 0, kWidth, kHeight));
  context.SetFillColor(accent);
  const double inset = 40;
  const double bar = 12;
  context.FillRect(Graphics::Rect(inset, inset, kWidth - 2 * inset, bar));
  context.FillRect(Graphics::Rect(inset, kHeight - inset - bar, kWidth - 2 * inset, bar));
  context.FillRect(Graphics::Rect(inset, inset, bar, kHeight - 2 * inset));
  context.FillRect(Graphics::Rect(kWidth - inset - bar, inset, bar, kHeight - 2 * inset));
  // The cross, as a run of squares along both diagonals.
  for (int i = 0; i <= 100; ++i) {
    const double x = inset + (kWidth - 2 * inset - bar) * i / 100.0;
    const double y = inset + (kHeight - 2 * inset - bar) * i / 100.0;
    context.FillRect(Graphics::Rect(x, y, bar, bar));
    context.FillRect(Graphics::Rect(x, kHeight - y - bar, bar, bar));
  }
  return context.MakeImage();
}

Graphics::Image Black() {
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{kWidth, kHeight});
  context.SetFillColor(Graphics::Color{0, 0, 0, 1});
  context.FillRect(Graphics::Rect(0, 0, kWidth, kHeight));
  return context.MakeImage();
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return !bytes.empty() && static_cast<bool>(out);
}

// The picture for the whole length, with a silent stereo track so that audio segments find one
// (unless `withSound` is off).
bool WriteMovie(const std::string& path, const Graphics::Image& picture, int seconds = kSeconds,
                bool withSound = true) {
  AV::Error error;
  std::unique_ptr<AV::AssetWriter> writer = AV::AssetWriter::Create(path, AV::FileType::QuickTimeMovie, &error);
  if (!writer) return false;
  AV::VideoEncoderSettings video;
  video.width = kWidth;
  video.height = kHeight;
  video.expectedFrameRate = kFramesPerSecond;
  video.timeScale = 600;
  AV::AudioEncoderSettings audio;
  audio.sampleRate = kSampleRate;
  if (!writer->AddVideoInput(video) || (withSound && !writer->AddAudioInput(audio)) || !writer->StartWriting()) {
    return false;
  }
  const int step = video.timeScale / kFramesPerSecond;
  for (int frame = 0; frame < kFramesPerSecond * seconds; ++frame) {
    if (!writer->AppendVideoFrame(picture.Data(), picture.PixelWidth(), picture.PixelHeight(),
                                  static_cast<int>(picture.Stride()), AV::Time(int64_t{frame} * step, 600))) {
      return false;
    }
  }
  if (!withSound) return writer->FinishWriting();
  AV::AudioBuffer silence;
  silence.format = AV::SampleFormat::Int16;
  silence.channelCount = 2;
  silence.sampleRate = kSampleRate;
  silence.frameCount = int64_t{kSampleRate} * seconds;
  silence.presentationTime = AV::Time(0, kSampleRate);
  silence.data.assign(static_cast<size_t>(silence.frameCount) * 2 * 2, 0);
  return writer->AppendAudio(silence) && writer->FinishWriting();
}

void PutBigEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A quarter second of 880 Hz, mono, 16 bits, faded in and out, as an AIFF file.
bool WriteTone(const std::string& path) {
  const int frames = kSampleRate / 4;
  std::vector<uint8_t> samples;
  for (int i = 0; i < frames; ++i) {
    const double fade = std::min(1.0, std::min(i, frames - 1 - i) / (kSampleRate * 0.01));
    const double value = 0.5 * fade * std::sin(2 * M_PI * 880.0 * i / kSampleRate);
    PutBigEndian(samples, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767))), 2);
  }
  std::vector<uint8_t> file;
  file.insert(file.end(), {'F', 'O', 'R', 'M'});
  PutBigEndian(file, 4 + (8 + 18) + (8 + 8 + samples.size()), 4);
  file.insert(file.end(), {'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M'});
  PutBigEndian(file, 18, 4);
  PutBigEndian(file, 1, 2);  // channels
  PutBigEndian(file, static_cast<uint64_t>(frames), 4);
  PutBigEndian(file, 16, 2);  // bits a sample
  // 44100 as an 80-bit extended float: exponent 16383 + 15, mantissa with its leading one.
  PutBigEndian(file, 0x400E, 2);
  PutBigEndian(file, uint64_t{kSampleRate} << 48, 8);
  file.insert(file.end(), {'S', 'S', 'N', 'D'});
  PutBigEndian(file, 8 + samples.size(), 4);
  PutBigEndian(file, 0, 4);  // offset
  PutBigEndian(file, 0, 4);  // block size
  file.insert(file.end(), samples.begin(), samples.end());
  return WriteBytes(path, file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <bundle folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const Graphics::Image photo = MissingPicture(Graphics::Color{0.55, 0.55, 0.6, 1});
  const Graphics::Image video = MissingPicture(Graphics::Color{0.7, 0.3, 0.3, 1});
  const struct {
    const char* name;
    bool written;
  } results[] = {
      {"MissingPhoto.png", WriteBytes(folder + "/MissingPhoto.png", Graphics::EncodePNG(photo))},
      {"MissingPhoto.mov", WriteMovie(folder + "/MissingPhoto.mov", photo)},
      {"MissingVideo.mov", WriteMovie(folder + "/MissingVideo.mov", video)},
      {"BlankVideo.mov", WriteMovie(folder + "/BlankVideo.mov", Black(), kSeconds, false)},
      {"tone.aif", WriteTone(folder + "/tone.aif")},
  };
  int failed = 0;
  for (const auto& result : results) {
    if (!result.written) {
      std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), result.name);
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
