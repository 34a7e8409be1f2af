// The output settings record: the names derived from the container, the profile table and the
// bit-rate product.
#include <gtest/gtest.h>

#include "Components/ObjectModels/RenderPipeline/OutputSettings.h"

using namespace RenderModel;

namespace {

OutputSettings WithFileType(int32_t fileType) {
  OutputSettings settings;
  settings.compressionSettings.fileType = fileType;
  return settings;
}

TEST(OutputSettings, NamesFollowTheFileTypeAlone) {
  struct Row {
    int32_t fileType;
    const char* extension;
    const char* contentType;
    AV::FileType container;
  };
  // File types 2 and -1 lie either side of the known 0 and 1: both give empty names, yet the
  // container still falls back to MPEG4.
  for (const Row& row : {Row{0, "mov", "video/quicktime", AV::FileType::QuickTimeMovie},
                         Row{1, "mp4", "video/mp4", AV::FileType::MPEG4}, Row{2, "", "", AV::FileType::MPEG4},
                         Row{-1, "", "", AV::FileType::MPEG4}}) {
    OutputSettings settings = WithFileType(row.fileType);
    settings.resolutionSettings = {123, 45};  // every other field is ignored
    EXPECT_EQ(ExtensionForSettings(settings), row.extension) << row.fileType;
    EXPECT_EQ(ContentTypeForSettings(settings), row.contentType) << row.fileType;
    EXPECT_EQ(OutputFileTypeForSettings(settings), row.container) << row.fileType;
  }
}

TEST(OutputSettings, ProfileTableWithMain31ForAnyOtherIndex) {
  struct Row {
    int32_t index;
    AV::H264Profile profile;
    int level;
  };
  // Indices 11 and -1 fall just outside the table's 0 to 10 and get Main with 31, the same entry
  // as index 4. Level 0 at indices 7 and 10 is a real table value, not the fallback.
  for (const Row& row : {Row{0, AV::H264Profile::Baseline, 30}, Row{1, AV::H264Profile::Baseline, 31},
                         Row{2, AV::H264Profile::Baseline, 41}, Row{3, AV::H264Profile::Main, 30},
                         Row{4, AV::H264Profile::Main, 31}, Row{5, AV::H264Profile::Main, 32},
                         Row{6, AV::H264Profile::Main, 41}, Row{7, AV::H264Profile::Main, 0},
                         Row{8, AV::H264Profile::High, 40}, Row{9, AV::H264Profile::High, 41},
                         Row{10, AV::H264Profile::High, 0}, Row{11, AV::H264Profile::Main, 31},
                         Row{-1, AV::H264Profile::Main, 31}}) {
    const H264ProfileLevel entry = H264ProfileForIndex(row.index);
    EXPECT_EQ(entry.profile, row.profile) << row.index;
    EXPECT_EQ(entry.level, row.level) << row.index;
  }
}

TEST(OutputSettings, BitRateIsThePixelCountTimesTheMultiplierWithin32Bits) {
  OutputSettings settings;
  settings.resolutionSettings = {1920, 1080};
  settings.compressionSettings.bitRateMultiplier = 10;
  // 1920 × 1080 is 2,073,600 pixels, and ten times that is 20,736,000.
  EXPECT_EQ(AverageBitRateForSettings(settings), 20736000);
  settings.compressionSettings.bitRateMultiplier = 1100;  // 2.28e9: beyond 32 bits
  // 2,073,600 × 1100 is 2,280,960,000, above the signed limit of 2,147,483,647, so the result is
  // -1 rather than a wrapped number. An unsigned 32-bit value would still have held it.
  EXPECT_EQ(AverageBitRateForSettings(settings), -1);
}

TEST(OutputSettings, TimeBaseComesFromTheTimecode) {
  OutputSettings settings;
  SetOutputTimeBase(settings, TimelineModel::Timecode(6));
  // 2997 / 125 gives 23.976 steps a second.
  EXPECT_EQ(settings.timeScale, 2997);
  EXPECT_EQ(settings.timeStep, 125);
  SetOutputTimeBase(settings, TimelineModel::Timecode(3));
  // 600 / 20 gives 30 steps a second; reusing the same record shows that both fields are
  // overwritten.
  EXPECT_EQ(settings.timeScale, 600);
  EXPECT_EQ(settings.timeStep, 20);
}

}  // namespace
