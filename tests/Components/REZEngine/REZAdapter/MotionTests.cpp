// Motions put on a layer: their timing against the layer's span and the motions it keeps,
// rejection, replacement, deletion, retiming and the names taken from motion files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/Connection.h"

namespace {

using namespace REZAdapter;

// A motion archive as the content would hold it: a root object flagged with its kind, spanning
// the motion's own length, with a fading keyframer and (optionally) a filter below it.
std::string MotionArchive(const char* kind, double length, bool withFilter = false) {
  // The archive is written by an instance of its own, so the ids, object counts and notifications
  // of the instance under test stay untouched. Only the returned string outlives this function.
  std::shared_ptr<IIMGInstance> author = CreateREZInstance();
  author->Initialize("instanceInternal", 0);
  std::shared_ptr<IIMGSceneEdit> edit = author->GetSceneEdit();
  edit->CreateNewScene();
  edit->SetDuration(0, 10);
  const int32_t root = edit->CreateObject("NullObject", edit->GetSceneObjectID(), -1, false);
  author->SetParmString(root, "Flags", kind);
  edit->GetObjectByID(root)->SetObjectTime(0, length);
  // The keyframer is made free-standing and then hung below the root as a behaviour. That
  // connection is what takes it into the archive, because the call at the end names only the root.
  const int32_t fade = edit->CreateObject("Keyframer", -1, -1, false);
  edit->ConnectObjects(REZEngine::ctObjectToBehavior, root, fade, -1, false);
  // The keyframer repeats the root's kind and span. It is the object left on the layer once the
  // motion has been added, whereas the root is gone by then.
  author->SetParmString(fade, "Flags", kind);
  author->SetParmString(fade, "ModifyParameters", ";ObjectColorAlpha");
  edit->GetObjectByID(fade)->SetObjectTime(0, length);
  // The filter gets neither a flag nor a span. It shows whether children other than behaviours
  // also move over to the layer.
  if (withFilter) {
    const int32_t filter = edit->CreateObject("Filter", -1, -1, false);
    edit->ConnectObjects(REZEngine::ctObjectToFilter, root, filter, -1, false);
  }
  return edit->WriteObjectToString(root, 0, false);
}

// Gives each test its own instance with a fresh 10 s scene. A failed ASSERT in SetUp makes
// GoogleTest skip the test body, so the tests use the scene id without checking it again.
class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    instance = CreateREZInstance();
    ASSERT_TRUE(instance->Initialize("instanceInternal", 0));
    edit = instance->GetSceneEdit();
    transactions = instance->GetTransactionManager();
    ASSERT_TRUE(edit->CreateNewScene());
    edit->SetDuration(0, 10);
    scene = edit->GetSceneObjectID();
    edit->GetObjectByID(scene)->SetObjectTime(0, 10);
  }
  // Puts an object directly below the scene and gives it its span in scene seconds. That span is
  // what motions are timed against, so it has to be set before a motion is added.
  int32_t Layer(double start, double end, const char* className = "ShapeLayer") {
    const int32_t layer = edit->CreateObject(className, scene, -1, false);
    edit->GetObjectByID(layer)->SetObjectTime(start, end);
    return layer;
  }
  // The behaviours now hanging below the layer, as (start, end) spans.
  std::vector<std::pair<double, double>> Behaviours(int32_t layer) {
    std::vector<std::pair<double, double>> spans;
    std::shared_ptr<IIMGObject> object = edit->GetObjectByID(layer);
    // Children come back in connection order, so a motion added later stands later in the list
    // even when it plays earlier. The timing cases rely on this.
    for (int32_t i = 0; i < object->GetChildCount(REZEngine::ctObjectToBehavior); ++i) {
      std::shared_ptr<IIMGObject> b = edit->GetObjectByID(object->GetChild(REZEngine::ctObjectToBehavior, i));
      spans.emplace_back(b->GetObjectTimeStart(), b->GetObjectTimeEnd());
    }
    return spans;
  }
  // Reads 0 for a motion that has been deleted, so a zero here means no motion of that kind.
  double Dur(int32_t layer, const char* name) { return instance->GetParmDouble(layer, name); }
  bool Has(int32_t layer, const char* flag) { return instance->HasParmString(layer, "Flags", flag); }

  std::shared_ptr<IIMGInstance> instance;
  std::shared_ptr<IIMGSceneEdit> edit;
  std::shared_ptr<IIMGTransactionManager> transactions;
  int32_t scene = -1;
};

