// The rows of a table: a content view with the style's labels and picture, an accessory at the
// right (a glyph or the app's own view), a separator along the bottom and the selected and
// highlighted looks. Header and footer views of sections are reused the same way.
#pragma once

#include <memory>
#include <string>

#include "Host/UI/UIImageView.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UIView.h"

namespace UI {

enum class UITableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class UITableViewCellAccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3 };
enum class UITableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class UITableViewCellSeparatorStyle { None = 0, SingleLine = 1 };

class UITableViewCell : public UIView {
 public:
  explicit UITableViewCell(UITableViewCellStyle style = UITableViewCellStyle::Default, std::string reuseIdentifier = {});

  UITableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Called when the table hands the cell out again; subclasses call the base.
  virtual void prepareForReuse();

  const std::shared_ptr<UIView>& contentView() const {
    attach();
    return contentView_;
  }
  const std::shared_ptr<UILabel>& textLabel() const { return textLabel_; }
  // None for the default style.
  const std::shared_ptr<UILabel>& detailTextLabel() const { return detailTextLabel_; }
  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }

  UITableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(UITableViewCellAccessoryType type);
  // Shown instead of the accessory type's glyph.
  const std::shared_ptr<UIView>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<UIView> view);

  UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(UITableViewCellSelectionStyle style);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated = false);

  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const EdgeInsets& insets);
  // The table's separator look, set as it shows the cell; the last row of a grouped section
  // draws its line the full width.
  void setSeparator(UITableViewCellSeparatorStyle style, const Color& color, bool fullWidth);
  const std::shared_ptr<UIView>& separatorView() const { return separator_; }

  void layoutSubviews() override;
  void didMoveToSuperview() override { attach(); }

 private:
  void attach() const;
  void updateSelectionLook();
  bool attached_ = false;

  UITableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<UIView> contentView_;
  std::shared_ptr<UILabel> textLabel_;
  std::shared_ptr<UILabel> detailTextLabel_;
  std::shared_ptr<UIImageView> imageView_;
  UITableViewCellAccessoryType accessoryType_ = UITableViewCellAccessoryType::None;
  std::shared_ptr<UIView> accessoryView_;
  std::shared_ptr<UIView> accessoryGlyph_;
  std::shared_ptr<UIView> separator_;
  bool separatorFullWidth_ = false;
  UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::Default;
  bool selected_ = false;
  bool highlighted_ = false;
  EdgeInsets separatorInset_{0, 15, 0, 0};
  // The background under the selection look, while it is shown.
  std::optional<Color> normalBackground_;
  bool selectionLookShown_ = false;
};

class UITableViewHeaderFooterView : public UIView {
 public:
  explicit UITableViewHeaderFooterView(std::string reuseIdentifier = {});
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  virtual void prepareForReuse() {}
  const std::shared_ptr<UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<UILabel>& textLabel() const { return textLabel_; }
  void layoutSubviews() override;
  void didMoveToSuperview() override;

 private:
  std::string reuseIdentifier_;
  std::shared_ptr<UIView> contentView_;
  std::shared_ptr<UILabel> textLabel_;
};

}  // namespace UI
