// A segmented control: a row of segments (titles or pictures) of which one is selected; a tap
// on another selects it and tells of the change. Outlined and filled in the tint colour; the
// titles' font and colour can be set per state.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Host/Graphics/Font.h"
#include "Host/UI/UIControl.h"
#include "Host/UI/UIImageView.h"

namespace UI {

inline constexpr long UISegmentedControlNoSegment = -1;

// The title attributes a state's titles are drawn with; unset parts keep the defaults.
struct UISegmentTitleAttributes {
  std::optional<Graphics::Font> font;
  std::optional<Color> color;
};

class UISegmentedControl : public UIControl {
 public:
  explicit UISegmentedControl(const Rect& frame = Rect());
  explicit UISegmentedControl(const std::vector<std::string>& titles);

  size_t numberOfSegments() const { return segments_.size(); }
  // `index` past the end appends. Animation is not drawn.
  void insertSegmentWithTitle(const std::string& title, size_t index, bool animated = false);
  void insertSegmentWithImage(const UIImage& image, size_t index, bool animated = false);
  void removeSegmentAtIndex(size_t index, bool animated = false);
  void removeAllSegments();
  std::string titleForSegmentAtIndex(size_t index) const;
  void setTitle(const std::string& title, size_t index);
  UIImage imageForSegmentAtIndex(size_t index) const;
  void setImage(const UIImage& image, size_t index);
  bool isEnabledForSegmentAtIndex(size_t index) const;
  void setEnabled(bool enabled, size_t index);
  using UIControl::setEnabled;

  // UISegmentedControlNoSegment (-1) for none. From code no event is sent.
  long selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(long index);
  // A momentary control shows no selection after the tap.
  bool isMomentary() const { return momentary_; }
  void setMomentary(bool momentary) { momentary_ = momentary; }

  void setTitleTextAttributes(const UISegmentTitleAttributes& attributes, UIControlState state);
  UISegmentTitleAttributes titleTextAttributesForState(UIControlState state) const;

  Size sizeThatFits(Size size) const override;
  void drawRect(Graphics::Context& context, const Rect& rect) override;
  void tintColorDidChange() override { setNeedsDisplay(); }
  bool beginTrackingWithTouch(const UITouch& touch, const UIEvent* event) override;
  bool continueTrackingWithTouch(const UITouch& touch, const UIEvent* event) override;
  void endTrackingWithTouch(const UITouch* touch, const UIEvent* event) override;
  void cancelTrackingWithEvent(const UIEvent* event) override;

  static constexpr double kHeight = 29;

 private:
  struct Segment {
    std::string title;
    UIImage image;
    bool enabled = true;
  };
  long segmentAt(Point p) const;
  Rect segmentRect(size_t index) const;

  std::vector<Segment> segments_;
  long selected_ = UISegmentedControlNoSegment;
  long pressed_ = UISegmentedControlNoSegment;  // the segment under the finger
  bool momentary_ = false;
  std::map<UIControlState, UISegmentTitleAttributes> attributes_;
};

}  // namespace UI
