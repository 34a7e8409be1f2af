// The asset record: defaults, scene inputs, tags, marks and the icon copy.
#include "Components/ObjectModels/MediaLibrary/Asset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace LibraryModel {
namespace {

// The unset values are not uniform: the ID and both marks start at -1, the duration at 1.0, and
// the icon is a null pointer rather than an empty buffer, so a caller has to check GetIcon()
// before dereferencing it.
TEST(AssetTest, NewAssetHasTheDefaults) {
  Asset asset;
  EXPECT_EQ(asset.GetAssetID(), -1);
  EXPECT_EQ(asset.GetURL(), "");
  EXPECT_EQ(asset.GetAssetType(), atUndefined);
  EXPECT_EQ(asset.GetAssetSource(), asNotSet);
  EXPECT_EQ(asset.GetTitle(), "");
  EXPECT_EQ(asset.GetDuration(), 1.0);
  EXPECT_EQ(asset.GetMarkIn(), -1);
  EXPECT_EQ(asset.GetMarkOut(), -1);
  EXPECT_FALSE(asset.IsProtected());
  EXPECT_EQ(asset.GetRotation(), 0);
  EXPECT_EQ(asset.GetInputCount(), 0);
  EXPECT_EQ(asset.GetKeyValueCount(), 0);
  EXPECT_EQ(asset.GetSignature(), "");
  EXPECT_EQ(asset.GetCreationDate(), 0.0);
  EXPECT_EQ(asset.GetEnumerateFlag(), 0);
  EXPECT_EQ(asset.GetIconSize(), 0);
  EXPECT_EQ(asset.GetIcon(), nullptr);
  EXPECT_FALSE(asset.IsREZScene());
  EXPECT_FALSE(asset.IsBlankVideo());
}

TEST(AssetTest, OnlyMontagesTitlesAndPresetsAreScenes) {
  // Relies on the enum values running without gaps from atUnknown up to atUndefined; a type
  // numbered after atUndefined would not be visited.
  for (int32_t type = atUnknown; type <= atUndefined; ++type) {
    Asset asset;
    asset.SetAssetType(static_cast<AssetType>(type));
    bool scene = type == atMontage || type == atTitle || type == atPreset;
    EXPECT_EQ(asset.IsREZScene(), scene) << "type " << type;
  }
}

TEST(AssetTest, BlankVideoIsTheExactTitle) {
  // Each false case departs from the matching title in one way: letter case, a trailing space, or
  // the missing extension.
  struct Case {
    const char* title;
    bool blank;
  } cases[] = {{"BlankVideo.mov", true}, {"blankvideo.mov", false}, {"BlankVideo.mov ", false},
               {"BlankVideo", false}};
  for (const Case& c : cases) {
    Asset asset;
    asset.SetTitle(c.title);
    EXPECT_EQ(asset.IsBlankVideo(), c.blank) << c.title;
  }
}

TEST(AssetTest, SetInputGrowsTheListWithEmptyInputs) {
  Asset asset;
  // Index 2 on an empty list makes three inputs: 0 and 1 become fillers and 2 takes the given
  // values.
  asset.SetInput(2, true, "ref-c", "file:///c.mov", 0.5, 0.25);
  ASSERT_EQ(asset.GetInputCount(), 3);
  for (int32_t i = 0; i < 2; ++i) {
    // The outputs start at values the call must not leave behind, so a parameter that is never
    // written fails the checks.
    double start = -1, duration = -1;
    bool placeholder = true;
    EXPECT_EQ(asset.GetInput(i, start, duration, placeholder), "");
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(duration, 0.0) << "filler inputs last nothing";
    EXPECT_FALSE(placeholder);
    EXPECT_EQ(asset.GetInputSourceRefID(i), "");
  }
  double start = 0, duration = 0;
  bool placeholder = false;
  EXPECT_EQ(asset.GetInput(2, start, duration, placeholder), "file:///c.mov");
  EXPECT_EQ(start, 0.5);
  EXPECT_EQ(duration, 0.25);
  EXPECT_TRUE(placeholder);
  EXPECT_EQ(asset.GetInputSourceRefID(2), "ref-c");

  // Overwrites the filler at index 0. The count follows the highest index set, not the number of
  // calls.
  asset.SetInput(0, false, "ref-a", "file:///a.mov", 0.0, 1.0);
  EXPECT_EQ(asset.GetInputCount(), 3) << "setting an existing input does not grow the list";
  EXPECT_EQ(asset.GetInputSourceRefID(0), "ref-a");
  EXPECT_EQ(asset.GetInputDurationPercent(0), 1.0);

  asset.SetInput(-1, true, "bad", "bad", 0.0, 0.0);
  EXPECT_EQ(asset.GetInputCount(), 3) << "a negative index is refused";
}

TEST(AssetTest, InputsOutsideTheRangeGiveTheNeutralValues) {
  Asset asset;
  asset.SetInput(2, true, "ref", "file:///x.mov", 0.5, 0.25);
  // The list holds indices 0 to 2, so these are one below the range, the first index past it, and
  // one far beyond.
  for (int32_t index : {-1, 3, 1000}) {
    double start = -1, duration = -1;
    bool placeholder = true;
    EXPECT_EQ(asset.GetInput(index, start, duration, placeholder), "") << index;
    EXPECT_EQ(start, 0.0) << index;
    // An index outside the list gives a duration of 1.0, while a filler inside it gives 0.0.
    EXPECT_EQ(duration, 1.0) << index;
    EXPECT_FALSE(placeholder) << index;
    EXPECT_EQ(asset.GetInputSourceRefID(index), "") << index;
    EXPECT_EQ(asset.GetInputStartPercent(index), 0.0) << index;
    EXPECT_EQ(asset.GetInputDurationPercent(index), 1.0) << index;
  }
}

// Keys go in scrambled, so the expected order cannot come from insertion: 'A' (0x41) precedes 'a'
// (0x61), then 'b', then 0xC3. Five calls leave four pairs because "b" is set twice.
TEST(AssetTest, KeyValuesAreUniqueAndInByteOrder) {
  Asset asset;
  asset.SetValueForKey("b", "2", false);
  // A comparison on signed char would read 0xC3 as -61 and put this key first.
  asset.SetValueForKey("\xC3\xA9t\xC3\xA9", "summer", false);  // "été": bytes above 0x7F sort last
  asset.SetValueForKey("Album", "Trip's end", false);
  asset.SetValueForKey("a", "1", false);
  asset.SetValueForKey("b", "3", false);  // replaces
  ASSERT_EQ(asset.GetKeyValueCount(), 4);
  const char* keys[] = {"Album", "a", "b", "\xC3\xA9t\xC3\xA9"};
  const char* values[] = {"Trip's end", "1", "3", "summer"};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(asset.GetKey(i), keys[i]);
    EXPECT_EQ(asset.GetValue(i), values[i]);
  }
  EXPECT_TRUE(asset.HasKey("Album"));
  EXPECT_FALSE(asset.HasKey("album"));
  EXPECT_EQ(asset.GetValueForKey("missing"), "");
  EXPECT_EQ(asset.GetKey(4), "");
  EXPECT_EQ(asset.GetValue(-1), "");

