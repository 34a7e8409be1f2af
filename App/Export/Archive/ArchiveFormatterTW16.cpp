// The desktop project archive: project and manifest documents, then the container.
#include "App/Export/Archive/ArchiveFormatterTW16.h"

#include <filesystem>

#include "App/Export/Archive/ArchiveEngine.h"
#include "App/Export/Archive/ArchiveFiles.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/TypeIdentifiers.h"
#include "Platform/Paths/PI_Paths.h"

namespace Archive {

using Foundation::Format;

namespace {

const char* TrackTypeName(int32_t type) {
  switch (type) {
    case 0: return "ttPrimaryVideo";
    case 1: return "ttBackgroundAudio";
    case 2: return "ttVoiceOver";
    case 3: return "ttVideo";
    case 4: return "ttAudio";
    default: return "UnKnown";
  }
}

// Modes 1 and 3 share one name, so the mode's number cannot be told back from the document.
const char* FitModeName(int32_t mode) {
  switch (mode) {
    case 0: return "fmAspectFit";
    case 1: return "fmAspectFill";
    case 2: return "fmStretchToFill";
    case 3: return "fmAspectFill";
    default: return "fmUndefined";
  }
}

// Each name brings its own separator and the last one is trimmed: 0x101 gives sbVideo|sbAudio, and
// no known bit gives an empty text.
std::string StreamsText(int64_t streams) {
  std::string text;
  if (streams & 0x1) text += "sbVideo|";
  if (streams & 0x100) text += "sbAudio|";
  if (streams & 0x1000) text += "sbMuxed|";
  while (!text.empty() && text.back() == '|') text.pop_back();
  return text;
}

// Only the last suffix counts, without its dot: clip.final.mov gives mov. A name whose only dot
// comes first, such as .mov, has no extension.
std::string Extension(const std::string& url) {
  const std::string last = std::filesystem::path(url).filename().string();
  const size_t dot = last.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1);
}

}  // namespace

// The type's number is the position in the table, so the order of the names must not change, and a
// name added at the end needs the upper bound raised with it.
std::string ArchiveFormatterTW16::getStringForAssetType(int32_t type) {
  static const char* const names[] = {"atUnknown", "atVideo",    "atPhoto",       "atAudio", "atVFilter",
                                      "atAFilter", "atVTransition", "atATransition", "atSoundFX", "atMontage",
                                      "atScoreFitter", "atTitle", "atPreset"};
  return type >= 0 && type <= 12 ? names[type] : "atUndefined";
}

// Index 0 is the project document; media files count from 1 in the order of the engine's media
// list. The manifest's fileid uses the same numbers, which is how an entry finds its chunk.
uint64_t ArchiveFormatterTW16::GetFileChunkID(uint32_t index) { return LetterWord("FILE\0\0\0\0") | index; }

void ArchiveFormatterTW16::writeArchive() {
  // The queued work uses a bare this, and the engine owns this formatter. Holding the engine until
  // the block ends keeps both alive if the caller drops its reference meanwhile.
  std::shared_ptr<ArchiveEngine> keep = engine_.shared_from_this();
  ArchiveEngine::getQueue().Async([this, keep] {
    // The order matters: the manifest states the byte size of the project document, and the
    // container writes both from memory. A cancel is first looked at in writeArchiveFile, so both
    // documents are built even for a cancelled run.
    writeProject();
    writeManifest();
    writeArchiveFile();
  });
}

// This format is written only; a read ends the run at once with the wrong format error.
void ArchiveFormatterTW16::readArchive() {
  engine_.completeArchiveProcess(AEError::errorWithCode(AEError::kWrongFormat));
}

void ArchiveFormatterTW16::writeProject() {
  const std::shared_ptr<TimelineModel::ITimeline> timeline = engine_.getTimeline();
  engine_.updateProgressWithStage(asWriting, timeline->GetName(), 0);
  XMLStreamWriter writer;
  writer.StartDocument("UTF-16", "1.0");
  writer.StartElement("KivProject");
  writer.WriteAttribute("version", "0.1");
  writeTimeline(writer);
  writer.EndElement();
  writer.EndDocument();
  projectXML_ = writer.Bytes();
}

