// The flag and enumeration name tables and their lookups.
#include <gtest/gtest.h>

#include "Components/REZEngine/REZEngine/EnumerationNames.h"

namespace REZEngine {
namespace {

// Checks the tables that turn flags and enumeration values into names and back, and the index of a
// value in an enumstring list. Names are joined with a bar when written and searched for as
// substrings when read, so the two ways are not exact opposites.
TEST(EnumerationNamesTest, FlagsToStringUsesTableOrder) {
  struct Case {
    int64_t flags;
    const char* group;
    const char* text;
  } cases[] = {
      {8 + 1, "Usage", "usageReadOnly|usageNoStateSerialize"},
      {0, "Usage", ""},
      {16, "Usage", ""},
      {32768 | 4, "Usage", "usageNoSerialize|usageNotifyOwner"},
      {1 | 1024 | 4096, "Attributes", "NoRenderResources|ObserveSelf|NoSerializeState"},
      {9, "NoSuchGroup", ""},
  };
  // Bits without a name are dropped, so 16 gives an empty text just like 0 or an unknown group.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FlagsToString(c.flags, c.group), c.text);
  }
}

TEST(EnumerationNamesTest, StringToFlagsMatchesSubstrings) {
  EXPECT_EQ(StringToFlags("usageReadOnly|usageNoStateSerialize", "Usage"), 9);
  EXPECT_EQ(StringToFlags("usageConstantNeedRebuild", "Usage"), 8448);
  // The name of one flag is found inside the name of another, so one word sets two bits: 2048 +
  // 4096.
  EXPECT_EQ(StringToFlags("NoSerializeState", "Attributes"), 2048 + 4096);
  EXPECT_EQ(StringToFlags("usageReadOnly", "NoSuchGroup"), 0);
  EXPECT_EQ(StringToFlags("nothing named", "Usage"), 0);
}

TEST(EnumerationNamesTest, EnumNamesBothWays) {
  EXPECT_EQ(EnumToString(6, "ConnectionType"), "ctObjectToBehavior");
  EXPECT_EQ(EnumToString(20, "ConnectionType"), "ctMAX");
  EXPECT_EQ(EnumToString(5, "ValueType"), "vtString");
  EXPECT_EQ(EnumToString(4, "TimeCurveBehavior"), "tcbPingPong");
  // ctMAX at 20 has a name of its own; 21 is the first value past the table.
  EXPECT_EQ(EnumToString(21, "ConnectionType"), "");
  EXPECT_EQ(StringToEnum("  tmTrimTail  ", "TimeMode"), 2);
  EXPECT_EQ(StringToEnum("ctSceneToFilter", "ConnectionType"), 15);
  EXPECT_EQ(StringToEnum("vtDouble", "ValueType"), 4);
  EXPECT_EQ(StringToEnum("garbage", "ConnectionType"), -1);
  // Every connection type name reads back as its own value.
  for (int32_t type = 0; type <= 20; ++type) {
    EXPECT_EQ(StringToEnum(EnumToString(type, "ConnectionType"), "ConnectionType"), type);
  }
}

TEST(EnumerationNamesTest, EnumStringIndex) {
  EXPECT_EQ(GetEnumStringIndex("ttAbsolute", "enumstring,Relative=ttRelative,Absolute=ttAbsolute"), 1);
  EXPECT_EQ(GetEnumStringIndex("ttRelative", "enumstring,Relative=ttRelative,Absolute=ttAbsolute"), 0);
  // A value that is not in the list gives 0, the same as a match on the first entry.
  EXPECT_EQ(GetEnumStringIndex("ttOther", "enumstring,Relative=ttRelative,Absolute=ttAbsolute"), 0);
  // The empty entry ends the search, so ttAbsolute behind it is not found.
  EXPECT_EQ(GetEnumStringIndex("ttAbsolute", "enumstring,Relative=ttRelative,,Absolute=ttAbsolute"), 0);
  EXPECT_EQ(GetEnumStringIndex("c", "enumstring,A=a,B=b,C=c"), 2);
}

}  // namespace
}  // namespace REZEngine
