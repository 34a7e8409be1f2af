// Numbers in values and archives under a locale whose decimal separator is a comma: the texts
// written and read must stay those of the "C" locale.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"
#include "tests/Support/TestHome.h"

namespace REZEngine {
namespace {

// Makes sure that numbers are written and read with a point even when the process runs under a
// comma locale. HasCommaDecimal looks at a locale without switching to it, FindCommaLocale picks
// an installed one or builds one, and the test then turns it on for the whole process before it
// converts values and sends an object through an archive and back.
bool HasCommaDecimal(const char* name) {
  locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (!locale) return false;
  bool comma = std::string(nl_langinfo_l(RADIXCHAR, locale)) == ",";
  freelocale(locale);
  return comma;
}

// A comma-decimal locale: an installed one, else one built into the test home with localedef.
std::string FindCommaLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
    if (HasCommaDecimal(name)) return name;
  }
  if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) return "";
  std::string folder = TestSupport::MakeTempFolder("locales");
  std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return "";
  // LOCPATH has to be set before the name is looked up again, as that is how the C library finds
  // the new folder.
  setenv("LOCPATH", folder.c_str(), 1);
  return HasCommaDecimal("de_DE.UTF-8") ? "de_DE.UTF-8" : "";
}

TEST(LocaleTest, NumbersIgnoreTheLocale) {
  std::string name = FindCommaLocale();
  if (name.empty()) GTEST_SKIP() << "no comma-decimal locale here and none can be built";
  ASSERT_NE(setlocale(LC_ALL, name.c_str()), nullptr);
  // Proves that printf really writes a comma now; otherwise the checks below could pass without
  // testing anything.
  char printed[16];
  std::snprintf(printed, sizeof printed, "%g", 0.5);
  ASSERT_STREQ(printed, "0,5");  // the locale is in force

  EXPECT_EQ(Value(0.5).AsString(), "0.5");
  EXPECT_EQ(Value(1234567.0).AsString(), "1.23457e+06");
  EXPECT_EQ(Value("0.5").AsDouble(), 0.5);
  // A comma does not count as a decimal separator, not even under this locale, so 0.5 is not what
  // comes out.
  EXPECT_EQ(Value("0,5").AsDouble(), 0.0);
  Value typed(0.0);
  typed = Value("2.25");
  EXPECT_EQ(typed.AsDouble(), 2.25);
  ParameterType slider("S", nullptr, Value(0.0), "slider,0.25,1.5,0.05", "", 0);
  EXPECT_EQ(slider.GetMin(), 0.25);
  EXPECT_EQ(slider.GetStep(), 0.05);

  auto factory = Testing::FakeGraphFactory::Create();
  int32_t speedIndex = -1;
  auto type = Testing::MakeType("Thing", {"Thing"}, 0, {ParameterType("Speed", &speedIndex, Value(0.0), "", "", 0)});
  auto object = Testing::MakeObject(type, 1);
  object->SetGraphFactory(factory);
  // 0.125, 0.5 and 2.75 are exact in binary, so the comparisons after the round trip need no
  // tolerance.
  object->GetParameterList().GetParameter(speedIndex).SetValue(Value(0.125));
  object->SetObjectTime(ObjectTime(0.5, 2.75));
  Archive writer("", "Scene", "1.2", adWrite, "");
  ArchiveItem item;
  object->Serialize(item, adWrite);
  writer.GetRootItem().AddChild(item);
  std::string text = writer.WriteArchiveToString();
  EXPECT_NE(text.find("Start=\"0.5\" Ver=\"2\""), std::string::npos) << text;
  EXPECT_NE(text.find(">0.125<"), std::string::npos) << text;

  Archive reader("", "Scene", "1.2", adRead, "");
  ASSERT_TRUE(reader.ReadArchiveFromString(text));
  auto back = Testing::MakeObject(type, 2);
  ArchiveItem stored = reader.GetRootItem().GetChild(0);
  back->Serialize(stored, adRead);
  EXPECT_EQ(back->GetParameterList().GetParameter(speedIndex).GetValue().AsDouble(), 0.125);
  EXPECT_EQ(back->GetObjectTime().GetEnd(), 2.75);
  // The locale belongs to the process, so it is set back for the tests that run afterwards.
  setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace REZEngine
