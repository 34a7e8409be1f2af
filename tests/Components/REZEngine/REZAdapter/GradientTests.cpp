// The gradient editor of the object wrapper: parameter scaling, type names and the stop lists'
// text round trip.
#include <gtest/gtest.h>

#include <string>

#include "Components/REZEngine/REZAdapter/CIMGInstance.h"

namespace {

using namespace REZAdapter;

// The gradient editor keeps its data in the provider's parameters, with the stop lists as text.
// The tests write through one side and read through the other, which checks the conversion in both
// directions.
class GradientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    instance = CreateREZInstance();
    ASSERT_TRUE(instance->Initialize("instanceInternal", 0));
    edit = instance->GetSceneEdit();
    ASSERT_TRUE(edit->CreateNewScene());
    // The provider is created with -1 as its parent; the editor works on it without a connection
    // to the scene.
    provider = edit->CreateObject("ImageGradient", -1, -1, false);
    ASSERT_NE(provider, -1);
    object = edit->GetObjectByID(provider);
    gradient = object->GetGradient();
  }
  std::string Colors() { return instance->GetParmString(provider, "ColorComponents"); }
  std::string Alphas() { return instance->GetParmString(provider, "AlphaComponents"); }
  void SetColors(const char* text) { instance->SetParmString(provider, "ColorComponents", text); }

  std::shared_ptr<IIMGInstance> instance;
  std::shared_ptr<IIMGSceneEdit> edit;
  int32_t provider = -1;
  std::shared_ptr<IIMGObject> object;
  std::shared_ptr<IIMGGradient> gradient;
};

TEST_F(GradientTest, TypesAndPercentParameters) {
  EXPECT_EQ(gradient->GetGradientType(), 0);
  const char* names[] = {"typeLinear", "typeCircle", "typeClock", "typeSpiral", "typeParabola"};
  // The type number is the index into this list of names, so the order of the names is part of
  // what is tested.
  for (int32_t type = 0; type < 5; ++type) {
    gradient->SetGradientType(type);
    EXPECT_STREQ(instance->GetParmString(provider, "GradientType"), names[type]);
    EXPECT_EQ(gradient->GetGradientType(), type);
  }
  // A number outside the list writes an empty name, and that reads back as 0, the same as
  // typeLinear.
  gradient->SetGradientType(7);
  EXPECT_STREQ(instance->GetParmString(provider, "GradientType"), "");
  EXPECT_EQ(gradient->GetGradientType(), 0);

  // The editor counts opacity and offsets from 0 to 1, while the parameters hold percent: 0.5 is
  // stored as 50. Angle and turns pass through unchanged.
  gradient->SetOpacity(0.5);
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(provider, "Opacity"), 50.0);
  EXPECT_DOUBLE_EQ(gradient->GetOpacity(), 0.5);
  gradient->SetOffsetX(0.25);
  gradient->SetOffsetY(0.75);
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(provider, "OffsetX"), 25.0);
  EXPECT_DOUBLE_EQ(gradient->GetOffsetY(), 0.75);
  gradient->SetAngle(90);
  gradient->SetTurns(2.5);
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(provider, "Angle"), 90.0);
  EXPECT_DOUBLE_EQ(gradient->GetTurns(), 2.5);
}

TEST_F(GradientTest, TheDefaultStopsReadAndAnyWriteRewritesThemInShortForm) {
  // An alpha stop takes two numbers, position and alpha, and a colour stop four, position, red,
  // green and blue. This text therefore holds two alpha stops, at 0 and at 1.
  ASSERT_EQ(Alphas(), "0.0;1.0;1.0;1.0");
  ASSERT_EQ(gradient->GetAlphaComponentCount(), 2);
  double position = -1, alpha = -1;
  ASSERT_TRUE(gradient->GetAlphaComponent(1, &position, &alpha));
  EXPECT_DOUBLE_EQ(position, 1.0);
  EXPECT_DOUBLE_EQ(alpha, 1.0);
  EXPECT_FALSE(gradient->GetAlphaComponent(2, &position, &alpha));

  ASSERT_EQ(gradient->GetColorComponentCount(), 2);
  double p = 0, r = 0, g = 0, b = 0;
  ASSERT_TRUE(gradient->GetColorComponent(0, &p, &r, &g, &b));
  EXPECT_EQ(p, 0.0);
  EXPECT_EQ(g, 1.0);
  EXPECT_EQ(b, 0.5);
  // An index equal to the count is outside, and leaves the outputs alone.
  p = 42;
  EXPECT_FALSE(gradient->GetColorComponent(2, &p, &r, &g, &b));
  EXPECT_FALSE(gradient->GetColorComponent(-1, &p, &r, &g, &b));
  EXPECT_EQ(p, 42);

  // Adding a stop at an existing position changes nothing but the text's form.
  gradient->AddColorComponent(0.00005, 9, 9, 9);
  // The new stop at 0.00005 is within 0.0001 of the one at 0, so its colour is dropped. The list
  // is still written back, which turns 0.0 into 0.
  EXPECT_EQ(Colors(), "0;0;1;0.5;1;1;0;0.5");
  gradient->AddAlphaComponent(0.5, 0.25);
  EXPECT_EQ(Alphas(), "0;1;0.5;0.25;1;1");
}

