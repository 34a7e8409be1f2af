// The globals' drag bracket with scripted gestures, an editor double whose drop handler a case
// scripts, and floating tiles of a recording maker: the undo unit from began to the end, the end
// table, the floating and transition tiles, and the playhead moved onto a cut for the precision
// trimmer.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Shell/DragTile.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UILongPressGestureRecognizer.h"
#include "Host/UI/UIView.h"
#include "ShellFixture.h"

namespace ShellTest {
namespace {

using Shell::ClipPtr;
using State = UI::UIGestureRecognizerState;
using TimelineModel::Time;
using UI::Rect;

// A press whose state and place (in the editor's view) the case moves.
class Finger : public UI::UILongPressGestureRecognizer {
 public:
  // Keeps a plain pointer without ownership, so the editor view has to outlive the recognizer; the
  // fixture holds both.
  explicit Finger(const UI::UIView* editorView) : editorView_(editorView) {}
  // The point is stored in the editor view's coordinates and is converted for a view other than
  // that one.
  UI::Point locationInView(const UI::UIView* view) const override {
    return view == editorView_ ? point_ : editorView_->convertPointToView(point_, view);
  }
  // The point goes in before the state, so whatever reacts to the state change already reads the
  // new place.
  void set(State state, UI::Point point) {
    point_ = point;
    setState(state);
  }

 private:
  const UI::UIView* editorView_;
  UI::Point point_;
};

// The editor as the bracket sees it: its calls written down; `onPhase` plays the story area's
// drop handlers.
class BracketEditor : public Shell::EditorScreen {
 public:
  // A bare view of fixed size: the tile frames the cases expect are all in its coordinates.
  void loadView() override { setView(std::make_shared<UI::UIView>(Rect(0, 0, 1024, 768))); }
  void pausePlayback() override { calls.push_back("pausePlayback"); }
  void switchToTimelinePlayer() override { calls.push_back("switchToTimelinePlayer"); }
  void dismissTextEditing(bool commit) override { calls.push_back(commit ? "dismissTextEditing YES" : "dismissTextEditing NO"); }
  void hidePrecisionTrimmer() override { calls.push_back("hidePrecisionTrimmer"); }
  void storySearchlightUpdate() override {
    // Writes down the value of isDragging at the moment of the call, so the log also shows whether
    // the flag was set before the searchlight was told.
    calls.push_back(std::string("searchlightUpdate ") + (Shell::KivGlobals::sharedGlobals().isDragging ? "dragging" : "idle"));
  }
  void dragClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture) override {
    // Logged before the scripted handler runs, with the gesture's state as a number: a drag that
    // begins, moves and ends leaves 1, 2 and 3.
    calls.push_back("dragClip " + std::to_string(int(gesture.state())));
    // The script is optional; calling an empty std::function would throw.
    if (onPhase) onPhase(clip, gesture.state());
  }
  std::vector<std::string> calls;
  std::function<void(const ClipPtr&, State)> onPhase;
};

// A view that is its own tile: tileView returns the object itself, so a case can compare dragView,
// superview and frame directly with the tile the factory recorded.
class FakeTile : public UI::UIView, public Shell::DragTile {
 public:
  explicit FakeTile(const Rect& frame) : UI::UIView(frame) {}
  std::shared_ptr<UI::UIView> tileView() override { return sharedView(); }
  // A case flips overAudio by hand; it takes effect at the next phase, when the bracket asks
  // again.
  bool isVideoOnAudioTrack() const override { return overAudio; }
  bool overAudio = false;
};

// One call of the tile factory with its arguments as passed. `frame` is the frame asked for and
// stays as it was when the tile itself moves later.
struct MadeTile {
  ClipPtr clip;
  int representation;
  int dragSource;
  int index;
  Rect frame;
  std::shared_ptr<FakeTile> tile;
};

// Collects update types in the order they are delivered. The callback's argument carries no type,
// so it is read from the globals while the notification is running.
class UpdateLog : public Shell::KivObserverProtocol {
 public:
  void observeUpdateTimeline(const void*) override {
    types.push_back(Shell::KivGlobals::sharedGlobals().updateType());
  }
  std::vector<int> types;
};

// The assets the cases made, by URL, so a rolled-back removal finds its clip's asset again.
class KnownAssets : public TimelineModel::IAssetLibraryAccess {
 public:
  std::shared_ptr<LibraryModel::IAsset> CreateAsset() override { return std::make_shared<LibraryModel::Asset>(); }
  std::shared_ptr<LibraryModel::IAsset> GetAssetForTitle(const std::string&) override { return nullptr; }
  // An unknown URL gives null, so a clip whose asset was never entered in byURL cannot get it back
  // this way.
  std::shared_ptr<LibraryModel::IAsset> GetAssetForURL(const std::string& url) override {
    const auto found = byURL.find(url);
    return found == byURL.end() ? nullptr : found->second;
  }
  std::shared_ptr<LibraryModel::IAsset> GetAssetForSignature(const std::string&) override { return nullptr; }
  std::map<std::string, std::shared_ptr<LibraryModel::IAsset>> byURL;
};

// Sets up a 30 fps project, a recording editor, a scripted finger, a recording tile factory and an
// update log around the shared globals. Cases drive a drag through phase(), then call run() before
// they read the posted updates.
class DragBracket : public ShellFixture {
 protected:
  DragBracket() {
    // Member initializers have run by now, so `assets` and `updates` already exist although they
    // are declared further down.
    TimelineModel::SetAssetLibraryAccess(assets);
    project = TimelineModel::GetTimelineManager()->CreateTimeline("Drag", TimelineModel::tc30);
    globals().setTimeline(project);
    editor = std::make_shared<BracketEditor>();
    globals().setEditorForTesting(editor);
    // Needs the editor from the lines above, because the finger measures its point in that
    // editor's view.
    finger = std::make_shared<Finger>(editor->view().get());
    // Each request is written down before the tile is handed back, so made[0] is the first tile of
    // a case and made[1] the second.
    Shell::SetDragTileFactory([this](const ClipPtr& clip, int representation, int dragSource, int index, const Rect& frame) {
      auto tile = std::make_shared<FakeTile>(frame);
      made.push_back({clip, representation, dragSource, index, frame, tile});
      return tile;
    });
    globals().addObserver(updates, Shell::KivObserveUpdateTimeline);
    // The size given to a new floating tile. Half of 84 is 42, which is the offset between the
    // finger and a centred tile's origin in the cases below.
    globals().storyboardItemWidth = 84;
    globals().storyboardItemHeight = 84;
  }
  ~DragBracket() override {
    // The editor goes first, then the queue is drained while the fixture's members and the asset
    // access are still there for whatever was queued; the access is cleared last.
    globals().setEditorForTesting(nullptr);
    run();
    TimelineModel::SetAssetLibraryAccess(nullptr);
  }
  // Delivers what was posted to the main loop. Without it an expectation on updates->types could
  // be read too early, and posts from the setup could leak into the next check.
  void run() { Dispatch::RunLoop::Main().RunUntilIdle(); }

