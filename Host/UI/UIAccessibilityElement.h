// An accessibility element: a named part of a view that is no view of its own (one thumbnail of
// a row), with the frame it covers in screen coordinates. Its container holds it; it refers to
// the container weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Host/UI/Geometry.h"

namespace UI {

class UIView;

// The platform's trait bits, as far as the screens set them.
enum UIAccessibilityTraits : uint64_t {
  UIAccessibilityTraitNone = 0,
  UIAccessibilityTraitButton = 1 << 0,
  UIAccessibilityTraitImage = 1 << 2,
  UIAccessibilityTraitSelected = 1 << 3,
  UIAccessibilityTraitStaticText = 1 << 6,
};

class UIAccessibilityElement {
 public:
  explicit UIAccessibilityElement(const std::shared_ptr<UIView>& container) : container_(container) {}

  std::shared_ptr<UIView> accessibilityContainer() const { return container_.lock(); }
  const std::string& accessibilityLabel() const { return label_; }
  void setAccessibilityLabel(std::string label) { label_ = std::move(label); }
  const std::string& accessibilityIdentifier() const { return identifier_; }
  void setAccessibilityIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
  const std::string& accessibilityValue() const { return value_; }
  void setAccessibilityValue(std::string value) { value_ = std::move(value); }
  const std::string& accessibilityHint() const { return hint_; }
  void setAccessibilityHint(std::string hint) { hint_ = std::move(hint); }
  uint64_t accessibilityTraits() const { return traits_; }
  void setAccessibilityTraits(uint64_t traits) { traits_ = traits; }
  bool isAccessibilityElement() const { return element_; }
  void setIsAccessibilityElement(bool element) { element_ = element; }
  // In screen (window) coordinates, as the platform keeps it.
  const Rect& accessibilityFrame() const { return frame_; }
  void setAccessibilityFrame(const Rect& frame) { frame_ = frame; }

 private:
  std::weak_ptr<UIView> container_;
  std::string label_, identifier_, value_, hint_;
  uint64_t traits_ = UIAccessibilityTraitNone;
  bool element_ = true;
  Rect frame_;
};

}  // namespace UI
