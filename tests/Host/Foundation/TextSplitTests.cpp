// Splitting texts at separator characters, empty fields kept.
#include "Host/Foundation/TextSplit.h"

#include <gtest/gtest.h>

namespace {

// A table of texts is split at any character of a separator set and compared field by field. With
// separators given, n of them make n + 1 fields: "a,,b;" holds three and gives "a", "", "b", "".
// An empty set leaves the text whole.
TEST(TextSplitTest, EverySeparatorEndsAFieldAndEmptyFieldsStay) {
  struct Case {
    const char* text;
    const char* separators;
    std::vector<std::string> fields;
  };
  for (const Case& c : {
           Case{"", ",;", {""}},
           Case{",", ",;", {"", ""}},
           Case{"a", ",;", {"a"}},
           Case{"a,,b;", ",;", {"a", "", "b", ""}},
           Case{";a", ",;", {"", "a"}},
           Case{"slider,0,1;0.5", ",;", {"slider", "0", "1", "0.5"}},
           Case{"name=value", "=", {"name", "value"}},
           Case{"a/b/", "/", {"a", "b", ""}},
           Case{"a,b", "", {"a,b"}},
       }) {
    EXPECT_EQ(Foundation::SplitText(c.text, c.separators), c.fields) << c.text << " at " << c.separators;
  }
}

}  // namespace
