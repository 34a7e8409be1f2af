// Type identifiers and MIME types by extension: the project archive's own type, the desktop's
// MIME database with weights and case rules, the built-in table where the database is missing.
#include "Host/Foundation/TypeIdentifiers.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/Support/TestHome.h"

using Foundation::FileType;
using Foundation::TypeRegistry;

namespace {

// Lookups by extension and by file name are compared with expected MIME types and identifiers. The
// first test asks the shared standard registry, where case and a leading dot do not matter for the
// types listed. The second builds registries from glob files it writes itself, so that weights,
// case flags and the order of files are known, and then one from a missing file, which leaves the
// built-in table to answer.
TEST(TypeRegistry, ExtensionsToTypesOfTheStandardRegistry) {
  struct Case {
    const char* extension;
    const char* mimeType;  // nullptr: no type
  };
  const Case cases[] = {
      {"rado", "application/vnd.tarnwick.rado"}, {".RADO", "application/vnd.tarnwick.rado"},
      {"mov", "video/quicktime"},   {"MOV", "video/quicktime"},   {"mp4", "video/mp4"},    {".m4v", "video/mp4"},
      {"m4a", "audio/mp4"},         {"mp3", "audio/mpeg"},        {"wav", "audio/x-wav"},  {"caf", "audio/x-caf"},
      {"jpg", "image/jpeg"},        {"JPEG", "image/jpeg"},       {"png", "image/png"},    {"txt", "text/plain"},
      {"nosuchextension", nullptr}, {"", nullptr},                {".", nullptr},          {"bin-nothing-knows", nullptr},
  };
  const TypeRegistry& registry = TypeRegistry::Standard();
  for (const auto& c : cases) {
    auto type = registry.TypeForExtension(c.extension);
    // Rows without a type end here, before anything dereferences the empty result.
    if (!c.mimeType) {
      EXPECT_FALSE(type) << c.extension << " -> " << (type ? type->mimeType : "");
      continue;
    }
    ASSERT_TRUE(type) << c.extension;
    EXPECT_EQ(type->mimeType, c.mimeType) << c.extension;
    EXPECT_NE(type->mimeType, "application/octet-stream") << c.extension;
  }
  auto archive = registry.TypeForExtension("rado");
  EXPECT_EQ(archive->identifier, "org.tarnwick.rado");
  EXPECT_NE(archive->mimeType.find(".rado"), std::string::npos) << "the open-in rule looks for \".rado\"";
  EXPECT_EQ(Foundation::MIMETypeForExtension("mov"), "video/quicktime");
  EXPECT_EQ(Foundation::TypeIdentifierForExtension("rado"), "org.tarnwick.rado");
  EXPECT_FALSE(Foundation::MIMETypeForExtension("zzzq"));

  // The extension comes from the last part of the path: the dot in "/a.mov/README" belongs to a
  // folder, and the leading dot of ".hidden" starts a name, not an extension.
  EXPECT_EQ(registry.TypeForFileName("/a/b/Movie.MP4")->mimeType, "video/mp4");
  EXPECT_EQ(registry.TypeForFileName("My Project.rado")->identifier, "org.tarnwick.rado");
  EXPECT_FALSE(registry.TypeForFileName("/a.mov/README"));
  EXPECT_FALSE(registry.TypeForFileName(".hidden"));
  EXPECT_FALSE(registry.TypeForFileName("no-extension"));
}

TEST(TypeRegistry, TheDesktopDatabaseDecidesByWeightAndCase) {
  const std::string folder = TestSupport::MakeTempFolder("mime");
  // Each rule is weight, type and glob, with optional flags. For "abc" the 80 beats both rules of
  // 50, although it comes after them. The "cs" flag binds "*.C" to the capital letter, and a glob
  // with a character set such as "*.[ab]x" gives no extension.
  std::ofstream(folder + "/globs2") << "# comment\n"
                                       "50:video/x-first:*.abc\n"
                                       "50:video/x-tie-loses:*.abc\n"
                                       "80:image/x-heavy:*.abc\n"
                                       "50:application/octet-stream:*.blob\n"
                                       "50:text/x-upper:*.C:cs\n"
                                       "50:text/x-lower:*.c\n"
                                       "50:audio/x-pattern:*.[ab]x\n"
                                       "50:video/x-other-mov:*.mov\n"
                                       "garbage line\n";
  std::ofstream(folder + "/later") << "90:video/x-later-file:*.mov\n50:audio/x-later:*.later\n";
  // The missing file in the list must not keep the other two from being read.
  TypeRegistry registry({folder + "/globs2", folder + "/later", folder + "/missing"});
  auto mime = [&](const char* extension) {
    auto type = registry.TypeForExtension(extension);
    return type ? type->mimeType : std::string("(none)");
  };
  EXPECT_EQ(mime("abc"), "image/x-heavy");
  EXPECT_EQ(mime("ABC"), "image/x-heavy");
  EXPECT_EQ(mime("blob"), "(none)") << "never the catch-all type";
  EXPECT_EQ(mime("C"), "text/x-upper");
  EXPECT_EQ(mime("c"), "text/x-lower");
  EXPECT_EQ(mime("ax"), "(none)");
  // The first file gives "mov" a weight of 50 and the later one 90, so weight decides across files
  // too.
  EXPECT_EQ(mime("mov"), "video/x-later-file") << "a heavier glob of a later file wins";
  EXPECT_EQ(mime("later"), "audio/x-later");
  EXPECT_EQ(mime("rado"), "application/vnd.tarnwick.rado") << "the app's own type comes first";
  // A type known from the database alone has its MIME type as its identifier.
  EXPECT_EQ(registry.TypeForExtension("abc")->identifier, "image/x-heavy");

  TypeRegistry empty({folder + "/missing"});
  EXPECT_EQ(empty.TypeForExtension("mov")->mimeType, "video/quicktime") << "the built-in table serves";
  // "abc" was known to the other registry through its files; nothing of that carries over to this
  // one.
  EXPECT_FALSE(empty.TypeForExtension("abc"));
}

}  // namespace
