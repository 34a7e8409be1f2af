// Font names resolved through the bundle's font set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Host/Graphics/Context.h"
#include "Host/Graphics/Font.h"
#include "Host/Graphics/FontConfiguration.h"
#include "Host/Graphics/Text.h"

using Graphics::Font;

namespace {

// Checks that the font names in a table resolve, through the loaded font configuration, to the
// expected family, weight and slant. The numbers are on fontconfig's scales, so they compare
// directly with what a resolved face reports. One test checks that the configuration is loaded and
// comes from the bundle, and the other walks the table and also checks the font file behind each
// face. When both fail, look at the configuration first, since the table depends on it.
constexpr int kLight = 50, kRegular = 80, kMedium = 100, kDemibold = 180, kBold = 200, kBlack = 210;
constexpr int kRoman = 0, kItalic = 100;

// One requested name and the face expected for it. Weight and slant describe the resolved face,
// not the wording of the name: "BelweBT-Medium" expects regular (80) and "SpaceBT-Bold" expects
// demibold (180).
struct Mapping {
  const char* name;
  const char* family;
  int weight;
  int slant;
};

// Every font name the screens and the titler ask for, and the face it must come out as.
const Mapping kMappings[] = {
    {"HelveticaNeue", "Roboto", kRegular, kRoman},
    {"HelveticaNeue-Light", "Roboto", kLight, kRoman},
    {"HelveticaNeue-LightItalic", "Roboto", kLight, kItalic},
    {"HelveticaNeue-Bold", "Roboto", kBold, kRoman},
    {"ArialMT", "Liberation Sans", kRegular, kRoman},
    {"AcademyEngravedLetPlain", "C059", kRegular, kRoman},
    {"ArialRoundedMTBold", "Comfortaa", kBold, kRoman},
    {"Baskerville", "Liberation Serif", kRegular, kRoman},
    {"BelweBT-Bold", "Roboto Slab", kBold, kRoman},
    {"BelweBT-Medium", "Roboto Slab", kRegular, kRoman},
    {"BelweBT-Light", "Roboto Slab", kLight, kRoman},
    {"BodoniSxtyTwoITCTT-Book", "C059", kRegular, kRoman},
    {"ChalkboardSE-Regular", "Comic Neue", kRegular, kRoman},
    {"ChalkboardSE-Light", "Comic Neue", kLight, kRoman},
    {"AvenirNext-Regular", "URW Gothic", kRegular, kRoman},
    {"ClarendonBTBold", "Roboto Slab", kBold, kRoman},
    {"ClarendonBT", "Roboto Slab", kRegular, kRoman},
    {"ClarendonCnBTBoldCondensed", "Roboto Slab", kBold, kRoman},
    {"ClarendonLtBT", "Roboto Slab", kLight, kRoman},
    {"Copperplate", "C059", kRegular, kRoman},
    {"Courier", "Nimbus Mono PS", kRegular, kRoman},
    {"CourierNewPSMT", "Liberation Mono", kRegular, kRoman},
    {"PartyLetPlain", "Dancing Script", kRegular, kRoman},
    {"SnellRoundedHand", "Dancing Script", kRegular, kRoman},
    {"FreeHand521BT-RegularC", "Dancing Script", kRegular, kRoman},
    {"FreeHand575BT-RegularB", "Dancing Script", kBold, kRoman},
    {"Georgia", "C059", kRegular, kRoman},
    {"GillSans-Bold", "Open Sans", kBold, kRoman},
    {"Gill Sans", "Open Sans", kRegular, kRoman},
    {"Helvetica", "Nimbus Sans", kRegular, kRoman},
    {"Incised901BT-BoldCondensed", "Roboto Condensed", kBold, kRoman},
    {"Incised901BT-Condensed", "Roboto Condensed", kRegular, kRoman},
    {"Incised901BT-Nord", "Roboto", kBlack, kRoman},
    {"Incised901BT-NordItalic", "Roboto", kBlack, kItalic},
    {"MarkerFelt-Wide", "Comic Neue", kBold, kRoman},
    {"NightClubBTN", "Roboto", kBlack, kRoman},
    {"NightClubBTNCN", "Roboto Condensed", kBold, kRoman},
    {"NightClubBTNUltraCN", "Nimbus Sans Narrow", kBold, kRoman},
    {"Palatino", "P052", kRegular, kRoman},
    {"Papyrus", "URW Bookman", kLight, kRoman},
    {"PersiaBT-Regular", "P052", kRegular, kRoman},
    {"SneakerheadBTN", "Roboto", kBlack, kRoman},
    {"SneakerheadBTNOutline", "Roboto", kBlack, kRoman},
    {"SneakerheadBTNShadow", "Roboto", kBlack, kRoman},
    {"SpaceBT-Bold", "URW Gothic", kDemibold, kRoman},
    {"Symbol", "Standard Symbols PS", kRegular, kRoman},
    {"TimesNewRomanPSMT", "Liberation Serif", kRegular, kRoman},
    {"TrebuchetMS", "Open Sans", kRegular, kRoman},
    {"VAGroundedBT-Regular", "Comfortaa", kRegular, kRoman},
    {"Verdana", "DejaVu Sans", kRegular, kRoman},
    {"Zapfino", "Z003", kMedium, kItalic},
};

}  // namespace

TEST(Fonts, TheBundleConfigurationIsLoaded) {
  EXPECT_NE(Graphics::FontConfiguration(), nullptr);
  // Only the end of the path is compared, because the part before it depends on where the bundle
  // lies.
  EXPECT_TRUE(Graphics::FontConfigurationFile().ends_with("/Content/Fonts/fonts.conf"))
      << Graphics::FontConfigurationFile();
}

TEST(Fonts, EveryMappedNameResolvesToAnInstalledFaceOfItsWeightAndSlant) {
  for (const auto& m : kMappings) {
    // The face is kept as a local value because the Font is a temporary that is gone after this
    // statement. The size of 20 takes no part in the checks.
    Font::Face face = Font(m.name, 20).ResolvedFace();
    // Adds the requested name to each failure below. The checks are EXPECT, not ASSERT, so one
    // wrong mapping does not hide the rows after it.
    SCOPED_TRACE(m.name);
    EXPECT_EQ(face.family, m.family);
    // The style is printed on failure because it shows which face was picked when only the number
    // differs.
    EXPECT_EQ(face.weight, m.weight) << face.style;
    EXPECT_EQ(face.slant, m.slant) << face.style;
    EXPECT_TRUE(std::filesystem::is_regular_file(face.file)) << face.file;
    // Type 1 files cannot be shaped; only TrueType and OpenType faces may be chosen.
    EXPECT_TRUE(face.file.ends_with(".ttf") || face.file.ends_with(".otf")) << face.file;
  }
}