// Scale and Step come from the timeline's timecode. Clip and media times further down are written
// as bare values, without a scale beside each one. A null track is skipped and leaves no element.
void ArchiveFormatterTW16::writeTimeline(XMLStreamWriter& writer) {
  const std::shared_ptr<TimelineModel::ITimeline> timeline = engine_.getTimeline();
  const TimelineModel::Timecode mode = timeline->GetTimecode();
  writer.StartElement("Timeline");
  writer.WriteAttribute("Name", timeline->GetName());
  writer.WriteAttribute("Scale", Format("%d", TimelineModel::Time::GetTimeScale(mode)));
  writer.WriteAttribute("Step", Format("%d", TimelineModel::Time::GetTimeStep(mode)));
  for (int32_t t = 0; t < timeline->GetTrackCount(); ++t) {
    if (const std::shared_ptr<TimelineModel::ITrack> track = timeline->GetTrack(t)) writeTrack(*track, writer);
  }
  writer.EndElement();
}

void ArchiveFormatterTW16::writeTrack(const TimelineModel::ITrack& track, XMLStreamWriter& writer) {
  writer.StartElement("Track");
  writer.WriteAttribute("trackType", TrackTypeName(static_cast<int32_t>(track.GetTrackType())));
  for (int32_t c = 0; c < track.GetClipCount(); ++c) {
    if (const std::shared_ptr<TimelineModel::IClip> clip = track.GetClip(c)) writeClip(*clip, writer);
  }
  writer.EndElement();
}

// The children go in a fixed order: pan and zoom for a preset clip, then the scene's XML, then the
// media. Attributes are all written before the first child, as a stream writer cannot go back to a
// start tag.
void ArchiveFormatterTW16::writeClip(TimelineModel::IClip& clip, XMLStreamWriter& writer) {
  const int32_t type = clip.GetAssetType();
  writer.StartElement("Clip");
  writer.WriteAttribute("assetType", getStringForAssetType(type));
  writer.WriteAttribute("startTime", Format("%lld", static_cast<long long>(clip.GetStartTime().value)));
  writer.WriteAttribute("duration", Format("%lld", static_cast<long long>(clip.GetDuration().value)));
  if (type == LibraryModel::atVTransition) {
    writer.WriteAttribute("transType",
                          clip.GetAssetURL().find("diptoblack") != std::string::npos ? "FadeThroughBlack" : "Default");
  } else if (type == LibraryModel::atATransition) {
    writer.WriteAttribute("transType", "Default");
  }
  if (type == LibraryModel::atPreset) {
    TimelineModel::PanAndZoom values;
    clip.GetPanAndZoom(values);
    writer.StartElement("PanAndZoom");
    // Both key frames share this shape. %f writes six decimals, so a scale of 1 reads 1.000000.
    auto key = [&writer](const char* name, double x, double y, double sx, double sy) {
      writer.StartElement(name);
      writer.WriteAttribute("PosX", Format("%f", x));
      writer.WriteAttribute("PosY", Format("%f", y));
      writer.WriteAttribute("ScaleX", Format("%f", sx));
      writer.WriteAttribute("ScaleY", Format("%f", sy));
      writer.EndElement();
    };
    key("Start", values.startPositionX, values.startPositionY, values.startScaleX, values.startScaleY);
    key("End", values.endPositionX, values.endPositionY, values.endScaleX, values.endScaleY);
    writer.EndElement();
  }
  const bool scene = clip.IsREZScene();
  if (scene) {
    writer.StartElement("XMLProperty");
    writer.WriteText(clip.GetIMGXML());
    writer.EndElement();
  }
  if (type != LibraryModel::atVTransition && type != LibraryModel::atATransition) {
    // For a scene the loop starts at 1: medium 0 is left out, and the XMLProperty text above is
    // written for the clip. Transitions get no Media elements at all.
    for (int32_t m = scene ? 1 : 0; m < clip.GetMediaCount(); ++m) {
      if (const std::shared_ptr<TimelineModel::IMedia> media = clip.GetMedia(m)) writeMedia(*media, writer);
    }
  }
  writer.EndElement();
}

