// The font object: its parameters, the desktop-name table applied on read and write, and the
// text layers it tells when it changes while the user edits a title.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include "Components/REZEngine/REZEngine/ArchiveItem.h"
#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZObjectsStandard/Titler/Font.h"
#include "Components/REZEngine/REZProvider/TextProviderRaster/TextProviderIOSRaster.h"
#include "Host/Graphics/FontConfiguration.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace {

using namespace REZEngine;
using REZObjectsStandard::Font;

// The catalogue with the tests' own kinds, among them text layers whose fonts a test sets.
std::vector<GraphFactory::ObjectTypeCreator> Creators() { return Testing::TestTypeCreators(); }

// Runs the font object inside a graph of its own. SetUp installs the test types before Initialize,
// so that the factory can create TestTextLayer beside Font and Scene. The tests then change fonts
// through their parameters or through Serialize and look at the family name or at flags on text
// layers. TearDown puts the core types back, since the type list is set through a static call and
// would otherwise carry over to later tests.
class FontObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GraphFactory::SetObjectTypeCreators(Creators());
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
  }
  void TearDown() override {
    // Objects go first, while the library is still initialized.
    factory->DestroyAllObjects();
    GraphFactory::Shutdown();
    GraphFactory::SetObjectTypeCreators(GraphFactory::GetCoreObjectTypeCreators());
  }
  // Sets the family through the parameter list and not through an archive, so a test can start
  // from a desktop name that no Serialize call has handled yet.
  std::shared_ptr<Font> NewFont(const std::string& family) {
    auto font = std::dynamic_pointer_cast<Font>(factory->CreateObject("Font", false));
    font->GetParameterList().FindParameter("FontFamily").SetValue(Value(family));
    return font;
  }
  std::string Family(const std::shared_ptr<Object>& font) {
    return font->GetParameterList().FindParameter("FontFamily").GetValue().AsString();
  }
  std::shared_ptr<GraphFactory> factory;
};

TEST_F(FontObjectTest, RegistersItsParametersInOrderWithTheirDefaultsAndOneParent) {
  auto font = factory->CreateObject("Font", false);
  ASSERT_NE(std::dynamic_pointer_cast<Font>(font), nullptr);
  struct Row {
    const char* name;
    Value value;
    const char* range;
    int32_t usage;
  } rows[] = {{"FontFamily", Value("ArialMT"), "font", usageNotifyOwner},
              {"PointsHeight", Value(int32_t(12)), "slider,4,400,1", usageNotifyOwner},
              {"PointsWidth", Value(int32_t(0)), "slider,0,400,1", 32770},
              {"IsItalic", Value(false), "checkbox", 32770},
              {"IsBold", Value(false), "checkbox", 32770},
              {"IsUnderline", Value(false), "checkbox", 32770},
              {"IsStrikeout", Value(false), "checkbox", 32770},
              {"Kerning", Value(0.0), "", usageInternal},
              {"Leading", Value(0.0), "", usageInternal}};
  const ParameterList& parameters = font->GetParameterList();
  // Positions are counted from FontFamily and not from zero, so parameters registered ahead of it
  // do not matter: Kerning, the eighth row, is expected at first + 7.
  const int32_t first = parameters.GetIndex("FontFamily");
  for (int32_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(rows[i].name);
    const Parameter& parameter = parameters.GetParameter(first + i);
    EXPECT_EQ(parameter.GetName(), rows[i].name);
    EXPECT_EQ(parameter.GetValue(), rows[i].value);
    EXPECT_EQ(parameter.GetRange(), rows[i].range);
    EXPECT_EQ(parameter.GetUsage(), rows[i].usage);
  }
  // The nine rows are the tail of the list, so a parameter appended to the font fails here until
  // the table has a row for it.
  EXPECT_EQ(first + 9, parameters.GetCount());
  const ObjectType& type = *font->GetType();
  EXPECT_EQ(type.GetAttributes(), 0);
  // Fatal on a mismatch, because the next line reads entry 0.
  ASSERT_EQ(type.GetAllowedParentCount(), 1);
  EXPECT_EQ(type.GetAllowedParentConnection(0).GetClassName(), "Scene");
}

