// The scene background: its kinds, replacing it (type, opacity carried over, place among the
// root layers, one notification), fit mode, mark-in, visibility and the luma keyer's objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/Connection.h"

namespace {

using namespace REZAdapter;

// Replaces, changes and removes the background of a new scene and checks the objects, layer order
// and notifications that result. Background types read as 0 for none, 1 for a colour, 2 for a
// gradient, 3 for a still picture and 4 for other media. A colour is a single plane, whereas media
// and gradients are a layer whose FillImage names a separate picture provider; fit mode and
// mark-in are kept on that provider. Tests that count notifications enable them and clear the
// queue first, so that setup work is not counted.
class BackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    instance = CreateREZInstance();
    // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on with an
    // instance that did not initialise or with the null pointers below.
    ASSERT_TRUE(instance->Initialize("instanceInternal", 0));
    edit = instance->GetSceneEdit();
    background = instance->GetSceneBackground();
    create = instance->GetEasyCreation();
    transactions = instance->GetTransactionManager();
    ASSERT_TRUE(edit->CreateNewScene());
    scene = edit->GetSceneObjectID();
  }
  std::vector<Notification> Notifications() {
    std::vector<Notification> all;
    for (int32_t i = 0; i < transactions->GetNotificationCount(); ++i) all.push_back(transactions->GetNotification(i));
    return all;
  }
  // Objects flagged as background (ids are reused, so the old ones are counted, not looked up).
  int32_t BackgroundCount() {
    // The number shows what kind of background is present: 1 for a colour plane, 2 for a layer
    // with its picture provider. A higher count would mean that a replacement left old objects
    // behind.
    int32_t count = 0;
    for (int32_t i = 0; i < edit->GetObjectCount(""); ++i) {
      if (instance->HasParmString(edit->GetObject("", i), "Flags", "fBackground")) ++count;
    }
    return count;
  }
  // Index 0 is the bottom layer, and higher indexes lie above it.
  int32_t RootLayer(int32_t index) { return edit->GetObjectByID(scene)->GetChild(REZEngine::ctSceneToRoot, index); }

  std::shared_ptr<IIMGInstance> instance;
  std::shared_ptr<IIMGSceneEdit> edit;
  std::shared_ptr<IIMGSceneBackground> background;
  std::shared_ptr<IIMGEasyCreation> create;
  std::shared_ptr<IIMGTransactionManager> transactions;
  int32_t scene = -1;
};

TEST_F(BackgroundTest, AColourBackgroundAndItsOneNotification) {
  // With no background the opacity reads as -1, which keeps "none" apart from a fully opaque
  // background, whose opacity reads as 1.
  EXPECT_EQ(background->GetBackgroundType(), 0);
  EXPECT_EQ(background->GetOpacity(), -1.0);
  EXPECT_FALSE(background->IsVisible());
  // Made while notifications are still off, and the queue is cleared as well, so whatever is
  // queued afterwards comes from the replacement alone.
  const int32_t layer = create->CreateShapeLayer(3, -1, -1, -1, 0, 0, 1, 1);
  transactions->SetNotificationsEnabled(1);
  transactions->ClearNotifications();
  const int32_t plane = background->ReplaceWithColor(0.1, 0.2, 0.3, 0.5);
  ASSERT_NE(plane, -1);
  const std::vector<Notification> queued = Notifications();
  // Replacing touches several objects and values, yet listeners must get just one message,
  // carrying the id of the new plane.
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].type, ntBackgroundChanged);
  EXPECT_EQ(queued[0].objectID1, plane);
  EXPECT_EQ(queued[0].objectID2, 0);
  EXPECT_STREQ(queued[0].parameter, "color");
  // The replacement must leave notifications switched on exactly as it found them, or later
  // changes would go unreported.
  EXPECT_EQ(transactions->AreNotificationsEnabled(), 1);

  EXPECT_EQ(background->GetBackgroundType(), 1);
  EXPECT_EQ(background->GetBackgroundGeometryID(), plane);
  EXPECT_EQ(background->GetBackgroundImageID(), -1);
  double r = 0, g = 0, b = 0, a = 0;
  ASSERT_TRUE(background->GetBackgroundColor(&r, &g, &b, &a));
  EXPECT_DOUBLE_EQ(r, 0.1);
  EXPECT_DOUBLE_EQ(g, 0.2);
  EXPECT_DOUBLE_EQ(b, 0.3);
  EXPECT_DOUBLE_EQ(a, 0.5);
  EXPECT_DOUBLE_EQ(background->GetOpacity(), 0.5);
  EXPECT_TRUE(edit->GetObjectByID(plane)->IsBackground());
  // Under every other layer.
  EXPECT_EQ(RootLayer(0), plane);
  EXPECT_EQ(RootLayer(1), layer);
  EXPECT_TRUE(background->IsVisible());
  EXPECT_TRUE(background->SetVisible(false));
  EXPECT_FALSE(background->IsVisible());
}