TEST_F(GradientTest, StopListTextsReadNormalisedAndWriteBackSorted) {
  struct Case {
    const char* text;
    int32_t count;
    const char* written;  // after adding a stop at 0.5 (red)
  };
  // Empty pieces are skipped and a piece that is not a number counts as 0. In the fifth case six
  // numbers make one stop of four, and the two left over are dropped; in the fourth the stop at
  // 0.00009 is too close to the one at 0.
  const Case cases[] = {
      {"1.0;1.0;0.0;0.0;0.0;0.0;0.0;1.0", 2, "0;0;0;1;0.5;1;0;0;1;1;0;0"},        // sorted on reading
      {"0;0;0;1;;1;1;0;0", 2, "0;0;0;1;0.5;1;0;0;1;1;0;0"},                       // an empty piece
      {";0;0;0;1;;;1;1;0;0;", 2, "0;0;0;1;0.5;1;0;0;1;1;0;0"},                    // several
      {"0;0;0;1;0.00009;1;1;1", 1, "0;0;0;1;0.5;1;0;0"},                          // too close
      {"0;0;0;1;1;1", 1, "0;0;0;1;0.5;1;0;0"},                                    // incomplete group
      {"0.3333333333;0.1;0.2;0.3", 1, "0.333333;0.1;0.2;0.3;0.5;1;0;0"},          // six digits
      {"x;y;z;w", 1, "0;0;0;0;0.5;1;0;0"},                                        // not numbers
      {"", 0, "0.5;1;0;0"},
  };
  for (const Case& c : cases) {
    SetColors(c.text);
    // Counted before the stop is added, so this checks the reading alone, and the text afterwards
    // checks the writing.
    EXPECT_EQ(gradient->GetColorComponentCount(), c.count) << c.text;
    gradient->AddColorComponent(0.5, 1, 0, 0);
    EXPECT_EQ(Colors(), c.written) << c.text;
  }
}

TEST_F(GradientTest, SettingAndRemovingStops) {
  SetColors("0;0;0;0;0.49994;1;1;1;0.50006;2;2;2;1;3;3;3");
  ASSERT_EQ(gradient->GetColorComponentCount(), 4);
  // Both middle stops lie within 0.0001 of 0.5: the lower one goes.
  gradient->RemoveColorComponentAtPosition(0.5);
  // The stops at 0.49994 and 0.50006 are both 0.00006 away, but one call removes just one of them.
  // Colour values above 1 come through without being limited.
  EXPECT_EQ(Colors(), "0;0;0;0;0.50006;2;2;2;1;3;3;3");
  // Nothing near: nothing is written.
  instance->SetParmString(provider, "ColorComponents", "0.0;0;0;0;1.0;3;3;3");
  gradient->RemoveColorComponentAtPosition(0.5);
  // Removing without a match keeps the text as it was, 0.0 included, unlike adding at an occupied
  // position.
  EXPECT_EQ(Colors(), "0.0;0;0;0;1.0;3;3;3");
  // Setting a stop by index replaces its colour and keeps its position, here 1. An index outside
  // the list is ignored, both in setting and in removing.
  gradient->SetColorComponent(1, 0.25, 0.5, 0.75);
  EXPECT_EQ(Colors(), "0;0;0;0;1;0.25;0.5;0.75");
  gradient->SetColorComponent(5, 1, 1, 1);
  EXPECT_EQ(Colors(), "0;0;0;0;1;0.25;0.5;0.75");
  gradient->RemoveColorComponent(0);
  EXPECT_EQ(Colors(), "1;0.25;0.5;0.75");
  gradient->RemoveColorComponent(3);
  EXPECT_EQ(Colors(), "1;0.25;0.5;0.75");
  gradient->ClearColorComponents();
  EXPECT_EQ(Colors(), "");
  EXPECT_EQ(gradient->GetColorComponentCount(), 0);

  gradient->SetAlphaComponent(0, 0.5);
  EXPECT_EQ(Alphas(), "0;0.5;1;1");
  // The position need not match exactly: 1.00001 is within 0.0001 of the stop at 1.
  gradient->RemoveAlphaComponentAtPosition(1.00001);
  EXPECT_EQ(Alphas(), "0;0.5");
  gradient->RemoveAlphaComponent(0);
  EXPECT_EQ(Alphas(), "");
  gradient->AddAlphaComponent(0.2, 0.1);
  gradient->ClearAlphaComponents();
  EXPECT_EQ(gradient->GetAlphaComponentCount(), 0);
}

TEST_F(GradientTest, AWrapperWhoseObjectIsGoneChangesNothing) {
  ASSERT_TRUE(edit->DestroyObject(provider, true, false, false, false));
  // Made after the first provider is destroyed. If the old wrapper took hold of a newer object,
  // its writes would show up here.
  const int32_t other = edit->CreateObject("ImageGradient", -1, -1, false);
  gradient->AddColorComponent(0.5, 1, 1, 1);
  gradient->SetOpacity(0.1);
  EXPECT_EQ(gradient->GetColorComponentCount(), 0);
  EXPECT_STREQ(instance->GetParmString(other, "ColorComponents"), "0.0;0.0;1.0;0.5;1.0;1.0;0.0;0.5");
  // An opacity of 0.1 would have been stored as 10 percent, so this value is the trace such a
  // stray write would leave.
  EXPECT_NE(instance->GetParmDouble(other, "Opacity"), 10.0);
}

}  // namespace