// A medium without an asset still gets its element, with an empty UTI. The UTI is also empty when
// the extension has no known type identifier.
void ArchiveFormatterTW16::writeMedia(const TimelineModel::IMedia& media, XMLStreamWriter& writer) {
  const std::shared_ptr<LibraryModel::IAsset> asset = media.GetAsset();
  const TimelineModel::Timecode mode = engine_.getTimeline()->GetTimecode();
  writer.StartElement("Media");
  writer.WriteAttribute("inputIndex", Format("%d", media.GetMediaIndex()));
  writer.WriteAttribute("startTime", Format("%lld", static_cast<long long>(media.GetStartTime().value)));
  writer.WriteAttribute("duration", Format("%lld", static_cast<long long>(media.GetDuration().value)));
  writer.WriteAttribute("assetTimeScale", Format("%d", TimelineModel::Time::GetTimeScale(mode)));
  writer.WriteAttribute("mediaid", Format("%d", media.GetMediaID()));
  writer.WriteAttribute("assetType", getStringForAssetType(asset ? asset->GetAssetType() : LibraryModel::atUndefined));
  writer.WriteAttribute("UTI", asset ? Foundation::TypeIdentifierForExtension(Extension(asset->GetURL())).value_or("")
                                     : std::string());
  writer.WriteAttribute("streams", StreamsText(media.GetStreams()));
  writer.WriteAttribute("fitMode", FitModeName(static_cast<int32_t>(media.GetFitMode())));
  // The whole turn (the user's quarter turns are in it already); a full turn is none.
  const int32_t rotation = media.GetRotationDegrees() % 360;
  // The remainder keeps its sign, so both forms of each quarter turn are matched: 450 becomes 90
  // and gives Right90, -450 becomes -90 and gives Left90. An upright medium has no assetRotate
  // attribute.
  if (rotation != 0) {
    const char* name = "";
    if (rotation == 90 || rotation == -270) name = "Right90";
    if (rotation == 180 || rotation == -180) name = "Invert180";
    if (rotation == 270 || rotation == -90) name = "Left90";
    writer.WriteAttribute("assetRotate", name);
  }
  writer.WriteAttribute("mediaVolume", Format("%f", media.GetVolume()));
  writer.WriteAttribute("fadeInDuration", Format("%lld", static_cast<long long>(media.GetFadeInDuration().value)));
  writer.WriteAttribute("fadeOutDuration", Format("%lld", static_cast<long long>(media.GetFadeOutDuration().value)));
  writer.EndElement();
}

// Needs projectXML_ finished and the export size of each media file known. The project comes first
// as fileid 0, under the archive's own file name.
void ArchiveFormatterTW16::writeManifest() {
  engine_.updateProgressWithStage(asWriting, std::string("File Manifest"), 0);
  XMLStreamWriter writer;
  writer.StartDocument("UTF-16", "1.0");
  writer.StartElement("Manifest");
  writer.WriteAttribute("version", "1.0");
  writer.StartElement("File");
  writer.WriteAttribute("fileid", "0");
  writer.WriteAttribute("filesize", Format("%lu", static_cast<unsigned long>(projectXML_.size())));
  writer.WriteText(std::filesystem::path(engine_.filePath()).filename().string());
  writer.EndElement();
  const std::vector<MediaInfo>& list = engine_.mediaInfoArray();
  for (size_t k = 0; k < list.size(); ++k) {
    // One File element per media ID, not per file: if the first list entry serves the IDs 7 and 9,
    // two elements follow with fileid 1 and the same size and name, while the container holds the
    // bytes once.
    for (const std::string& id : list[k].mediaIDArray) {
      writer.StartElement("File");
      writer.WriteAttribute("fileid", Format("%u", static_cast<unsigned>(k + 1)));
      writer.WriteAttribute("mediaid", id);
      writer.WriteAttribute("filesize", Format("%lld", static_cast<long long>(list[k].exportFileSize)));
      // The date is kept as a whole number of 1/100000 seconds: 1.5 seconds is written as 150000.
      writer.WriteAttribute("created",
                            Format("%llu", static_cast<unsigned long long>(list[k].creationDate * 100000.0)));
      writer.WriteText(std::filesystem::path(PI_Paths_PathForFileURL(list[k].exportFileURL)).filename().string());
      writer.EndElement();
    }
  }
  writer.EndDocument();
  manifestXML_ = writer.Bytes();
}