  std::shared_ptr<TimelineModel::ITrack> primary() const {
    return project->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  }
  // A clip of a new asset of the type lasting `ticks`, appended to the primary track unless told.
  ClipPtr clipOf(LibraryModel::AssetType type, int64_t ticks, bool append = true,
                 const std::string& iconPercent = "") {
    auto asset = std::make_shared<LibraryModel::Asset>();
    asset->SetAssetType(type);
    // The counter gives each asset its own URL. Two assets with one URL would overwrite each other
    // in byURL, and a lookup would then return the wrong one.
    asset->SetURL("file:///asset" + std::to_string(++assets_) + (type == LibraryModel::atPhoto ? ".jpg" : ""));
    // Seconds from ticks at 600 a second: 1200 ticks make 2.0.
    asset->SetDuration(double(ticks) / 600);
    // An empty string leaves the key unset, which is how the end table gets a clip without a
    // chosen frame.
    if (!iconPercent.empty()) asset->SetValueForKey("IconPercent", iconPercent, false);
    assets->byURL[asset->GetURL()] = asset;
    // Without `append` the clip is created but sits in no track, like something dragged in from
    // outside the timeline.
    auto clip = primary()->CreateClipWithDuration(asset, Time(ticks, 600));
    if (append) {
      // EXPECT and not ASSERT: the fatal macros return without a value and so do not compile in a
      // function that returns a clip.
      EXPECT_TRUE(primary()->InsertClip(clip, nullptr));
    }
    return clip;
  }
  // One phase of the drag at a point of the editor's view.
  void phase(const ClipPtr& clip, State state, UI::Point at, const std::shared_ptr<Shell::DragTile>& tile = nullptr) {
    // State and point are set first because the globals read both from the gesture. Without a tile
    // argument the bracket has to make the floating tile itself.
    finger->set(state, at);
    globals().dragClipWithGesture(clip, *finger, tile);
  }
  // Whether an undo unit is open on the project (a second one cannot begin).
  bool unitOpen() {
    // The probe tries to begin a unit of its own. Failure means one is open already; success is
    // rolled back at once, so asking the question leaves nothing open behind it.
    if (!project->BeginTransaction("", Time(0, 600), nullptr)) return true;
    project->RollbackTransaction();
    return false;
  }