  // GetValueForKey returns "" for a missing key as well, so HasKey is what tells an empty value
  // from no pair.
  asset.SetValueForKey("empty", "", false);
  EXPECT_TRUE(asset.HasKey("empty")) << "an empty value is still a pair";
}

TEST(AssetTest, MarksAreStoredAsGiven) {
  Asset asset;
  asset.SetMarks(600, 1200, false);
  EXPECT_EQ(asset.GetMarkIn(), 600);
  EXPECT_EQ(asset.GetMarkOut(), 1200);
  // An out mark of -1 replaces the earlier 1200 instead of being ignored, and the in mark is
  // unaffected.
  asset.SetMarks(600, -1, false);
  EXPECT_EQ(asset.GetMarkIn(), 600);
  EXPECT_EQ(asset.GetMarkOut(), -1);
}

TEST(AssetTest, IconIsACopyThatOutlivesItsReplacement) {
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
  Asset asset;
  asset.SetIcon(static_cast<int32_t>(jpeg.size()), jpeg.data());
  jpeg[4] = 99;  // the caller's buffer is not the held copy
  ASSERT_EQ(asset.GetIconSize(), 7);
  IconBytes held = asset.GetIcon();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ((*held)[4], 1);

  // The pointer is still non-null here, so the size alone decides that the icon is dropped.
  asset.SetIcon(0, jpeg.data());
  EXPECT_EQ(asset.GetIcon(), nullptr) << "size 0 leaves no icon";
  EXPECT_EQ(asset.GetIconSize(), 0);
  ASSERT_EQ(held->size(), 7u) << "bytes handed out stay valid after the asset drops them";
  EXPECT_EQ((*held)[0], 0xFF);

  auto owner = std::make_unique<Asset>();
  owner->SetIcon(3, "abc");
  // The handle is taken before reset(), and its bytes are read after the asset is gone; they must
  // therefore not depend on the asset's lifetime.
  IconBytes fromDestroyed = owner->GetIcon();
  owner.reset();
  EXPECT_EQ(std::memcmp(fromDestroyed->data(), "abc", 3), 0);
}

}  // namespace
}  // namespace LibraryModel