TEST_F(FontObjectTest, TheDesktopNameTableHasItsFortyNineRowsWithTheMisspelledKeyMended) {
  const auto& table = Font::DesktopNameTable();
  EXPECT_EQ(table.size(), 49u);
  EXPECT_EQ(table.count("incsied901itbt"), 0u);
  EXPECT_EQ(table.at("incised901itbt"), "Incised901BT-NordItalic");
  // Keys hold no ASCII capitals, while the cases below ask for ARIAL and aRiAl and expect the same
  // answer as for Arial.
  for (const auto& [key, name] : table) {
    for (char c : key) EXPECT_FALSE(c >= 'A' && c <= 'Z') << key;
  }
  // The whole name has to match: Arial is translated, but Arial Black comes back as it went in,
  // and so does an empty name. Translation is one look-up and not a chain: Gill Sans MT gives Gill
  // Sans, although Gill Sans asked for by itself gives GillSans-Bold.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"Arial", "ArialMT"},
               {"ARIAL", "ArialMT"},
               {"aRiAl", "ArialMT"},
               {"Arial Black", "Arial Black"},
               {"ArialMT", "ArialMT"},
               {"comic sans ms", "ChalkboardSE-Light"},
               {"Candy Round BTN Cond", "ChalkboardSE-Light"},
               {"Gill Sans MT", "Gill Sans"},
               {"Gill Sans", "GillSans-Bold"},
               {"Incised901ItBT", "Incised901BT-NordItalic"},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(Font::TranslateDesktopName(c.in), c.out) << c.in;
}

TEST_F(FontObjectTest, EveryAppNameOfTheTableOpensTheFaceTheBundleMapsItTo) {
  FcConfig* config = Graphics::FontConfiguration();
  ASSERT_NE(config, nullptr);
  ASSERT_FALSE(Graphics::FontConfigurationFile().empty());
  for (const auto& [key, name] : Font::DesktopNameTable()) {
    SCOPED_TRACE(name);
    // The bundle's configuration names a family for it, or it is an installed family itself.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // Applies the configuration's rules to the pattern. The family that then stands first is the
    // one the rules prefer, and the match is held against it.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcChar8* wanted = nullptr;
    FcPatternGetString(pattern, FC_FAMILY, 0, &wanted);
    // Copied, because FcPatternGetString hands out a pointer into the pattern and not a string of
    // its own.
    const std::string wantedFamily = reinterpret_cast<const char*>(wanted);
    FcResult result;
    // A match comes back even when the wanted family is not installed, as fontconfig then picks
    // the nearest font. Non-null therefore proves little, and the comparison of families below
    // tells a hit from a fallback.
    FcPattern* match = FcFontMatch(config, pattern, &result);
    ASSERT_NE(match, nullptr);
    FcChar8* family = nullptr;
    FcChar8* face = nullptr;
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    FcPatternGetString(match, FC_POSTSCRIPT_NAME, 0, &face);
    EXPECT_EQ(reinterpret_cast<const char*>(family), wantedFamily) << "falls back instead of resolving";
    // The titler's text draws with that face.
    auto provider = TextProviderIOSRaster::Create(1.0, 1.0);
    // The letter added next names font -1, so this definition is the one it is drawn with.
    provider->SetFont(-1, TextFont2{name, 40});
    provider->AddLetter({'H', -1, -1, 0, 0});
    provider->Layout(0, 0, 400, 100);
    ASSERT_EQ(provider->GetCalcLetterCount(), 1);
    EXPECT_EQ(provider->GetDrawingFaceName(0), reinterpret_cast<const char*>(face));
    // Both family and face point into this pattern, so it can go only after the last comparison.
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
  }
}