TEST_F(BackgroundTest, AnOpaqueNewBackgroundTakesOverTheOldOpacity) {
  // Without an old background an opaque colour stores "no opacity", which reads as 1.
  const int32_t first = background->ReplaceWithColor(1, 0, 0, 1);
  EXPECT_EQ(instance->GetParmDouble(first, "ObjectColorAlpha"), -1.0);
  EXPECT_EQ(background->GetOpacity(), 1.0);

  background->SetOpacity(0.4);
  // Media comes with no opacity of its own, so it takes over the 0.4 set on the colour it
  // replaces.
  const int32_t media = background->ReplaceWithMedia("/pictures/Sunset.PNG", 0);
  ASSERT_NE(media, -1);
  EXPECT_EQ(BackgroundCount(), 2);
  EXPECT_DOUBLE_EQ(background->GetOpacity(), 0.4);
  EXPECT_EQ(background->GetBackgroundType(), 3);
  EXPECT_EQ(background->GetBackgroundGeometryID(), media);
  const int32_t provider = instance->GetParmLong(media, "FillImage");
  EXPECT_EQ(background->GetBackgroundImageID(), provider);
  EXPECT_TRUE(edit->GetObjectByID(provider)->IsBackground());

  // An alpha of 1 is read as "not chosen" and gives way to the old 0.4, whereas the 0.8 further
  // down is kept because it is not opaque. Opacity thus survives a change of background unless the
  // new colour brings its own.
  const int32_t opaque = background->ReplaceWithColor(0, 0, 1, 1);
  EXPECT_EQ(BackgroundCount(), 1);
  EXPECT_EQ(background->GetBackgroundGeometryID(), opaque);
  EXPECT_DOUBLE_EQ(background->GetOpacity(), 0.4);
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(opaque, "ObjectColorAlpha"), 0.4);
  // A colour that is not opaque keeps its own.
  background->ReplaceWithColor(0, 0, 1, 0.8);
  EXPECT_DOUBLE_EQ(background->GetOpacity(), 0.8);

  // The gradient inherits 0.8 from the colour just before it, and not the earlier 0.4.
  const int32_t gradient = background->ReplaceWithGradient();
  EXPECT_EQ(background->GetBackgroundType(), 2);
  EXPECT_DOUBLE_EQ(background->GetOpacity(), 0.8);
  EXPECT_EQ(instance->GetParmLong(gradient, "FillImage"), background->GetBackgroundImageID());
  EXPECT_EQ(BackgroundCount(), 2);
  EXPECT_EQ(background->GetBackgroundGeometryID(), gradient);
  // The -1 is a marker: a failed read must leave the output untouched. The null pointers show that
  // a caller may leave out components it does not want.
  double r = -1;
  EXPECT_FALSE(background->GetBackgroundColor(&r, nullptr, nullptr, nullptr));  // no colour plane left
  EXPECT_EQ(r, -1);
}

TEST_F(BackgroundTest, TheKindOfAMediaBackgroundFollowsTheFileEnding) {
  struct Case {
    const char* file;
    int32_t type;
  };
  // Upper and lower case do not matter. Endings outside the still-picture group give type 4, and
  // so do "jpeg" and a name without an ending.
  const Case cases[] = {{"a.PNG", 3}, {"b.jpg", 3}, {"c.tga", 3}, {"d.Bmp", 3}, {"e.psd", 3},
                        {"f.mov", 4}, {"g.jpeg", 4}, {"h.mp4", 4}, {"x", 4}};
  for (const Case& c : cases) {
    background->ReplaceWithMedia(c.file, 0);
    EXPECT_EQ(background->GetBackgroundType(), c.type) << c.file;
  }
  // After nine replacements there is still one layer and one provider, so each change removed both
  // objects of the one before.
  EXPECT_EQ(edit->GetObjectCount("MediaLayer"), 1);
  EXPECT_EQ(edit->GetObjectCount("ImageExplicit"), 1);
}