// Runs each case on a layer of its own. A 2 s enter alone on the 4 s layer is cut to 4 / 3 s and
// plays from 2 to 3.333. After a 1 s enter, 3 s are left; a 2 s exit gets half of them, 1.5 s, and
// plays from 4.5 to the layer's end at 6.
TEST_F(MotionTest, TheTimingOfEnterExitAndEmphasisMotions) {
  struct Step {
    const char* kind;
    double length;
  };
  // The order of the steps decides the numbers. With the exit first, it keeps its 1 s from 5 to 6,
  // the 1.8 s enter is cut to half of the remaining 3 s, and the exit's span is listed first.
  struct Case {
    const char* what;
    std::vector<Step> steps;
    double enter, exit, emphasis;                    // the layer's durations afterwards (-1: none)
    std::vector<std::pair<double, double>> spans;   // its behaviours, in order
  };
  // A layer of 4 s (2 to 6) in a 10 s scene.
  const Case cases[] = {
      {"enter alone is limited to a third", {{"fMotionEnter", 2}}, 4.0 / 3, -1, -1, {{2, 2 + 4.0 / 3}}},
      {"a short enter keeps its length", {{"fMotionEnter", 1}}, 1, -1, -1, {{2, 3}}},
      {"exit after enter shares what is left",
       {{"fMotionEnter", 1}, {"fMotionExit", 2}}, 1, 1.5, -1, {{2, 3}, {4.5, 6}}},
      {"enter after exit shares what is left",
       {{"fMotionExit", 1}, {"fMotionEnter", 1.8}}, 1.5, 1, -1, {{5, 6}, {2, 3.5}}},
      {"a second enter replaces the first and keeps its duration",
       {{"fMotionEnter", 1}, {"fMotionEnter", 2}}, 1, -1, -1, {{2, 3}}},
      {"emphasis spans the layer", {{"fMotionEmphasis", 1}}, -1, -1, 4, {{2, 6}}},
  };
  // The layers of earlier cases stay in the scene, so the check for leftover motion roots at the
  // end of each pass covers them too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t layer = Layer(2, 6);
    for (const Step& step : c.steps) {
      // The temporary archive string lives until the end of the full expression, so the pointer
      // from c_str() stays valid for the whole call.
      ASSERT_TRUE(edit->AddMotionString(layer, MotionArchive(step.kind, step.length).c_str(), "Fade"));
    }
    // A negative enter also expects the flag to be off. A negative exit or emphasis skips its
    // duration check, but an unexpected behaviour would still show in the span count below.
    if (c.enter >= 0) {
      EXPECT_NEAR(Dur(layer, "EnterMotionDur"), c.enter, 1e-9);
      EXPECT_TRUE(Has(layer, "fHasMotionEnter"));
      EXPECT_STREQ(edit->GetEnterMotionName(layer, 0), "Fade");
    } else {
      EXPECT_FALSE(Has(layer, "fHasMotionEnter"));
    }
    if (c.exit >= 0) {
      EXPECT_NEAR(Dur(layer, "ExitMotionDur"), c.exit, 1e-9);
    }
    if (c.emphasis >= 0) {
      EXPECT_NEAR(Dur(layer, "EmphasisMotionDur"), c.emphasis, 1e-9);
    }
    const auto spans = Behaviours(layer);
    // This must be an ASSERT: the loop below indexes both lists with the same counter.
    ASSERT_EQ(spans.size(), c.spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
      EXPECT_NEAR(spans[i].first, c.spans[i].first, 1e-4) << i;
      EXPECT_NEAR(spans[i].second, c.spans[i].second, 1e-4) << i;
    }
    EXPECT_EQ(edit->GetObjectCount("NullObject"), 0);  // every motion root is gone
  }
}

// Covers the two things the timing cases leave out: what listeners are told, and what becomes of a
// filter below the motion's root.
TEST_F(MotionTest, AMotionIsAnnouncedWithItsKindAndItsFilterMovesToo) {
  const int32_t layer = Layer(2, 6);
  // Notifications are switched on only after the layer exists, and the queue is emptied, so it
  // holds nothing but what adding the motion causes.
  transactions->SetNotificationsEnabled(1);
  transactions->ClearNotifications();
  ASSERT_TRUE(edit->AddMotionString(layer, MotionArchive("fMotionEnter", 2, true).c_str(), "Slide"));
  // Only the last entry is examined, so other notifications may come before it. With an empty
  // queue the index would be -1, which yields a notification of type ntNone and fails the next
  // check.
  const Notification last = transactions->GetNotification(transactions->GetNotificationCount() - 1);
  EXPECT_EQ(last.type, ntMotionAdded);
  EXPECT_EQ(last.objectID1, layer);
  // The parameter holds the plain kind, without the fMotion prefix that the flag in the archive
  // has.
  EXPECT_STREQ(last.parameter, "Enter");
  EXPECT_EQ(edit->GetObjectByID(layer)->GetChildCount(REZEngine::ctObjectToFilter), 1);
}