  Shell::TimelinePtr project;
  std::shared_ptr<BracketEditor> editor;
  std::shared_ptr<Finger> finger;
  std::vector<MadeTile> made;
  std::shared_ptr<UpdateLog> updates = std::make_shared<UpdateLog>();
  std::shared_ptr<KnownAssets> assets = std::make_shared<KnownAssets>();

 private:
  int assets_ = 0;
};

TEST_F(DragBracket, WithoutAnEditorEveryPhaseIsIgnored) {
  const auto clip = clipOf(LibraryModel::atPhoto, 600);
  // Takes the editor from the globals while the fixture still owns it, so its view stays valid for
  // the finger and its call log can be checked at the end.
  globals().setEditorForTesting(nullptr);
  globals().prepareToDrag();
  for (State state : {State::Began, State::Changed, State::Ended}) {
    phase(clip, state, {100, 100});
    EXPECT_FALSE(globals().isDragging);
    EXPECT_FALSE(globals().dragClip);
    EXPECT_FALSE(globals().dragView);
    EXPECT_FALSE(unitOpen()) << "no unit";
  }
  run();
  EXPECT_TRUE(made.empty());
  EXPECT_TRUE(updates->types.empty());
  // Also covers prepareToDrag, which would otherwise have logged the end of text editing.
  EXPECT_TRUE(editor->calls.empty());
}

TEST_F(DragBracket, BeforeADragTextEditingEndsAndAnOpenPrecisionTrimmerCloses) {
  globals().prepareToDrag();
  // The whole list is compared, so a trimmer call while isPrecisionEditor is false would fail
  // here.
  EXPECT_EQ(editor->calls, std::vector<std::string>{"dismissTextEditing YES"});
  editor->calls.clear();
  globals().isPrecisionEditor = true;
  globals().prepareToDrag();
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"dismissTextEditing YES", "hidePrecisionTrimmer"}));
}

TEST_F(DragBracket, EveryPhaseReachesTheEditorInsideOneUnit) {
  const auto clip = clipOf(LibraryModel::atPhoto, 600, false);
  // Both fields start at values that Began has to overwrite; otherwise the checks after it could
  // pass without any reset.
  globals().commitOnDrop = false;
  globals().updateTypeOnDrop = Shell::KivUpdateTypeNone;
  phase(clip, State::Began, {100, 100});
  EXPECT_TRUE(globals().commitOnDrop);
  EXPECT_EQ(globals().updateTypeOnDrop, Shell::KivUpdateTypeRemove);
  EXPECT_EQ(globals().dragClip, clip);
  EXPECT_TRUE(globals().isDragging);
  EXPECT_TRUE(unitOpen());
  phase(clip, State::Changed, {120, 100});
  globals().updateTypeOnDrop = Shell::KivUpdateTypeNone;
  phase(clip, State::Ended, {140, 100});
  // The three calls before "dragClip 1" fix the order at began: playback is paused, the player
  // switched and the searchlight updated with isDragging already true, and then the editor gets
  // the phase.
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"pausePlayback", "switchToTimelinePlayer", "searchlightUpdate dragging",
                                                     "dragClip 1", "dragClip 2", "dragClip 3"}));
  EXPECT_FALSE(globals().isDragging);
  EXPECT_FALSE(globals().dragClip);
  EXPECT_FALSE(globals().dragView);
  EXPECT_FALSE(unitOpen());
}