TEST_F(BackgroundTest, TheNewBackgroundGoesFirstOrSecondBehindAnOverlayBackground) {
  const int32_t overlay = create->CreateShapeLayer(3, -1, -1, -1, 0, 0, 1, 1);
  const int32_t text = create->CreateShapeLayer(0, -1, -1, -1, 0, 0, 1, 1);
  // The flag turns an ordinary layer into an overlay background. It keeps index 0, and the new
  // background goes in at index 1, below the text.
  instance->SetParmBitValue(overlay, "Flags", "fOverlayBackground", true, false);
  const int32_t media = background->ReplaceWithMedia("clip.mov", 1.5);
  EXPECT_EQ(RootLayer(0), overlay);
  EXPECT_EQ(RootLayer(1), media);
  EXPECT_EQ(RootLayer(2), text);
  // Replacing once more lands in the same place: the media layer is gone, and the text stays at
  // index 2.
  const int32_t plane = background->ReplaceWithColor(0, 0, 0, 1);
  EXPECT_EQ(RootLayer(1), plane);
  EXPECT_EQ(RootLayer(2), text);
}

TEST_F(BackgroundTest, FitModeAndMarkInBelongToTheProvider) {
  background->ReplaceWithColor(0, 0, 0, 1);
  EXPECT_FALSE(background->CanSetFitMode());
  transactions->SetNotificationsEnabled(1);
  transactions->ClearNotifications();
  // A colour has no provider to hold the value, so the call changes nothing and must not announce
  // a change either.
  background->SetFitMode(1);
  EXPECT_EQ(background->GetFitMode(), 0);
  EXPECT_EQ(transactions->GetNotificationCount(), 0);
  EXPECT_EQ(background->GetBackgroundVideoMarkIn(), 0.0);

  background->ReplaceWithMedia("clip.mov", 1.5);
  const int32_t provider = background->GetBackgroundImageID();
  EXPECT_TRUE(background->CanSetFitMode());
  EXPECT_DOUBLE_EQ(background->GetBackgroundVideoMarkIn(), 1.5);
  background->SetBackgroundVideoMarkIn(3.0);
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(provider, "MarkIn"), 3.0);
  // Cleared again because the media replacement queues a message of its own. The two messages
  // counted below are then the two fit changes, and index 1 is the second of them.
  transactions->ClearNotifications();
  background->SetFitMode(1);
  EXPECT_EQ(background->GetFitMode(), 1);
  EXPECT_STREQ(instance->GetParmString(provider, "FitMode"), "fitFillKeepAspect");
  EXPECT_TRUE(edit->HaveResourceValuesChanged());
  background->SetFitMode(0);
  EXPECT_EQ(background->GetFitMode(), 0);
  ASSERT_EQ(transactions->GetNotificationCount(), 2);
  EXPECT_STREQ(transactions->GetNotification(1).parameter, "fit");
}

TEST_F(BackgroundTest, RemovingNothingStillTellsAndRemovingTakesEveryBackgroundObject) {
  const int32_t layer = create->CreateShapeLayer(3, -1, -1, -1, 0, 0, 1, 1);
  // Counted with the ordinary layer present. Both removals must return to this number, which shows
  // that they take the background's objects and nothing else.
  const int32_t count = edit->GetObjectCount("");
  transactions->SetNotificationsEnabled(1);
  background->RemoveBackground();
  EXPECT_EQ(edit->GetObjectCount(""), count);
  ASSERT_EQ(transactions->GetNotificationCount(), 1);
  EXPECT_STREQ(transactions->GetNotification(0).parameter, "remove");
  // The id is -1 because there was no background object to name.
  EXPECT_EQ(transactions->GetNotification(0).objectID1, -1);

  background->ReplaceWithMedia("clip.mov", 0);
  background->RemoveBackground();
  EXPECT_EQ(edit->GetObjectCount(""), count);
  EXPECT_EQ(background->GetBackgroundType(), 0);
  EXPECT_TRUE(edit->IsValidObjectID(layer));
}

