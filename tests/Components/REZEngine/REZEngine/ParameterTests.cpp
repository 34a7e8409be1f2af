// Parameters: range descriptors, type keeping, change flags, notifications, the render
// resource flag, and their archive form.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Host/Foundation/Folders.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

using Testing::FakeGraphFactory;
using Testing::MakeObject;
using Testing::MakeType;
using Testing::RecordingObject;

TEST(ParameterTypeTest, RangeDescriptors) {
  // A slider gives min, max, step, then min2 and max2. Without the second pair the first is used
  // for both, and without a step 1e-5 is used. "slider,5" therefore has min 5 and max 0: the
  // missing limit is neither raised nor swapped. A semicolon separates as well as a comma.
  struct Case {
    const char* range;
    double min, max, min2, max2, step;
  } cases[] = {
      {"slider,-400,400,0.001,-4,4,0.001", -400, 400, -4, 4, 0.001},
      {"slider,0.0,1.0", 0, 1, 0, 1, 1e-5},
      {"slider;0;10;0.5", 0, 10, 0, 10, 0.5},
      {"slider,5", 5, 0, 5, 0, 1e-5},
      {"enumstring,Relative=ttRelative,Absolute=ttAbsolute", 0, 2, 0, 0, 1},
      {"enumnumeric,0,1,2,3,4", 0, 5, 0, 0, 1},
      {"checkbox", 0, 1, 0, 1, 1},
      {"color,usecheck", 0, 1, 0, 1, 1},
      {"filename,Pixel Operations,pix", 0, 0, 0, 0, 1},
      {"enumString,A=a", 0, 0, 0, 0, 1},
      {"", 0, 0, 0, 0, 1},
  };
  // For the enumerations the maximum is the number of choices, 2 and 5 here, not the last valid
  // index. The keyword is case sensitive: "enumString" is not recognized and gets the same limits
  // as an empty range.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    ParameterType definition("P", nullptr, Value(0.0), c.range, "", 0);
    EXPECT_DOUBLE_EQ(definition.GetMin(), c.min);
    EXPECT_DOUBLE_EQ(definition.GetMax(), c.max);
    EXPECT_DOUBLE_EQ(definition.GetMin2(), c.min2);
    EXPECT_DOUBLE_EQ(definition.GetMax2(), c.max2);
    EXPECT_DOUBLE_EQ(definition.GetStep(), c.step);
  }
  ParameterType definition("P", nullptr, Value(0.0), "slider,0,1", "", 0);
  definition.SetRange("slider,0,9");
  EXPECT_EQ(definition.GetMax(), 1);  // the limits are not recomputed
  // The default keeps the type it was created with, so the text becomes the double 2.5.
  definition.SetDefaultValue(Value("2.5"));
  EXPECT_EQ(definition.GetDefaultValue().GetType(), vtDouble);
}

TEST(ParameterTypeTest, ArchiveForm) {
  ParameterType definition("Speed", nullptr, Value(0.5), "slider,0,1", "Motion", usageConstantNeedRebuild | usageReadOnly);
  ArchiveItem item;
  definition.Serialize(item, adWrite);
  EXPECT_EQ(item.GetName(), "rezParmType");
  EXPECT_EQ(item.GetAttribute("Usage").AsString(), "usageReadOnly|usageConstantNeedRebuild");
  EXPECT_EQ(item.GetAttribute("Type").AsString(), "vtDouble");

  // Attributes come back from a document as text.
  ArchiveItem read("rezParmType");
  // Copying each attribute as text drops its type, so the reader has to restore the double default
  // from the "Type" attribute alone.
  for (int32_t i = 0; i < item.GetAttributeCount(); ++i) {
    read.SetAttribute(item.GetAttributeName(i), Value(item.GetAttributeValue(i).AsString()));
  }
  ParameterType back;
  back.Serialize(read, adRead);
  EXPECT_EQ(back.GetName(), "Speed");
  EXPECT_EQ(back.GetDefaultValue().GetType(), vtDouble);
  EXPECT_EQ(back.GetDefaultValue().AsDouble(), 0.5);
  EXPECT_EQ(back.GetRange(), "slider,0,1");
  // usageConstant comes back too, although the written text names only the other two flags.
  EXPECT_EQ(back.GetUsage(), usageReadOnly | usageConstant | usageConstantNeedRebuild);
  EXPECT_EQ(back.GetMax(), 0);  // not recomputed on reading

  // A type name that is not known leaves the default undefined; it is not read as text or as a
  // number.
  read.SetAttribute("Type", Value("vtNothing"));
  ParameterType unknown;
  unknown.Serialize(read, adRead);
  EXPECT_EQ(unknown.GetDefaultValue().GetType(), vtUndefined);
}

