// The archive names of the title engine's enumerations and flag sets, both ways.
#include "Components/REZEngine/REZEngine/EnumerationNames.h"

#include <vector>

#include "Host/Foundation/TextSplit.h"

namespace REZEngine {
namespace {

// Translates between the numbers of enumerations and flag sets and their archive names by walking
// two constant tables. A row belongs to a group, and the same number may stand in several groups,
// so each lookup compares the group first. Both tables end with a row whose name is empty, and the
// loops stop there. Lookups from text search for the name inside the text, so surrounding
// characters do no harm.
struct FlagName {
  const char* group;
  int64_t value;
  const char* name;
};

// Like FlagName, but the value is compared as a whole number and not as a bit.
struct EnumName {
  const char* group;
  int32_t value;
  const char* name;
};

// Row order is the order of names in the text that FlagsToString builds. New rows go above the
// empty one, since nothing after it is reached.
constexpr FlagName kFlagNames[] = {
    {"Usage", 0, "usageNormal"},
    {"Usage", 1, "usageReadOnly"},
    {"Usage", 2, "usageInternal"},
    {"Usage", 4, "usageNoSerialize"},
    {"Usage", 8, "usageNoStateSerialize"},
    {"Usage", 32, "usageNoFlags"},
    {"Usage", 64, "usageGrouped"},
    {"Usage", 128, "usageDynamic"},
    {"Usage", 256, "usageConstant"},
    {"Usage", 512, "usageNoModify"},
    {"Usage", 1024, "usageKeyGroup"},
    {"Usage", 2048, "usageOrsaDeprecated"},
    {"Usage", 4096, "usageOrsaOnly"},
    {"Usage", 8192, "usageConstantNeedRebuild"},
    {"Usage", 16384, "usageNoDuplicate"},
    {"Usage", 32768, "usageNotifyOwner"},
    {"Attributes", 1, "NoRenderResources"},
    {"Attributes", 16, "DoNotShowType"},
    {"Attributes", 32, "BaseClass"},
    {"Attributes", 256, "SingleInstanceOnly"},
    {"Attributes", 512, "VideoRenderEngine"},
    {"Attributes", 1024, "ObserveSelf"},
    {"Attributes", 2048, "NoSerialize"},
    {"Attributes", 4096, "NoSerializeState"},
    {"Attributes", 8192, "OrsaDeprecated"},
    {"Attributes", 16384, "OrsaOnly"},
    {"", 0, ""},
};

// StringToEnum takes the first row that matches, so row order decides when a text holds several
// names of one group.
constexpr EnumName kEnumNames[] = {
    {"ConnectionType", 0, "ctRenderToScene"},
    {"ConnectionType", 1, "ctSceneToImage"},
    {"ConnectionType", 2, "ctSceneToTemplate"},
    {"ConnectionType", 3, "ctSceneToCamera"},
    {"ConnectionType", 4, "ctSceneToLight"},
    {"ConnectionType", 7, "ctSceneToRoot"},
    {"ConnectionType", 8, "ctParentToChild"},
    {"ConnectionType", 6, "ctObjectToBehavior"},
    {"ConnectionType", 5, "ctObjectToMaterial"},
    {"ConnectionType", 9, "ctMaterialToShader"},
    {"ConnectionType", 10, "ctSceneToLook"},
    {"ConnectionType", 11, "ctLookToDetail"},
    {"ConnectionType", 12, "ctSceneToFont"},
    {"ConnectionType", 13, "ctSceneToTitleMotion"},
    {"ConnectionType", 14, "ctSceneToOverlay"},
    {"ConnectionType", 16, "ctObjectToFilter"},
    {"ConnectionType", 17, "ctMaterialToFilter"},
    {"ConnectionType", 15, "ctSceneToFilter"},
    {"ConnectionType", 18, "ctObjectToLight"},
    {"ConnectionType", 19, "ctSceneToReference"},
    {"ConnectionType", 20, "ctMAX"},
    {"ValueType", 0, "vtUndefined"},
    {"ValueType", 1, "vtBool"},
    {"ValueType", 2, "vtLong"},
    {"ValueType", 3, "vtInt64"},
    {"ValueType", 4, "vtDouble"},
    {"ValueType", 5, "vtString"},
    {"ValueType", 6, "vtData"},
    {"CurveKeyControl", 0, "ckcInX"},
    {"CurveKeyControl", 1, "ckcInY"},
    {"CurveKeyControl", 2, "ckcOutX"},
    {"CurveKeyControl", 3, "ckcOutY"},
    {"CurveKeyType", 0, "cktLinear"},
    {"CurveKeyType", 1, "cktBezier"},
    {"CurveKeyType", 2, "cktJump"},
    {"TimeCurveBehavior", 0, "tcbDefault"},
    {"TimeCurveBehavior", 1, "tcbConstant"},
    {"TimeCurveBehavior", 2, "tcbLinear"},
    {"TimeCurveBehavior", 3, "tcbRepeat"},
    {"TimeCurveBehavior", 4, "tcbPingPong"},
    {"TimeCurveBehavior", 5, "tcbProgressive"},
    {"TimeMode", 0, "tmNoChange"},
    {"TimeMode", 1, "tmStretch"},
    {"TimeMode", 2, "tmTrimTail"},
    {"TimeMode", 3, "tmTrimFront"},
    {"BoundsType", 0, "btWorld"},
    {"BoundsType", 1, "btScreen"},
    {"BoundsValue", 0, "bvLeftX"},
    {"BoundsValue", 1, "bvBottomY"},
    {"BoundsValue", 2, "bvNearZ"},
    {"BoundsValue", 3, "bvCenterX"},
    {"BoundsValue", 4, "bvCenterY"},
    {"BoundsValue", 5, "bvCenterZ"},
    {"BoundsValue", 6, "bvBaselineY"},
    {"BoundsValue", 7, "bvRightX"},
    {"BoundsValue", 8, "bvTopY"},
    {"BoundsValue", 9, "bvFarZ"},
    {"FeedbackResult", 0, "frNone"},
    {"FeedbackResult", 1, "frObject"},
    {"FeedbackResult", 2, "frMultiple"},
    {"FeedbackResult", 3, "frHandle"},
    {"FeedbackResult", 4, "frInput"},
    {"", 0, ""},
};

}  // namespace

std::string FlagsToString(int64_t flags, const std::string& group) {
  std::string text;
  for (const FlagName* entry = kFlagNames; entry->name[0] != '\0'; ++entry) {
    // A row with value 0 fails this test for any flags, so "usageNormal" is not written. Flags 6
    // in "Usage" give "usageInternal|usageNoSerialize", and a bit without a row, such as 16 there,
    // leaves no trace.
    if (group != entry->group || (entry->value & flags) == 0) continue;
    if (!text.empty()) text += '|';
    text += entry->name;
  }
  return text;
}

int64_t StringToFlags(const std::string& text, const std::string& group) {
  int64_t flags = 0;
  for (const FlagName* entry = kFlagNames; entry->name[0] != '\0'; ++entry) {
    // No splitting at "|" is needed: "usageReadOnly|usageInternal" matches two rows and gives 1 |
    // 2 = 3. Unknown names add nothing.
    if (group == entry->group && text.find(entry->name) != std::string::npos) flags |= entry->value;
  }
  return flags;
}

std::string EnumToString(int32_t value, const std::string& group) {
  for (const EnumName* entry = kEnumNames; entry->name[0] != '\0'; ++entry) {
    // The first row with the value wins if a group should list one twice.
    if (group == entry->group && entry->value == value) return entry->name;
  }
  return std::string();
}

int32_t StringToEnum(const std::string& text, const std::string& group) {
  for (const EnumName* entry = kEnumNames; entry->name[0] != '\0'; ++entry) {
    if (group == entry->group && text.find(entry->name) != std::string::npos) return entry->value;
  }
  return -1;
}

int32_t GetEnumStringIndex(const std::string& valueName, const std::string& descriptor) {
  std::vector<std::string> items = Foundation::SplitText(descriptor, ",");
  // Item 0 is the leading keyword, so counting starts behind it and the result is i - 1. For
  // "enumstring,Left=l,Right=r" and the name "r" the match is at i = 2, which gives 1.
  for (size_t i = 1; i < items.size(); ++i) {
    if (items[i].empty()) break;
    std::vector<std::string> parts = Foundation::SplitText(items[i], "=");
    // An item without "=" cannot match but still takes up a position.
    if (parts.size() >= 2 && parts[1] == valueName) return static_cast<int32_t>(i - 1);
  }
  // The same answer as for a match on the first item, so a caller cannot tell the two apart.
  return 0;
}

}  // namespace REZEngine