// What the drop handler did and asked for, and what the end leaves.
TEST_F(DragBracket, TheEndTable) {
  // What is selected afterwards: the first clip chosen before the drag, nothing, or the dropped
  // clip.
  enum Selection { kUnchanged, kNone, kTheClip };
  struct Case {
    const char* name;
    LibraryModel::AssetType type;
    std::string iconPercent;
    State end;
    bool commitOnDrop;
    int updateType;
    bool kept;            // the handler's insert is in the project afterwards
    bool undoStep;        // and one undo step records it
    bool open;            // the unit is still open
    std::vector<int> posts;
    Selection selection;
    int64_t time;         // the playhead afterwards (the clip goes in at 1200, 1200 ticks long)
  };
  // Expected times start from the drop at 1200. A fraction of 0.25 adds 300 and gives 1500; 0.33
  // adds 396, and 1596 falls back to the frame at 1580, a frame being 20 ticks. The montage
  // without a fraction uses the middle, 1800. The photo takes the clip's start, and the rows that
  // don't select the clip leave the playhead at 300.
  const Case cases[] = {
      {"cancelled", LibraryModel::atPhoto, "", State::Cancelled, true, 1, false, false, false, {7}, kUnchanged, 300},
      {"kept open by the handler", LibraryModel::atPhoto, "", State::Ended, false, 1, true, true, true, {}, kUnchanged, 300},
      {"nothing changed", LibraryModel::atPhoto, "", State::Ended, true, 15, false, false, false, {}, kUnchanged, 300},
      {"an inserted photo", LibraryModel::atPhoto, "", State::Ended, true, 1, true, true, false, {1}, kTheClip, 1200},
      {"an inserted title", LibraryModel::atTitle, "0.25", State::Ended, true, 1, true, true, false, {1}, kTheClip, 1500},
      {"a title a third in", LibraryModel::atTitle, "0.33", State::Ended, true, 1, true, true, false, {1}, kTheClip, 1580},
      {"a montage without a frame", LibraryModel::atMontage, "", State::Ended, true, 1, true, true, false, {1}, kTheClip, 1800},
      {"a move", LibraryModel::atPhoto, "", State::Ended, true, 2, true, true, false, {2}, kNone, 300},
      {"an appearance", LibraryModel::atPhoto, "", State::Ended, true, 6, true, true, false, {6}, kUnchanged, 300},
  };
  const auto first = clipOf(LibraryModel::atPhoto, 1200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from the same selection and playhead, since the row before may have changed
    // both.
    globals().setSelectedClip(first, this, false);
    globals().setCurrentTime(Time(300, 600), this);
    // The setup's own posts are delivered before the log is cleared, so they don't count as the
    // drop's.
    run();
    updates->types.clear();
    // Read anew for each row: the undo history grows through the loop, so only the difference
    // means anything.
    const int undos = project->GetUndoCount();
    const auto clip = clipOf(c.type, 1200, false, c.iconPercent);
    // A fresh recognizer, so that no row begins from the ended or cancelled state of the last one.
    finger = std::make_shared<Finger>(editor->view().get());
    editor->onPhase = [&c](const ClipPtr& dragged, State state) {
      // Inserts on a cancel as well as on an end. The "cancelled" and "nothing changed" rows
      // therefore do change the model, and prove that the bracket takes the insert back.
      if (state != State::Ended && state != State::Cancelled) return;
      auto& g = Shell::KivGlobals::sharedGlobals();
      // No transaction of its own: the insert belongs to the unit opened at began, and that unit
      // decides whether it stays.
      g.timeline()->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)->InsertClip(dragged, nullptr);
      g.updateTypeOnDrop = c.updateType;
      g.commitOnDrop = c.commitOnDrop;
    };
    phase(clip, State::Began, {100, 100});
    phase(clip, State::Changed, {200, 100});
    phase(clip, c.end, {200, 100});
    // Checked before run(), so a playhead that moved only through a posted block would fail.
    EXPECT_EQ(globals().currentTime().value, c.time) << "stored at once";
    EXPECT_EQ(unitOpen(), c.open);
    // The row that clears commitOnDrop leaves the unit to its handler; committing it here is what
    // gives that row its undo step.
    if (c.open) globals().commitTransaction();
    run();
    EXPECT_EQ(primary()->GetClipIndex(clip.get()) != -1, c.kept);
    EXPECT_EQ(project->GetUndoCount(), undos + (c.undoStep ? 1 : 0));
    EXPECT_EQ(updates->types, c.posts);
    const ClipPtr selected = c.selection == kTheClip ? clip : c.selection == kNone ? nullptr : first;
    EXPECT_EQ(globals().selectedClip(), selected);
    if (c.selection == kTheClip) {
      EXPECT_TRUE(globals().shouldMoveStory());
    }
    if (c.undoStep) {
      // The unit ends at the new time with the selection from before the drop.
      Time at;
      ClipPtr clipAt;
      // `at` and `clipAt` are filled in by the call; the values checked are those from the redo.
      ASSERT_TRUE(project->Undo(at, clipAt));
      EXPECT_EQ(primary()->GetClipIndex(clip.get()), -1);
      ASSERT_TRUE(project->Redo(at, clipAt));
      EXPECT_EQ(at.value, c.time);
      // Compared by ID, as undo and redo may put another object in the clip's place; -1 stands for
      // no selection.
      EXPECT_EQ(clipAt ? clipAt->GetClipID() : -1, first->GetClipID());
    }
    // Undo and redo made the clip again: the track's own is taken out.
    project->BeginTransaction("", globals().currentTime(), nullptr);
    while (primary()->GetClipCount() > 1) primary()->RemoveClip(primary()->GetClip(1));
    // Leaves `first` alone on the track, so that the next row's clip lands at 1200 again.
    project->CommitTransaction(globals().currentTime(), nullptr);
  }
}