// Gives one owner object a parameter for each usage or range under test, so a case picks the
// behavior by picking the parameter. The owner has a graph factory, through which the render
// resource flag is seen; the observer has none and only collects notices.
class ParameterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    factory = FakeGraphFactory::Create();
    // MakeType writes each parameter's position through the pointer given, so the index fields
    // hold no usable value before this call.
    type = MakeType("Thing", {"Thing"}, 0,
                    {
                        ParameterType("Number", &numberIndex, Value(0.0), "", "", 0),
                        ParameterType("Count", &countIndex, Value(int32_t{2}), "", "", 0),
                        ParameterType("Quiet", &quietIndex, Value(0.0), "", "", usageNoFlags),
                        ParameterType("Crossing", &crossingIndex, Value(0.0), "", "", usageDefaultSensitive),
                        ParameterType("Constant", &constantIndex, Value(0.0), "", "", usageConstant),
                        ParameterType("Rebuild", &rebuildIndex, Value(0.0), "", "", usageConstantNeedRebuild),
                        ParameterType("Loud", &loudIndex, Value(0.0), "", "", usageNotifyOwner),
                        ParameterType("Image", &imageIndex, Value(""), "filename,All images,png", "", 0),
                        ParameterType("Text", &textIndex, Value(""), "", "", 0),
                        ParameterType("Hidden", &hiddenIndex, Value(0.0), "", "", usageNoStateSerialize),
                    });
    owner = MakeObject(type, 3);
    owner->SetGraphFactory(factory);
    observer = MakeObject(type, 4);
  }

  // Returns the owner's own parameter and not a copy, so changes made through it reach the owner
  // and its factory.
  Parameter& Get(int32_t index) { return owner->GetParameterList().GetParameter(index); }

  std::shared_ptr<FakeGraphFactory> factory;
  std::shared_ptr<ObjectType> type;
  std::shared_ptr<RecordingObject> owner, observer;
  int32_t numberIndex, countIndex, quietIndex, crossingIndex, constantIndex, rebuildIndex, loudIndex, imageIndex,
      textIndex, hiddenIndex;
};

TEST_F(ParameterTest, SetValueKeepsTypeAndNotifiesOnce) {
  Parameter& number = Get(numberIndex);
  number.AddObserver(observer);
  number.SetValue(Value("1.5"));
  EXPECT_EQ(number.GetValue().GetType(), vtDouble);
  EXPECT_EQ(number.GetValue().AsDouble(), 1.5);
  EXPECT_EQ(number.GetCalcValue().AsDouble(), 1.5);
  EXPECT_TRUE(number.HasChanged());
  EXPECT_TRUE(owner->GetHaveCalcValuesChanged());
  // The same value again is no change: the observer still has one notice after this call.
  number.SetValue(Value(1.5));
  ASSERT_EQ(observer->notices.size(), 1u);
  EXPECT_EQ(observer->notices[0].reason, nrValueChanged);
  EXPECT_EQ(observer->notices[0].sender, owner.get());
  EXPECT_EQ(observer->notices[0].changed, owner.get());
  EXPECT_EQ(observer->notices[0].parameterName, "Number");
  // "Number" lacks usageNotifyOwner, so the owner is not told, even though it is named as the
  // sender.
  EXPECT_TRUE(owner->notices.empty());

  // The current value is converted to the new value's type for the test: 2 differs from 2.4,
  // so observers hear of it although the stored value stays 2.
  Parameter& count = Get(countIndex);
  count.AddObserver(observer);
  count.SetValue(Value(2.4));
  EXPECT_EQ(count.GetValue().GetType(), vtLong);
  EXPECT_EQ(count.GetValue().AsLong(), 2);
  EXPECT_EQ(observer->notices.size(), 2u);
}