// The container is the magic word, then one chunk after another, each an ID, a byte count and the
// bytes: manifest, project, then the media in list order. Every way out completes the run once,
// and an output not committed leaves no partial file behind.
void ArchiveFormatterTW16::writeArchiveFile() {
  // Looked at before the output is opened, so a run cancelled during the earlier steps creates no
  // file. A cancel is passed on as no error, here and in the copy loop.
  if (engine_.isCancelled()) {
    engine_.completeArchiveProcess(std::nullopt);
    return;
  }
  engine_.updateProgressWithStage(asWriting, std::string(), 0);
  ArchiveOutput out(engine_.filePath());
  if (!out.Open()) {
    engine_.completeArchiveProcess(OutputFailure(out));
    return;
  }
  // The results of these writes can be ignored because a failure sticks: later writes do nothing,
  // the loop below is not entered, and the check before Commit reports it.
  out.WriteUInt64(kMagicTW16);
  out.WriteUInt64(kManifestID);
  out.WriteUInt64(manifestXML_.size());
  out.Write(manifestXML_.data(), manifestXML_.size());
  out.WriteUInt64(GetFileChunkID(0));
  out.WriteUInt64(projectXML_.size());
  out.Write(projectXML_.data(), projectXML_.size());
  const std::vector<MediaInfo>& list = engine_.mediaInfoArray();
  const float n = static_cast<float>(list.size());
  for (size_t k = 1; k <= list.size() && !out.Failed(); ++k) {
    const MediaInfo& info = list[k - 1];
    // Each file gets an equal share of the bar whatever its size. With 4 files, the third starts
    // at 0.5 and stands at 0.625 when half copied. An empty list never enters the loop, so n is
    // not used as a zero divisor.
    const float start = (k - 1) / n;
    engine_.updateProgressWithStage(asWriting, info.baseName, start);
    out.WriteUInt64(GetFileChunkID(static_cast<uint32_t>(k)));
    // The size goes out before the bytes and is not corrected afterwards, so the copy has to
    // deliver exactly this many or the archive must be dropped.
    out.WriteUInt64(info.exportFileSize);
    const int result = out.CopyFile(PI_Paths_PathForFileURL(info.exportFileURL), info.exportFileSize,
                                    [&](uint64_t done) {
                                      // Asked after each block, so a cancel takes effect within
                                      // one block even in a large video. The block runs only after
                                      // bytes were copied, so exportFileSize is not 0 in the
                                      // division below.
                                      if (engine_.isCancelled()) return false;
                                      engine_.updateProgressWithStage(
                                          asWriting, std::nullopt,
                                          start + (static_cast<float>(done) / info.exportFileSize) / n);
                                      return true;
                                    });
    if (result == 1) {
      out.Discard();
      engine_.completeArchiveProcess(std::nullopt);
      return;
    }
    // The media file could not be read or is shorter than the size already written, which would
    // shift every later chunk. The output is dropped and the run ends with the cannot open error.
    if (result == 3) {
      out.Discard();
      engine_.completeArchiveProcess(AEError::errorWithCode(AEError::kCannotOpen));
      return;
    }
  }
  // A failed write, result 2, has no branch of its own: it ends the loop through Failed and
  // arrives here. Commit is then skipped, and the destructor of out removes the partial file.
  if (out.Failed() || !out.Commit()) {
    engine_.completeArchiveProcess(OutputFailure(out));
    return;
  }
  engine_.completeArchiveProcess(std::nullopt);
}

}  // namespace Archive
