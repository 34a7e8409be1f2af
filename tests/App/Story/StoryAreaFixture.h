// The story area under test on real projects: the host with its storyboard and timeline inside
// the recording editor's view, laid out for a chosen device and orientation, and the posts of the
// globals object written down.
#pragma once

#include <memory>
#include <vector>

#include "App/Shell/KivObserver.h"
#include "App/Story/StorylineController.h"
#include "Host/UI/UIPanGestureRecognizer.h"
#include "tests/App/Story/ViewsFixture.h"

namespace StoryTest {

struct Post {
  const void* sender;
  int type;
  TimelineModel::Time time;
};

class PostLog : public Shell::KivObserverProtocol {
 public:
  std::vector<Post> posts;
  void observeUpdateTimeline(const void* sender) override;
};

// A recogniser whose state and place the test moves (a pan, a tap, a press, as the handler needs).
template <class Base>
class Finger : public Base {
 public:
  Finger(UI::Point point, const UI::UIView* in) : point_(point), in_(in) {}
  UI::Point locationInView(const UI::UIView* view) const override {
    return view == in_ || !in_ ? point_ : in_->convertPointToView(point_, view);
  }
  void set(UI::UIGestureRecognizerState state, UI::Point point) {
    point_ = point;
    this->setState(state);
  }
  void set(UI::UIGestureRecognizerState state) { this->setState(state); }

 private:
  UI::Point point_;
  const UI::UIView* in_;
};
using PanFinger = Finger<UI::UIPanGestureRecognizer>;

class StoryArea : public ViewsFixture {
 public:
  StoryArea() { openEditor(); }
  // The story area at that size on that device, appeared and laid out.
  void build(bool phone = false, bool portrait = false, double width = 1024, double height = 300);
  // The host, then its two children, as a layout pass does.
  void layout();
  Story::StoryboardController& board() const { return *story->storyboardController(); }
  Story::TimelineController& line() const { return *story->getTimelineController(); }
  // `count` photo clips of `duration` ticks on the primary track.
  std::vector<ClipPtr> photos(int count, int64_t duration = 600);
  // A transition of `duration` ticks between the clips at `before - 1` and `before`.
  ClipPtr transitionBefore(const ClipPtr& before, int64_t duration = 300);
  // Posts the update and runs the main queue, so every observer has it.
  void post(const void* sender, int type, const ClipPtr& clip = nullptr);
  std::shared_ptr<TimelineModel::ITrack> primary() const { return timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0); }

  std::shared_ptr<Story::StorylineController> story;
  std::shared_ptr<PostLog> posts = std::make_shared<PostLog>();
};

}  // namespace StoryTest