TEST_F(ParameterTest, NoFlagsStillNotifies) {
  Parameter& quiet = Get(quietIndex);
  quiet.AddObserver(observer);
  quiet.SetValue(Value(3.0));
  // usageNoFlags holds back only the change flags, on the parameter and on its owner. Observers
  // are still told, so they cannot rely on HasChanged() to see what happened.
  EXPECT_FALSE(quiet.HasChanged());
  EXPECT_FALSE(owner->GetHaveCalcValuesChanged());
  EXPECT_EQ(observer->notices.size(), 1u);
}

TEST_F(ParameterTest, RenderResourceFlags) {
  // Each row first sets `from` and then measures only the step to `to`. All defaults are 0, so for
  // the crossing parameter 0 to 1 and 2 to 0 count, while 1 to 2 stays away from the default and
  // does not.
  struct Case {
    const char* label;
    // Points at the fixture's index field, which SetUp() has filled by the time the table is
    // built.
    int32_t* index;
    double from, to;
    bool resources, rebuild;
  } cases[] = {
      {"plain", &numberIndex, 0, 1, false, false},
      {"crossing away from the default", &crossingIndex, 0, 1, true, false},
      {"not crossing", &crossingIndex, 1, 2, false, false},
      {"crossing back to the default", &crossingIndex, 2, 0, true, false},
      {"constant", &constantIndex, 0, 1, true, false},
      {"constant needs rebuild", &rebuildIndex, 0, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Parameter& parameter = Get(*c.index);
    parameter.SetValue(Value(c.from));
    // The flags stay up until someone clears them: the second row raises the resource flag and the
    // third expects it down. They are cleared after `from` is set, so that this change cannot
    // count either.
    factory->SetResourceValuesChanged(false);
    owner->SetNeedRebuild(false);
    parameter.SetValue(Value(c.to));
    EXPECT_EQ(factory->GetResourceValuesChanged(), c.resources);
    EXPECT_EQ(owner->GetNeedRebuild(), c.rebuild);
  }
}

TEST_F(ParameterTest, NotifyOwnerReachesTheOwnerOnce) {
  Parameter& loud = Get(loudIndex);
  loud.SetValue(Value(1.0));
  // No observer has been added yet, so this notice comes from usageNotifyOwner alone.
  ASSERT_EQ(owner->notices.size(), 1u);
  EXPECT_EQ(owner->notices[0].sender, owner.get());
  EXPECT_EQ(owner->notices[0].changed, owner.get());
  loud.AddObserver(owner);
  loud.SetValue(Value(2.0));
  EXPECT_EQ(owner->notices.size(), 2u);  // as an observer, not a second time as owner
}

TEST_F(ParameterTest, CalculatedValue) {
  Parameter& number = Get(numberIndex);
  number.SetValue(Value(1.0));
  // SetValue has raised the flag; clearing it makes sure that the later check sees the work of
  // SetCalcValue.
  number.SetHasChanged(false);
  number.AddObserver(observer);
  // Only the calculated value moves to 4. The stored value stays 1, and the notice carries its own
  // reason so that observers can tell the two kinds of change apart.
  number.SetCalcValue(Value(4.0));
  EXPECT_EQ(number.GetValue().AsDouble(), 1.0);
  EXPECT_EQ(number.GetCalcValue().AsDouble(), 4.0);
  EXPECT_TRUE(number.HasChanged());
  ASSERT_EQ(observer->notices.size(), 1u);
  EXPECT_EQ(observer->notices[0].reason, nrCalcValueChanged);
  number.ResetCalcValue();
  EXPECT_EQ(number.GetCalcValue().AsDouble(), 1.0);
  EXPECT_EQ(observer->notices.size(), 2u);
  // The calculated value already equals the stored one, so there is nothing to reset and no
  // notice.
  number.ResetCalcValue();
  EXPECT_EQ(observer->notices.size(), 2u);
  EXPECT_FALSE(number.IsCalcValueDefault());
  // Setting the stored value carries the calculated one along, so that one is back at the default
  // 0 as well.
  number.SetValue(Value(0.0));
  EXPECT_TRUE(number.IsCalcValueDefault());
}

TEST_F(ParameterTest, GoneObserversAreDropped) {
  Parameter& number = Get(numberIndex);
  {
    // The block holds the only strong reference: registering as an observer does not keep an
    // object alive. The notification below has to pass over the dead entry and still reach the
    // observer added after it.
    auto shortLived = MakeObject(type, 9);
    number.AddObserver(shortLived);
  }
  number.AddObserver(observer);
  number.SetValue(Value(1.0));
  EXPECT_EQ(observer->notices.size(), 1u);
}

TEST_F(ParameterTest, ListLookupsAndOwnNameIndex) {
  ParameterList& list = owner->GetParameterList();
  // A failed lookup gives a nameless parameter, whether by name, by -1 or by a position equal to
  // the count. Callers therefore never need a null check, but must look at the name or index to
  // notice the miss.
  EXPECT_EQ(list.FindParameter("Missing").GetName(), "");
  EXPECT_EQ(list.GetIndex("Missing"), -1);
  EXPECT_EQ(list.GetParameter(-1).GetName(), "");
  EXPECT_EQ(list.GetParameter(list.GetCount()).GetName(), "");
  EXPECT_EQ(&list.FindParameter("Count"), &list.GetParameter(countIndex));
  EXPECT_FALSE(list.OwnsNameIndex());
  // As long as nothing is added, the list uses the very same name index as its type's master list.
  EXPECT_EQ(list.GetNameIndex(), type->GetMasterParameterList().GetNameIndex());

  ParameterType extra("Extra", nullptr, Value(1), "", "", 0);
  // Adding must first give the list an index of its own; written into the shared one, "Extra"
  // would appear in the master list too.
  list.Add(Parameter(extra, owner.get()));
  EXPECT_TRUE(list.OwnsNameIndex());
  EXPECT_EQ(type->GetMasterParameterList().GetIndex("Extra"), -1);
  EXPECT_EQ(list.GetIndex("Extra"), list.GetCount() - 1);
  list.SetAllChanged(true);
  EXPECT_TRUE(list.HasChanges());
  list.SetAllChanged(false);
  EXPECT_FALSE(list.HasChanges());
}

TEST_F(ParameterTest, WritesOnlyWhatDiffersFromTheDefault) {
  ArchiveItem container("rezParameterList");
  owner->GetParameterList().Serialize(container, adWrite);
  // Only SourceRefID differs from its default on a fresh object.
  ASSERT_EQ(container.GetChildCount(), 1);
  EXPECT_EQ(container.GetChild(0).GetAttribute("Name").AsString(), "SourceRefID");

  ArchiveItem empty("rezParameterList");
  owner->GetParameterList().Serialize(empty, adRead);
  EXPECT_EQ(Get(numberIndex).GetValue().AsDouble(), 0.0);

  // Both values now differ from their defaults. "Alive" is still left out of a document and
  // written only with the state, while "Hidden" is left out of both because of its usage.
  owner->GetParameterList().GetParameter(Object::indexAlive).SetValue(Value(false));
  Get(hiddenIndex).SetValue(Value(5.0));
  struct Case {
    int32_t direction;
    bool alive;
  } cases[] = {{adWrite, false}, {adStateWrite, true}};
  for (const Case& c : cases) {
    ArchiveItem written("rezParameterList");
    owner->GetParameterList().Serialize(written, c.direction);
    std::vector<std::string> names;
    for (const ArchiveItem& child : written.GetChildren()) names.push_back(child.GetAttribute("Name").AsString());
    EXPECT_EQ(std::count(names.begin(), names.end(), "Alive"), c.alive ? 1 : 0) << c.direction;
    EXPECT_EQ(std::count(names.begin(), names.end(), "Hidden"), 0) << c.direction;
  }
}

TEST_F(ParameterTest, ArchiveReadsByTypeAndNotifies) {
  Get(numberIndex).AddObserver(observer);
  Archive reader("", "", "", adRead, "");
  ASSERT_TRUE(reader.ReadArchiveFromString(
      "<rezDocument><rezParameterList><rezParm Name=\"Number\">2.75</rezParm><rezParm Name=\"Count\" Value=\"7.6\"/>"
      "<rezParm Name=\"Unknown\">1</rezParm><rezParm Name=\"Text\">2024061512</rezParm></rezParameterList>"
      "</rezDocument>"));
  ArchiveItem container = reader.GetRootItem().FindChild("rezParameterList");
  // A value may stand in the content or in the "Value" attribute. A name the object lacks is
  // skipped without ending the read, as "Text" after it still arrives.
  owner->GetParameterList().Serialize(container, adRead);
  EXPECT_EQ(Get(numberIndex).GetValue().AsDouble(), 2.75);
  EXPECT_EQ(Get(numberIndex).GetCalcValue().AsDouble(), 2.75);
  EXPECT_TRUE(Get(numberIndex).HasChanged());
  EXPECT_EQ(Get(countIndex).GetValue().AsLong(), 7);  // text to integer reads like atoi
  // A title of ten or more hex digits reads back as its text, not as bytes.
  EXPECT_EQ(Get(textIndex).GetValue().AsString(), "2024061512");
  // Just "Number" is observed, so the other values read here add no notices.
  ASSERT_EQ(observer->notices.size(), 1u);
  EXPECT_EQ(observer->notices[0].reason, nrValueChanged);
}

TEST_F(ParameterTest, HexLookingTitleSurvivesAWriteAndARead) {
  for (const char* title : {"2024061512", "DEADBEEF00", "12 34 56 78 9A", "ABCD"}) {
    SCOPED_TRACE(title);
    Get(textIndex).SetValue(Value(title));
    Archive writer("", "Scene", "1.2", adWrite, "");
    ArchiveItem container("rezParameterList");
    owner->GetParameterList().Serialize(container, adWrite);
    writer.GetRootItem().AddChild(container);
    Archive reader("", "Scene", "1.2", adRead, "");
    ASSERT_TRUE(reader.ReadArchiveFromString(writer.WriteArchiveToString()));
    // A new object with an empty title, so the text can have come only from the document.
    auto other = MakeObject(type, 5);
    ArchiveItem read = reader.GetRootItem().FindChild("rezParameterList");
    other->GetParameterList().Serialize(read, adRead);
    EXPECT_EQ(other->GetParameterList().GetParameter(textIndex).GetValue().AsString(), title);
  }
  // Written in the "Value" attribute, so a reader that decodes hex content keeps it as text;
  // other text stays the content.
  struct Form {
    const char* title;
    bool attribute;
  };
  // The first two hold ten hex digits, with or without spaces, and go to the attribute. "ABCD" has
  // only four, and "Hello World" has letters that are no hex digits, so both stay content.
  for (const Form& form : {Form{"0123456789", true}, Form{"12 34 56 78 9A", true}, Form{"ABCD", false},
                           Form{"Hello World", false}}) {
    SCOPED_TRACE(form.title);
    Get(textIndex).SetValue(Value(form.title));
    ArchiveItem item;
    Get(textIndex).Serialize(item, adWrite);
    EXPECT_EQ(item.HasAttribute("Value"), form.attribute);
    EXPECT_EQ(form.attribute ? item.GetAttribute("Value").AsString() : item.GetContent().AsString(), form.title);
  }
}

TEST_F(ParameterTest, FileNamesUsePathMacrosAndStayInTheAppFolders) {
  // The macro stands for the folder together with its slash, which is why the stored name goes on
  // directly with "UserPhotos".
  std::string documents = Foundation::DocumentsFolder() + "/";
  Get(imageIndex).SetValue(Value(documents + "UserPhotos/a.png"));
  ArchiveItem item;
  Get(imageIndex).Serialize(item, adWrite);
  EXPECT_EQ(item.GetContent().AsString(), "?{AllDocuments}UserPhotos/a.png");

  // Both macros lead to the documents folder, and a backslash is read as a slash. A path that
  // climbs out of the folder, an absolute path elsewhere and a name without a macro all read as
  // empty.
  struct Case {
    std::string stored;
    std::string read;
  } cases[] = {
      {"?{AllDocuments}UserPhotos/a.png", documents + "UserPhotos/a.png"},
      {"?{UserDocuments}UserPhotos\\b.png", documents + "UserPhotos/b.png"},
      {"?{UserDocuments}../../../../etc/passwd", ""},
      {"/etc/passwd", ""},
      {"relative.png", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ArchiveItem stored("rezParm");
    stored.SetAttribute("Name", Value("Image"));
    stored.SetContent(Value(c.stored));
    // A new object for each row, so a path accepted in one row cannot remain and be taken for the
    // result of the next.
    auto reader = MakeObject(type, 6);
    Parameter& image = reader->GetParameterList().GetParameter(imageIndex);
    image.Serialize(stored, adRead);
    EXPECT_EQ(image.GetValue().AsString(), c.read);
  }
}

}  // namespace
}  // namespace REZEngine