TEST_F(BackgroundTest, TheLumaKeyerLeavesItsHiddenPictureAndAColourDropsIt) {
  // Without a background there is nothing to key, so adding is refused; a colour is refused as
  // well at the end of the test.
  EXPECT_FALSE(background->CanAddLumaKeyer());
  background->ReplaceWithMedia("clip.mov", 0);
  ASSERT_TRUE(background->CanAddLumaKeyer());
  transactions->SetNotificationsEnabled(1);
  transactions->ClearNotifications();
  background->AddLumaKeyer();
  // No keyer class is registered: only the hidden key picture is made.
  EXPECT_FALSE(background->HasLumaKeyer());
  const int32_t hidden = edit->GetObjectByName("SpecialHidden");
  ASSERT_NE(hidden, -1);
  EXPECT_STREQ(instance->GetParmString(hidden, "ImageName"), "?{TarnwickContent}MotionTitles\\-Objects\\01 - Shapes.png");
  EXPECT_TRUE(edit->GetObjectByID(hidden)->IsBackground());
  // Index 1 among the scene's images puts the hidden picture behind the one already connected.
  EXPECT_EQ(edit->GetConnectionIndex(REZEngine::ctSceneToImage, scene, hidden), 1);
  // Read from the end of the queue, so the check does not depend on how many messages came before.
  const Notification last = transactions->GetNotification(transactions->GetNotificationCount() - 1);
  EXPECT_STREQ(last.parameter, "addlumakeyer");
  EXPECT_EQ(last.objectID1, 0);
  // The media provider stays the background's picture.
  EXPECT_EQ(background->GetBackgroundType(), 4);

  // Deleting clears the hidden picture even though no keyer object was ever made.
  background->DeleteLumaKeyer();
  EXPECT_EQ(edit->GetObjectByName("SpecialHidden"), -1);
  // Added a second time to show that replacing the background with a colour also removes the
  // hidden picture, without a call to delete it.
  background->AddLumaKeyer();
  ASSERT_NE(edit->GetObjectByName("SpecialHidden"), -1);
  background->ReplaceWithColor(0, 0, 0, 1);
  EXPECT_EQ(edit->GetObjectByName("SpecialHidden"), -1);
  EXPECT_FALSE(background->CanAddLumaKeyer());
}

TEST_F(BackgroundTest, TheBackgroundPictureIsTheOneItsLayerShowsWhateverTheIds) {
  // A freed low id goes to the hidden key picture, below the media's provider.
  const int32_t early = create->CreateShapeLayer(3, -1, -1, -1, 0, 0, 1, 1);
  const int32_t layer = background->ReplaceWithMedia("clip.mov", 1.5);
  ASSERT_NE(layer, -1);
  const int32_t provider = instance->GetParmLong(layer, "FillImage");
  ASSERT_GT(provider, early);
  edit->DestroyObject(early, true, false, false, false);
  background->AddLumaKeyer();
  const int32_t hidden = edit->GetObjectByName("SpecialHidden");
  ASSERT_NE(hidden, -1);
  // Guards the premise: if the hidden picture did not have the lower id, the checks below would
  // pass even for a search that takes the first background picture it meets.
  ASSERT_LT(hidden, provider);

  EXPECT_EQ(background->GetBackgroundImageID(), provider);
  EXPECT_EQ(background->GetBackgroundType(), 4);  // the video, not the hidden picture
  EXPECT_DOUBLE_EQ(background->GetBackgroundVideoMarkIn(), 1.5);
  background->SetBackgroundVideoMarkIn(2.0);
  background->SetFitMode(1);
  // Both values must arrive at the provider that the layer shows; the hidden picture must not
  // receive the fit mode, although it carries the background flag too.
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(provider, "MarkIn"), 2.0);
  EXPECT_STREQ(instance->GetParmString(provider, "FitMode"), "fitFillKeepAspect");
  EXPECT_STRNE(instance->GetParmString(hidden, "FitMode"), "fitFillKeepAspect");
  EXPECT_EQ(background->GetFitMode(), 1);

  // A colour background has no picture, even with a stray key picture left in the scene.
  background->ReplaceWithColor(0, 0, 0, 1);
  // The stray picture has the same name and flag as a real key picture. It must still be ignored,
  // because the background's picture is found through its layer, and a colour plane shows none.
  const int32_t stray = edit->CreateObject("ImageExplicit", -1, -1, false);
  instance->SetParmString(stray, "Name", "SpecialHidden");
  instance->SetParmBitValue(stray, "Flags", "fBackground", true, false);
  EXPECT_EQ(background->GetBackgroundImageID(), -1);
  EXPECT_EQ(background->GetBackgroundType(), 1);
}

}  // namespace
