// File URLs with escapes, as the desktop hands files over, and back.
#include <gtest/gtest.h>

#include "Host/Foundation/FileURL.h"

namespace {

TEST(FileURL, EscapesEveryByteButTheUnreservedAndReadsBack) {
  const struct {
    const char* path;
    const char* url;
  } cases[] = {
      {"/home/jo/clip.mp4", "file:///home/jo/clip.mp4"},
      {"/home/jo/my clip's #1?.mp4", "file:///home/jo/my%20clip%27s%20%231%3F.mp4"},
      {"/tmp/100%.mov", "file:///tmp/100%25.mov"},
      {"/tmp/caf\xC3\xA9.mov", "file:///tmp/caf%C3%A9.mov"},
      {"/tmp/a~b_c-d.e", "file:///tmp/a~b_c-d.e"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Foundation::FileURLForPath(c.path), c.url);
    EXPECT_EQ(Foundation::DecodePercentEscapes(c.url + 7), c.path);
  }
  // An escape that is cut short or has no hex digits stays as text. Reading goes on after it, so
  // "%zz%41" keeps "%zz" and still turns "%41" into "A".
  EXPECT_EQ(Foundation::DecodePercentEscapes("100%"), "100%");
  EXPECT_EQ(Foundation::DecodePercentEscapes("a%2"), "a%2");
  EXPECT_EQ(Foundation::DecodePercentEscapes("%zz%41"), "%zzA");
}

}  // namespace
