// Templates: numeric and string mapping expressions, bad and oversized expressions, mapping
// edits, application on change and every frame, and the archive form.
#include <gtest/gtest.h>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/MappingExpression.h"
#include "Components/REZEngine/REZEngine/Template.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

// Compiles and evaluates in one go. The compile result is ignored on purpose of the malformed
// cases, which must still evaluate to a number. Names other than Size and Logo.ScaleX read as 0.
float Numeric(const std::string& text, float size = 10) {
  std::deque<std::string> tokens;
  CompileNumericExpression(text, tokens);
  return EvaluateNumericExpression(tokens, [&](const std::string& token) {
    if (token == "Size") return size;
    if (token == "Logo.ScaleX") return 2.5f;
    return 0.0f;
  });
}

// The text self plays two parts: it is the value of Param, and it is handed over separately as the
// text that case compares with its keys.
std::string Text(const std::string& text, const std::string& self = "Hello World") {
  std::deque<std::string> tokens;
  TokenizeStringExpression(text, tokens);
  return EvaluateStringExpression(
      tokens,
      [&](const std::string& token) -> std::string {
        if (token == "Param") return self;
        if (token == "Other.Text") return "0";
        if (token == "Sub.Text") return "-";
        return "";
      },
      self);
}

TEST(MappingExpression, Numeric) {
  struct Case {
    const char* text;
    float expected;
  };
  // Malformed input yields a number instead of an error: unclosed or surplus parentheses are
  // ignored, and an operator without operands gives 0. Division and remainder by 0 also give 0, as
  // does 1e38 * 1e38, which is beyond the range of a float. The row 2 + 3 * 4 checks that
  // multiplication binds tighter.
  const Case cases[] = {
      {"(Size + 2) * 3", 36},  {"Size - 2 - 3", 5},   {"Size / 4", 2.5f},     {"2 + 3 * 4", 14},
      {"Logo.ScaleX * 2", 5},  {"Size % 4", 2},       {"Size / 0", 0},        {"Size % 0", 0},
      {"+", 0},                {"* 3", 0},            {"", 0},                {"Nobody.Width + 1", 1},
      {"((Size)", 10},         {"Size)) + 1", 11},    {"_x + 4", 4},          {"1e38 * 1e38", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FLOAT_EQ(Numeric(c.text), c.expected);
  }
  std::deque<std::string> tokens;
  ASSERT_TRUE(CompileNumericExpression("Size - 2 - 3", tokens));
  // The tokens are in postfix order. The first minus comes before the 3, so with Size 10 the
  // result is (10 - 2) - 3 = 5 and not 10 - (2 - 3) = 11.
  EXPECT_EQ(tokens, std::deque<std::string>({"Size", "2", "-", "3", "-"}));
  ASSERT_TRUE(CompileNumericExpression("My Logo.ScaleX*2", tokens));
  EXPECT_EQ(tokens.front(), "My Logo.ScaleX");  // a single space between letters stays in the operand
}

TEST(MappingExpression, Strings) {
  struct Case {
    const char* text;
    const char* self;
    const char* expected;
  };
  // The number in lt is a count, but in rt it is a position, and the result starts one character
  // after it. In Hello World, rt with 5 starts at index 6 and gives World, rt with 9 gives d, and
  // rt with -1 starts at index 0 and gives the whole text. In md the numbers are start and count,
  // where a count of -1 means the rest. Results of several calls are joined, so H and d give Hd.
  const Case cases[] = {
      {"rp(Param, o, Other.Text)", "Hello World", "Hell0 W0rld"},
      {"lt(Param, 5)", "Hello World", "Hello"},
      {"rt(Param, 5)", "Hello World", "World"},
      {"md(Param, 6, 3)", "Hello World", "Wor"},
      {"lt(Param, 1) rt(Param, 9)", "Hello World", "Hd"},
      {"case(P, first, Q, second)", "Q", "second"},
      {"case(P, first, Q, second)", "X", ""},
      {"lt(Param, 99)", "Hello World", "Hello World"},
      {"lt(Param, -2)", "Hello World", "Hello World"},
      {"md(Param, 6, -1)", "Hello World", "World"},
      {"md(Param, 8, 10)", "Hello World", "rld"},
      {"md(Param, 40, 2)", "Hello World", ""},   // out of range: nothing appended
      {"md(Param, -3, 2)", "Hello World", ""},
      {"rt(Param, 40)", "Hello World", ""},
      {"rt(Param, -5)", "Hello World", ""},
      {"rt(Param, -1)", "Hello World", "Hello World"},
      {"rp(Param, , Other.Text)", "Hello", ""},  // empty tokens are dropped: too few arguments
      {"md(Param, 99999999999999999999, 1)", "Hello", ""},
      {"lt(Param)", "Hello", ""},  // missing arguments: ignored
      {"case(P, first, Q)", "Q", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Text(c.text, c.self), c.expected);
  }
  std::deque<std::string> tokens;
  // Parentheses, commas and spaces only separate tokens, while a lone underscore is kept as an
  // argument.
  TokenizeStringExpression("rp(Title.Text, _, Sub.Text)", tokens);
  EXPECT_EQ(tokens, std::deque<std::string>({"rp", "Title.Text", "_", "Sub.Text"}));
}

TEST(MappingExpression, OversizedExpressionsAreRefused) {
  std::deque<std::string> tokens;
  // The text is one long number with valid syntax, so only its length can cause the refusal.
  EXPECT_FALSE(CompileNumericExpression(std::string(kMaxExpressionLength + 1, '1'), tokens));
  EXPECT_TRUE(tokens.empty());
  EXPECT_FALSE(CompileNumericExpression(std::string(kMaxExpressionDepth + 1, '(') + "1", tokens));
  EXPECT_TRUE(tokens.empty());
  // The depth limit itself is still accepted, even with the parentheses left open, so the refusal
  // above comes from one level more.
  EXPECT_TRUE(CompileNumericExpression(std::string(kMaxExpressionDepth, '(') + "1", tokens));
  EXPECT_FALSE(TokenizeStringExpression(std::string(kMaxExpressionLength + 1, 'a'), tokens));
  // The list held the tokens of the accepted expression before the refused call. The result 0,
  // although the reader returns 1 for names, shows that nothing of them is left to evaluate.
  EXPECT_EQ(EvaluateNumericExpression(tokens, [](const std::string&) { return 1.0f; }), 0.0f);
}

class TemplateTest : public Testing::GraphTest {
 protected:
  // The base runs first because New and Link need its factory. A failed ASSERT ends SetUp and
  // keeps the test body from running, so the tests may use templ without checking it.
  void SetUp() override {
    GraphTest::SetUp();
    scene = New("Scene");
    templ = std::dynamic_pointer_cast<Template>(New("Template"));
    ASSERT_TRUE(templ);
    Link(scene, templ, ctSceneToTemplate);
    // One number, one text and one boolean, so that mappings can be tried with each kind of value.
    templ->AddDynamicParameter("Size", Value(10.0), "", "", 0);
    templ->AddDynamicParameter("Caption", Value("Hello World"), "", "", 0);
    templ->AddDynamicParameter("Shown", Value(true), "", "", 0);
    logo = New("Plane");
    // Mappings refer to their targets by this Name parameter; neither logo nor title is linked to
    // the scene here.
    SetParm(logo, "Name", Value("Logo"));
    title = New("Scene");  // any object with a string parameter will do
    SetParm(title, "Name", Value("Title"));
  }
  std::shared_ptr<Object> scene, logo, title;
  std::shared_ptr<Template> templ;
};

TEST_F(TemplateTest, MappingsApplyOnChangeAndEachFrame) {
  ITemplate* edit = dynamic_cast<ITemplate*>(templ->GetInterface("ITemplate"));
  ASSERT_NE(edit, nullptr);
  // With Size 10 this gives (10 + 2) * 3 = 36, and 9 once Size is 1.
  EXPECT_TRUE(edit->AddMapping("Size", "Logo", "ScaleX", "(Size + 2) * 3"));
  EXPECT_TRUE(edit->AddMapping("Caption", "Title", "IconFileName", ""));
  EXPECT_TRUE(edit->AddMapping("Shown", "Logo", "Visible", ""));
  EXPECT_TRUE(edit->AddMapping("Caption", "Title", "FileName", "lt(Caption, 5)"));
  // No object is named Later yet, but the mapping is accepted, because its target is looked up
  // when mappings are applied.
  EXPECT_TRUE(edit->AddMapping("Size", "Later", "ScaleY", ""));
  templ->Prepare();
  EXPECT_DOUBLE_EQ(Parm(logo, "ScaleX").AsDouble(), 36);
  EXPECT_EQ(Parm(title, "IconFileName").AsString(), "Hello World");
  EXPECT_EQ(Parm(title, "FileName").AsString(), "Hello");
  // No Prepare follows: the change of the parameter itself triggers its mappings.
  SetParm(templ, "Size", Value(1.0));  // applied at once
  EXPECT_DOUBLE_EQ(Parm(logo, "ScaleX").AsDouble(), 9);
  SetParm(templ, "Shown", Value(false));
  EXPECT_FALSE(Parm(logo, "Visible").AsBool());
  // A target that appears later is found on the next frame.
  auto later = New("Plane");
  SetParm(later, "Name", Value("Later"));
  templ->Prepare();
  // Size was set to 1 above, so the late target gets the current value and not the 10 it had when
  // the mapping was added.
  EXPECT_DOUBLE_EQ(Parm(later, "ScaleY").AsDouble(), 1);

  EXPECT_EQ(edit->GetMappingCount(), 5);
  std::string p, o, q, e;
  // Indexes follow the order of adding, so 3 is the fourth mapping, and 5 is just past the end.
  EXPECT_TRUE(edit->GetMappingValues(3, p, o, q, e));
  EXPECT_EQ(e, "lt(Caption, 5)");
  EXPECT_FALSE(edit->GetMappingValues(5, p, o, q, e));
  EXPECT_FALSE(edit->DeleteMapping(5));
  // Removes both Caption mappings, at 1 and 3, which leaves three. A second call finds none and
  // returns false.
  EXPECT_TRUE(edit->DeleteParameterMappings("Caption"));
  EXPECT_FALSE(edit->DeleteParameterMappings("Caption"));
  EXPECT_EQ(edit->GetMappingCount(), 3);
  EXPECT_TRUE(edit->DeleteMapping(0));
  EXPECT_EQ(edit->GetMappingCount(), 2);
}

TEST_F(TemplateTest, CaseComparesANumberInItsTextForm) {
  // The source is a number but the target is a text, so the string functions apply. Size 10.0 must
  // read as 10, without decimals, to match the first key.
  templ->AddMapping("Size", "Title", "IconFileName", "case(10, ten, 2.5, two and a half)");
  templ->Prepare();
  EXPECT_EQ(Parm(title, "IconFileName").AsString(), "ten");
  SetParm(templ, "Size", Value(2.5));
  EXPECT_EQ(Parm(title, "IconFileName").AsString(), "two and a half");
  // Size does not change after this, so only the pass in Prepare can replace the text written by
  // hand.
  SetParm(title, "IconFileName", Value("kept"));
  templ->Prepare();
  EXPECT_EQ(Parm(title, "IconFileName").AsString(), "two and a half");
}

TEST_F(TemplateTest, AMappingOfAParameterTheTemplateLacksIsRefusedAndTouchesNothingShared) {
  // Taken as a baseline, because the shared empty parameter may already have observers. A mapping
  // that attached itself to it would raise the count.
  const int32_t sharedObservers = Parameter::Empty().GetObserverCount();
  EXPECT_FALSE(templ->AddMapping("Nothing", "Title", "IconFileName", ""));
  EXPECT_FALSE(templ->AddMapping("", "Title", "IconFileName", ""));
  EXPECT_EQ(templ->GetMappingCount(), 0);
  EXPECT_EQ(Parameter::Empty().GetObserverCount(), sharedObservers);
  SetParm(title, "IconFileName", Value("kept"));
  templ->Prepare();
  EXPECT_EQ(Parm(title, "IconFileName").AsString(), "kept");

  // A stored mapping of such a name stays, inert, so the document is written back as read, and
  // the mappings after it are read too.
  ArchiveItem item("rezObject");
  ArchiveItem list("rezMappingList");
  // The unknown name comes first, so a reader that stopped at it would miss the Size mapping.
  for (const char* parm : {"Nothing", "Size"}) {
    ArchiveItem entry("rezMapping");
    entry.SetAttribute("parmName", Value(parm));
    entry.SetAttribute("mapObjectName", Value("Logo"));
    entry.SetAttribute("mapParmName", Value("ScaleX"));
    entry.SetAttribute("mapExpression", Value(""));
    list.AddChild(entry);
  }
  item.AddChild(list);
  // Unlike AddMapping, reading keeps the mapping with the unknown name, hence the count of 2, yet
  // it still adds no observer to the shared parameter.
  templ->Serialize(item, adRead);
  EXPECT_EQ(templ->GetMappingCount(), 2);
  EXPECT_EQ(Parameter::Empty().GetObserverCount(), sharedObservers);
  templ->Prepare();
  // The inert mapping aims at the same ScaleX, but only the Size mapping writes to it.
  EXPECT_DOUBLE_EQ(Parm(logo, "ScaleX").AsDouble(), 10);
  ArchiveItem written;
  templ->Serialize(written, adWrite);
  ArchiveItem writtenList = written.FindChild("rezMappingList");
  ASSERT_EQ(writtenList.GetChildCount(), 2);
  // The inert mapping is written back in its old place, ahead of Size.
  EXPECT_EQ(writtenList.GetChild(0).GetAttribute("parmName").AsString(), "Nothing");
}

TEST_F(TemplateTest, MappingsRoundTripThroughTheArchive) {
  templ->AddMapping("Size", "Logo", "ScaleX", "Size / 4");
  templ->AddMapping("Caption", "Title", "IconFileName", "rp(Caption, o, Other.Text)");
  ArchiveItem item;
  templ->Serialize(item, adWrite);
  ArchiveItem list = item.FindChild("rezMappingList");
  ASSERT_EQ(list.GetChildCount(), 2);
  EXPECT_EQ(list.GetChild(1).GetAttribute("mapExpression").AsString(), "rp(Caption, o, Other.Text)");
  auto copy = std::dynamic_pointer_cast<Template>(New("Template"));
  // The parameters are added before the read, so both stored mappings name something the copy has.
  copy->AddDynamicParameter("Size", Value(10.0), "", "", 0);
  copy->AddDynamicParameter("Caption", Value(""), "", "", 0);
  copy->Serialize(item, adRead);
  ASSERT_EQ(copy->GetMappingCount(), 2);
  std::string p, o, q, e;
  copy->GetMappingValues(0, p, o, q, e);
  // Joining the four values checks them all, and their order, in one comparison.
  EXPECT_EQ(p + "|" + o + "|" + q + "|" + e, "Size|Logo|ScaleX|Size / 4");
  copy->Prepare();
  // The mapping that was read back also works: 10 / 4 = 2.5 reaches the logo by its name.
  EXPECT_DOUBLE_EQ(Parm(logo, "ScaleX").AsDouble(), 2.5);
  ArchiveItem plain;
  auto empty = New("Template");
  empty->Serialize(plain, adWrite);
  EXPECT_EQ(plain.FindChild("rezMappingList").GetName(), "");
}

}  // namespace
}  // namespace REZEngine