// The layer lasts 0.4 s. Enter and exit need a minimum of room and are refused; emphasis has no
// such limit because it takes on the layer's own length.
TEST_F(MotionTest, ALayerWithTooLittleTimeRefusesEnterAndExitButTakesEmphasis) {
  const int32_t layer = Layer(1, 1.4);
  // The count is taken before the first attempt and compared after the refusals and after the dry
  // run, so objects read from an archive and left behind would show.
  const int32_t objects = edit->GetObjectCount("");
  const std::string enter = MotionArchive("fMotionEnter", 1);
  EXPECT_FALSE(edit->CanAddMotionString(layer, enter.c_str()));
  EXPECT_FALSE(edit->AddMotionString(layer, enter.c_str(), "Fade"));
  EXPECT_FALSE(edit->AddMotionString(layer, MotionArchive("fMotionExit", 1).c_str(), "Fade"));
  EXPECT_EQ(edit->GetObjectCount(""), objects);  // the refused motions' objects are gone again
  EXPECT_FALSE(Has(layer, "fHasMotionEnter"));
  const std::string emphasis = MotionArchive("fMotionEmphasis", 1);
  // Asking must not change the scene, whatever the answer. The unchanged count on the next line
  // shows that a positive answer leaves no objects behind either.
  EXPECT_TRUE(edit->CanAddMotionString(layer, emphasis.c_str()));
  EXPECT_EQ(edit->GetObjectCount(""), objects);
  ASSERT_TRUE(edit->AddMotionString(layer, emphasis.c_str(), "Pulse"));
  // The archive's length of 1 s gives way to the layer's: 1.4 - 1 = 0.4 s.
  EXPECT_NEAR(Dur(layer, "EmphasisMotionDur"), 0.4, 1e-9);
  EXPECT_STREQ(edit->GetEmphasisMotionName(layer, 0), "Pulse");
  // Another layer with room accepts an Enter motion.
  EXPECT_TRUE(edit->CanAddMotionString(Layer(0, 5), enter.c_str()));
  // Nothing to put it on.
  EXPECT_FALSE(edit->AddMotionString(-1, enter.c_str(), "Fade"));
  // Text that cannot be read as an archive is refused with false, just like an invalid layer id.
  EXPECT_FALSE(edit->AddMotionString(layer, "<not an archive", "Fade"));
}

// Both layers get the same archive, so a difference in the keyframer's Affects value can only come
// from the class of the layer.
TEST_F(MotionTest, AFadeOnAGroupActsOnItsMembers) {
  const int32_t group = Layer(2, 6, "GroupLayer");
  ASSERT_TRUE(edit->AddMotionString(group, MotionArchive("fMotionEnter", 1).c_str(), "Fade"));
  std::shared_ptr<IIMGObject> object = edit->GetObjectByID(group);
  // Index 0 is the motion's keyframer, since this one motion is all that was put on the group.
  const int32_t fade = object->GetChild(REZEngine::ctObjectToBehavior, 0);
  EXPECT_STREQ(instance->GetParmString(fade, "Affects"), "affDescendents");
  const int32_t plain = Layer(2, 6);
  ASSERT_TRUE(edit->AddMotionString(plain, MotionArchive("fMotionEnter", 1).c_str(), "Fade"));
  EXPECT_STRNE(instance->GetParmString(edit->GetObjectByID(plain)->GetChild(REZEngine::ctObjectToBehavior, 0),
                                       "Affects"),
               "affDescendents");
}

// Kinds are joined with a bar in a single call. The emphasis motion is there to show that a kind
// not named in the call survives.
TEST_F(MotionTest, DeletingTwoKindsAtOnceRemovesBothWithOneNotification) {
  const int32_t layer = Layer(2, 6);
  ASSERT_TRUE(edit->AddMotionString(layer, MotionArchive("fMotionEnter", 1).c_str(), "In"));
  ASSERT_TRUE(edit->AddMotionString(layer, MotionArchive("fMotionExit", 1).c_str(), "Out"));
  ASSERT_TRUE(edit->AddMotionString(layer, MotionArchive("fMotionEmphasis", 1).c_str(), "Pulse"));
  // With three behaviours confirmed here, the single one found later proves that two were removed.
  ASSERT_EQ(Behaviours(layer).size(), 3u);
  transactions->SetNotificationsEnabled(1);
  transactions->ClearNotifications();
  EXPECT_TRUE(edit->DeleteMotion(layer, "fMotionEnter|fMotionExit"));
  ASSERT_EQ(transactions->GetNotificationCount(), 1);
  EXPECT_EQ(transactions->GetNotification(0).type, ntMotionDeleted);
  EXPECT_FALSE(Has(layer, "fHasMotionEnter"));
  EXPECT_FALSE(Has(layer, "fHasMotionExit"));
  EXPECT_TRUE(Has(layer, "fHasMotionEmphasis"));
  // Deleting resets the duration along with the flag, but the motion's name remains readable.
  EXPECT_EQ(Dur(layer, "EnterMotionDur"), 0.0);
  EXPECT_EQ(Dur(layer, "ExitMotionDur"), 0.0);
  EXPECT_STREQ(edit->GetExitMotionName(layer, 0), "Out");  // names stay
  // Only the Emphasis behaviour is left.
  const auto spans = Behaviours(layer);
  ASSERT_EQ(spans.size(), 1u);
  // The length of 6 - 2 = 4 s identifies the survivor as the emphasis motion, since the enter and
  // exit were at most 1 s long.
  EXPECT_NEAR(spans[0].second - spans[0].first, 4, 1e-4);
  // An id that no object has gives false.
  EXPECT_FALSE(edit->DeleteMotion(9999, "fMotionEnter"));
}