TEST_F(FontObjectTest, ReadingAndWritingTranslateTheDesktopNameAndWritingKeepsTheOldOne) {
  auto desktop = NewFont("Comic Sans MS");
  ArchiveItem written("rezObject");
  desktop->Serialize(written, adWrite);
  // Writing translates the name in the object too, not just in the archive.
  EXPECT_EQ(Family(desktop), "ChalkboardSE-Light");

  // Starts from a different family, so the expected name can only have come out of the archive.
  auto read = NewFont("ArialMT");
  read->Serialize(written, adRead);
  EXPECT_EQ(Family(read), "ChalkboardSE-Light");

  // A name the table lacks passes through both directions unchanged.
  auto unknown = NewFont("Arial Black");
  ArchiveItem again("rezObject");
  unknown->Serialize(again, adWrite);
  EXPECT_EQ(Family(unknown), "Arial Black");
  auto back = NewFont("ArialMT");
  back->Serialize(again, adRead);
  EXPECT_EQ(Family(back), "Arial Black");
}

TEST_F(FontObjectTest, TellsTheTextLayersThatUseItOnlyWhileEditingAndOnlyBelowTheScene) {
  auto scene = factory->CreateObject("Scene", false);
  auto font = NewFont("ArialMT");
  auto other = NewFont("ArialMT");
  auto user = std::dynamic_pointer_cast<Testing::TestTextLayer>(factory->CreateObject("TestTextLayer", false));
  auto stranger = std::dynamic_pointer_cast<Testing::TestTextLayer>(factory->CreateObject("TestTextLayer", false));
  ASSERT_TRUE(user && stranger);
  // The user layer names the font second, behind another one, so looking at a layer's first font
  // alone would miss it. The stranger layer shares only the other font and has to stay quiet.
  user->fontIDs = {other->GetObjectID(), font->GetObjectID()};
  stranger->fontIDs = {other->GetObjectID()};
  auto flag = [](const std::shared_ptr<Object>& layer, const char* name) {
    return layer->GetParameterList().FindParameter(name).GetValue().AsBool();
  };
  // Clears both flags on both layers, so that a flag found set later comes from a change made
  // after this call.
  auto reset = [&] {
    for (auto& layer : {user, stranger})
      for (const char* name : {"DetailChanged", "IsTextChanged"})
        layer->GetParameterList().FindParameter(name).SetValue(Value(false));
  };
  // The calls below pass 20, 30 and 40, so each one really changes the value.
  auto changeSize = [&](int32_t points) {
    font->GetParameterList().FindParameter("PointsHeight").SetValue(Value(points));
  };

  // With mode 7 set, the missing Scene parent is what has to keep the flags down.
  factory->SetREZMode(7);
  changeSize(20);  // no Scene parent yet
  EXPECT_FALSE(flag(user, "DetailChanged"));

  factory->CreateConnection(ctSceneToFont, scene, font);
  // The other half of the condition: the parent is there now, and the mode alone has to hold the
  // message back.
  factory->SetREZMode(0);
  changeSize(30);
  EXPECT_FALSE(flag(user, "DetailChanged"));
  EXPECT_FALSE(flag(user, "IsTextChanged"));

  factory->SetREZMode(7);
  changeSize(40);
  EXPECT_TRUE(flag(user, "DetailChanged"));
  EXPECT_TRUE(flag(user, "IsTextChanged"));
  EXPECT_FALSE(flag(stranger, "DetailChanged"));
  EXPECT_FALSE(flag(stranger, "IsTextChanged"));

  reset();
  font->GetParameterList().FindParameter("Kerning").SetValue(Value(2.0));  // does not notify its owner
  EXPECT_FALSE(flag(user, "DetailChanged"));
  // IsBold is registered with usage 32770 and not with the plain usageNotifyOwner of PointsHeight,
  // yet its change has to reach the layer as well.
  font->GetParameterList().FindParameter("IsBold").SetValue(Value(true));
  EXPECT_TRUE(flag(user, "IsTextChanged"));
}

}  // namespace
