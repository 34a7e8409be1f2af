// The desktop editor's project archive ("aefTW16", ".axmp"), written only: a manifest and a
// project document in XML, then the media files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "App/Export/Archive/ArchiveFormatter.h"
#include "App/Export/Archive/XMLStreamWriter.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"

namespace Archive {

class ArchiveEngine;

// Eight letters as one number, the first letter most significant.
constexpr uint64_t LetterWord(const char (&letters)[9]) {
  uint64_t word = 0;
  for (int i = 0; i < 8; ++i) word = word << 8 | uint8_t(letters[i]);
  return word;
}
inline constexpr uint64_t kMagicTW16 = LetterWord("KIVARCHV");
inline constexpr uint64_t kManifestID = LetterWord("MANIFEST");

class ArchiveFormatterTW16 : public ArchiveFormatterProtocol {
 public:
  explicit ArchiveFormatterTW16(ArchiveEngine& engine) : engine_(engine) {}
  bool doesFormatRequireRenderedREZ() const override { return false; }
  void writeArchive() override;
  // The desktop format is never read: the run ends at once as a wrong format.
  void readArchive() override;

  void writeProject();
  void writeManifest();
  void writeArchiveFile();
  static uint64_t GetFileChunkID(uint32_t index);
  static std::string getStringForAssetType(int32_t type);

  const std::vector<uint8_t>& projectXML() const { return projectXML_; }
  const std::vector<uint8_t>& manifestXML() const { return manifestXML_; }

 private:
  void writeTimeline(XMLStreamWriter& writer);
  void writeTrack(const TimelineModel::ITrack& track, XMLStreamWriter& writer);
  void writeClip(TimelineModel::IClip& clip, XMLStreamWriter& writer);
  void writeMedia(const TimelineModel::IMedia& media, XMLStreamWriter& writer);

  ArchiveEngine& engine_;
  std::vector<uint8_t> projectXML_;
  std::vector<uint8_t> manifestXML_;
};

}  // namespace Archive