TEST_F(DragBracket, ACancelAfterALiftRestoresTheModelAndPostsARebuild) {
  const auto first = clipOf(LibraryModel::atPhoto, 600);
  const auto lifted = clipOf(LibraryModel::atPhoto, 600);
  const auto last = clipOf(LibraryModel::atPhoto, 600);
  // Kept up front because the restored clip is recognized by its ID and not by its pointer.
  const int32_t id = lifted->GetClipID();
  run();
  // The storyboard lifts the clip on the first hover and posts the remove.
  editor->onPhase = [this](const ClipPtr& dragged, State state) {
    // Lifts once: after the removal the index is -1, and further hovers do nothing.
    if (state != State::Changed || primary()->GetClipIndex(dragged.get()) == -1) return;
    primary()->RemoveClip(dragged);
    globals().postUpdateTimeline(this, Shell::KivUpdateTypeRemove, primary(), dragged, globals().currentTime());
  };
  globals().dragSource = Shell::DragSourceStoryboard;
  phase(lifted, State::Began, {100, 100});
  phase(lifted, State::Changed, {150, 100});
  // Delivers the remove before the cancel, so the log shows the two updates as separate posts in
  // order.
  run();
  ASSERT_EQ(primary()->GetClipCount(), 2);
  phase(lifted, State::Cancelled, {150, 100});
  run();
  ASSERT_EQ(primary()->GetClipCount(), 3);
  EXPECT_EQ(primary()->GetClip(1)->GetClipID(), id);
  // The neighbours were never removed and must still be the same objects, unlike the lifted clip,
  // which is matched by ID.
  EXPECT_EQ(primary()->GetClip(0), first);
  EXPECT_EQ(primary()->GetClip(2), last);
  // Two clips of 600 ticks lie before it again; during the lift it started at 600.
  EXPECT_EQ(primary()->GetClip(2)->GetStartTime().value, 1200) << "the clips after it moved back";
  // Neither the setup's inserts, made outside a unit, nor the cancelled drag may leave an undo
  // step.
  EXPECT_EQ(project->GetUndoCount(), 0);
  EXPECT_EQ(updates->types, (std::vector<int>{Shell::KivUpdateTypeRemove, Shell::KivUpdateTypeRebuild}));
}

