// Names in JSON stores: any bytes go in, the store stays JSON, and the same bytes read back; a
// reader that knows only the plain key reads the UTF-8 reading of the name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Host/Foundation/StoredNames.h"
#include "Host/Foundation/UTF8.h"

namespace {

TEST(StoredNames, AnyBytesGoInAndTheSameBytesReadBack) {
  const struct {
    const char* what;
    std::string name;
    bool utf8;
    std::string reading;  // what a store that holds only UTF-8 keeps of it
  } cases[] = {
      {"ASCII", "holiday.jpg", true, "holiday.jpg"},
      {"UTF-8", "caf\xC3\xA9.jpg", true, "caf\xC3\xA9.jpg"},
      {"Latin-1", "caf\xE9.jpg", false, "caf\xEF\xBF\xBD.jpg"},
      {"a broken sequence", "broken\xC3\x28.mov", false, "broken\xEF\xBF\xBD(.mov"},
      {"a lone continuation byte", "lone\x80.m4a", false, "lone\xEF\xBF\xBD.m4a"},
      {"a sequence cut at the end", "end\xE2\x82", false, "end\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"an overlong slash", "over\xC0\xAFlong", false, "over\xEF\xBF\xBD\xEF\xBF\xBDlong"},
      {"a surrogate", "half\xED\xA0\x80", false, "half\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a percent sign and a slash", "/a/100%/b", true, "/a/100%/b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Foundation::IsUTF8(c.name), c.utf8);
    EXPECT_EQ(Foundation::ValidUTF8(c.name), c.reading);
    EXPECT_TRUE(Foundation::IsUTF8(Foundation::ValidUTF8(c.name)));

    nlohmann::json object = nlohmann::json::object();
    Foundation::PutStoredName(object, "path", c.name);
    std::string text;
    ASSERT_NO_THROW(text = object.dump()) << "the store is JSON";
    const nlohmann::json read = nlohmann::json::parse(text);
    EXPECT_EQ(Foundation::GetStoredName(read, "path"), c.name);
    EXPECT_EQ(read["path"].get<std::string>(), c.reading) << "what an older reader finds";
    EXPECT_EQ(read.contains("pathEscaped"), !c.utf8);
  }
  EXPECT_EQ(Foundation::GetStoredName(nlohmann::json::object(), "path"), "");
}

}  // namespace