// The two calls differ in their last argument: ChangeMotionDurationAbsolute takes the new start in
// scene seconds, ChangeMotionDuration a shift relative to the present start.
TEST_F(MotionTest, RetimingAMotion) {
  const int32_t layer = Layer(2, 6);
  ASSERT_TRUE(edit->AddMotionString(layer, MotionArchive("fMotionExit", 1).c_str(), "Out"));
  ASSERT_EQ(Behaviours(layer).size(), 1u);
  // An exit ends with its layer, so 1 s on a layer ending at 6 starts at 5.
  EXPECT_NEAR(Behaviours(layer)[0].first, 5, 1e-4);
  // Its own start again: no shift.
  EXPECT_TRUE(edit->ChangeMotionDurationAbsolute(layer, "fMotionExit", 1, 5));
  EXPECT_NEAR(Behaviours(layer)[0].first, 5, 1e-4);
  EXPECT_NEAR(Behaviours(layer)[0].second, 6, 1e-4);
  // Twice as long, starting a second earlier.
  transactions->SetNotificationsEnabled(1);
  transactions->ClearNotifications();
  EXPECT_TRUE(edit->ChangeMotionDuration(layer, "fMotionExit", 2, -1));
  // The start moves from 5 to 5 - 1 = 4 and the new length of 2 s leads back to 6. Without the
  // shift the exit would run to 7, past the end of the layer.
  EXPECT_NEAR(Behaviours(layer)[0].first, 4, 1e-4);
  EXPECT_NEAR(Behaviours(layer)[0].second, 6, 1e-4);
  EXPECT_DOUBLE_EQ(Dur(layer, "ExitMotionDur"), 2);
  ASSERT_EQ(transactions->GetNotificationCount(), 1);
  EXPECT_EQ(transactions->GetNotification(0).type, ntMotionDurationChanged);
  // Neither an unknown kind nor an unknown object is retimed; both give false.
  EXPECT_FALSE(edit->ChangeMotionDuration(layer, "fSomethingElse", 2, 0));
  EXPECT_FALSE(edit->ChangeMotionDuration(9999, "fMotionExit", 2, 0));
}

// The name is the file name up to its last dot. A name without a dot is taken whole, and earlier
// dots and spaces stay, as in Zoom.in.motion, which becomes Zoom.in.
TEST_F(MotionTest, AMotionFileIsNamedAfterItsBaseName) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "motions";
  std::filesystem::create_directories(folder);
  const std::string archive = MotionArchive("fMotionEnter", 1);
  struct Case {
    const char* file;
    const char* name;
  };
  const Case cases[] = {{"Fade In.rezmotion", "Fade In"}, {"Slide", "Slide"}, {"Zoom.in.motion", "Zoom.in"}};
  for (const Case& c : cases) {
    const std::string path = (folder / c.file).string();
    {
      // The file is opened in binary mode so that the archive's bytes arrive unchanged, and closed
      // before the adapter reads it; otherwise part of the text might still sit in the buffer.
      FILE* out = std::fopen(path.c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fwrite(archive.data(), 1, archive.size(), out);
      std::fclose(out);
    }
    // A fresh layer for each file, because a second enter on the same layer would be a replacement
    // rather than a first motion.
    const int32_t layer = Layer(0, 5);
    EXPECT_TRUE(edit->CanAddMotion(layer, path.c_str()));
    ASSERT_TRUE(edit->AddMotion(layer, path.c_str())) << c.file;
    EXPECT_STREQ(edit->GetEnterMotionName(layer, 0), c.name);
  }
  EXPECT_FALSE(edit->AddMotion(Layer(0, 5), (folder / "missing.motion").string().c_str()));
  std::filesystem::remove_all(folder);
}

}  // namespace