TEST_F(DragBracket, AnAlbumTileIsNewAtStoryboardSizeAndFollowsTheFinger) {
  const auto clip = clipOf(LibraryModel::atPhoto, 600, false);
  phase(clip, State::Began, {300, 200});
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].clip, clip);
  EXPECT_EQ(made[0].representation, Shell::DragTileRepresentationDragView);
  EXPECT_EQ(made[0].dragSource, Shell::DragSourceAlbum);
  EXPECT_EQ(made[0].index, -1);
  // The factory is given a frame whose origin is the finger's point; the centring comes
  // afterwards.
  EXPECT_EQ(made[0].frame, Rect(300, 200, 84, 84));
  const auto tile = made[0].tile;
  EXPECT_EQ(globals().dragView, tile);
  EXPECT_EQ(tile->superview(), editor->view());
  EXPECT_EQ(editor->view()->subviews().back(), tile) << "on top";
  // 300 - 42 and 200 - 42, half the tile's size to the left and above the finger.
  EXPECT_EQ(tile->frame(), Rect(258, 158, 84, 84)) << "centred on the finger";
  phase(clip, State::Changed, {400, 250});
  EXPECT_EQ(tile->frame(), Rect(358, 208, 84, 84));
  // The move reuses the tile made at began.
  EXPECT_EQ(made.size(), 1u);
  globals().updateTypeOnDrop = Shell::KivUpdateTypeNone;
  phase(clip, State::Ended, {400, 250});
  EXPECT_FALSE(tile->superview());
  EXPECT_FALSE(globals().dragView);
}

TEST_F(DragBracket, ADraggedTileKeepsItsPlaceAtBeganThenFollowsTheFinger) {
  const auto clip = clipOf(LibraryModel::atPhoto, 600);
  // The row's offset matters: the tile at (10, 10) inside it lies at (110, 60) in the editor's
  // view, and the bracket must convert between the two when it changes the superview.
  auto row = std::make_shared<UI::UIView>(Rect(100, 50, 600, 100));
  editor->view()->addSubview(row);
  auto tile = std::make_shared<FakeTile>(Rect(10, 10, 84, 84));
  row->addSubview(tile);
  globals().dragSource = Shell::DragSourceStoryboard;
  phase(clip, State::Began, {140, 80}, tile);
  EXPECT_TRUE(made.empty()) << "no tile is made";
  EXPECT_EQ(globals().dragView, tile);
  EXPECT_EQ(tile->superview(), editor->view());
  // Centring on the finger would give (98, 38) here, so this tells the two behaviours apart.
  EXPECT_EQ(tile->frame(), Rect(110, 60, 84, 84)) << "where it was on screen";
  phase(clip, State::Changed, {300, 300}, tile);
  EXPECT_EQ(tile->frame(), Rect(258, 258, 84, 84));
  globals().updateTypeOnDrop = Shell::KivUpdateTypeNone;
  phase(clip, State::Ended, {300, 300}, tile);
  EXPECT_FALSE(tile->superview());
}

TEST_F(DragBracket, TheTransitionTileRidesBesideTheDraggedTile) {
  const auto clip = clipOf(LibraryModel::atPhoto, 600, false);
  const auto transition = clipOf(LibraryModel::atVTransition, 300, false);
  globals().dragSource = Shell::DragSourceTimeline;
  phase(clip, State::Began, {300, 200});
  const auto floating = made.at(0).tile;
  // Comes after began because the small tile's place is worked out from the floating tile, which
  // has to exist by then.
  globals().setDragTransition(transition);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(globals().getDragTransition(), transition);
  EXPECT_EQ(made[1].clip, transition);
  EXPECT_EQ(made[1].representation, Shell::DragTileRepresentationStoryboard);
  EXPECT_EQ(made[1].dragSource, Shell::DragSourceTimeline);
  EXPECT_EQ(made[1].index, -1);
  // The floating tile at (258, 158) is 84 wide and high, so its centre is (300, 200).
  EXPECT_EQ(made[1].frame, Rect(300, 200, 84, 84)) << "from the floating tile's centre";
  const auto small = made[1].tile;
  EXPECT_EQ(small->superview(), editor->view());
  EXPECT_EQ(small->alpha(), 0.5);
  // Left edge 258 plus the width 84 plus a gap of 4 gives 346; half the height of 50 above the
  // centre at 200 gives 175.
  EXPECT_EQ(small->frame(), Rect(258 + 84 + 4, 200 - 25, 50, 50));
  phase(clip, State::Changed, {400, 300});
  EXPECT_EQ(small->frame(), Rect(358 + 84 + 4, 300 - 25, 50, 50));
  // Changing the flag alone does nothing; the next phase reads it and sets the alpha.
  floating->overAudio = true;
  phase(clip, State::Changed, {410, 300});
  EXPECT_EQ(small->alpha(), 0) << "hidden over an audio track";
  floating->overAudio = false;
  phase(clip, State::Changed, {420, 300});
  EXPECT_EQ(small->alpha(), 0.5);
  globals().updateTypeOnDrop = Shell::KivUpdateTypeNone;
  phase(clip, State::Ended, {420, 300});
  // Ending the drag must clear both the view and the transition, or the next drag would start with
  // a leftover tile.
  EXPECT_FALSE(small->superview());
  EXPECT_FALSE(globals().dragTransitionView);
  EXPECT_FALSE(globals().getDragTransition());
}

TEST_F(DragBracket, PreparingThePrecisionTrimmerMovesThePlayheadOntoTheNearestCut) {
  // | A 0-1200 | T | B | C |, then 4000 ticks of sound past the end of the video.
  const auto a = clipOf(LibraryModel::atPhoto, 1200);
  const auto b = clipOf(LibraryModel::atPhoto, 1200);
  const auto c = clipOf(LibraryModel::atPhoto, 1200);
  const auto t = clipOf(LibraryModel::atVTransition, 300, false);
  // The second argument is the clip to insert before, so the transition lands between A and B.
  ASSERT_TRUE(primary()->InsertClip(t, b));
  auto audio = project->GetTrackOfType(TimelineModel::ttBackgroundAudio, 0);
  ASSERT_TRUE(audio);
  auto soundAsset = std::make_shared<LibraryModel::Asset>();
  soundAsset->SetAssetType(LibraryModel::atAudio);
  soundAsset->SetURL("file:///sound.m4a");
  soundAsset->SetDuration(20);
  // 12000 ticks are the asset's 20 seconds. The sound outlasts the video, so a playhead past the
  // last clip is still inside the project.
  ASSERT_TRUE(audio->InsertClipAtTime(audio->CreateClipWithDuration(soundAsset, Time(12000, 600)), Time(0, 600)));
  // Expected places are computed from the clips as they lie on the track, so the cases don't
  // depend on literal starts after the transition went in.
  const auto middle = [](const ClipPtr& clip) {
    return clip->GetStartTime().value + Time::FractionOf(clip->GetDuration(), TimelineModel::tc30, 0.5).value;
  };
  const auto end = [](const ClipPtr& clip) { return (clip->GetStartTime() + clip->GetDuration()).value; };
  // At 600 ticks a second and 30 frames a second, one frame is 20 ticks.
  ASSERT_EQ(middle(t) % 20, 0) << "on a frame";
  struct Case {
    const char* name;
    int64_t at;
    int64_t to;
  };
  // The half of the clip under the playhead picks the side: 100 ticks into a 1200-tick clip goes
  // to its start, 100 before its end goes to its end. Where a transition lies on that side, the
  // target is the transition's middle instead. Past the last clip there is no cut to pick and the
  // playhead goes to 0.
  const Case cases[] = {
      {"first half of the first clip", a->GetStartTime().value + 100, a->GetStartTime().value},
      {"second half before a transition", end(a) - 100, middle(t)},
      {"inside the transition", t->GetStartTime().value + 20, middle(t)},
      {"first half after a transition", b->GetStartTime().value + 100, middle(t)},
      {"second half before a plain cut", end(b) - 100, end(b)},
      {"first half after a plain cut", c->GetStartTime().value + 100, c->GetStartTime().value},
      {"at the end of the last clip", end(c), end(c)},
      {"past the video", end(c) + 2000, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Set for each case, since preparePrecisionEditor moves the playhead itself.
    globals().setCurrentTime(Time(k.at, 600), this);
    run();
    globals().preparePrecisionEditor();
    EXPECT_EQ(globals().currentTime().value, k.to);
  }

  // An empty primary track: to 0; no timeline: nothing.
  for (const auto& clip : {a, t, b, c}) primary()->RemoveClip(clip);
  // Starts away from 0, so that the 0 expected below shows a real move.
  globals().setCurrentTime(Time(600, 600), this);
  globals().preparePrecisionEditor();
  EXPECT_EQ(globals().currentTime().value, 0);
  globals().setCurrentTime(Time(600, 600), this);
  globals().setTimeline(nullptr);
  globals().preparePrecisionEditor();
  // Without a timeline the call has to return early and leave the playhead where it was put.
  EXPECT_EQ(globals().currentTime().value, 600);
  run();
}

}  // namespace
}  // namespace ShellTest
