// The row of the album's text lists: a title over a detail line, an optional picture, a disclosure
// mark or a duration label, and a rounded frame in the highlight colour while selected.
#pragma once

#include <memory>
#include <string>

#include "Host/UI/UITableViewCell.h"

namespace Album {

class TextAlbumCell : public UI::UITableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ta-cell";

  // Always the subtitle style, whatever is asked.
  TextAlbumCell(UI::UITableViewCellStyle style, const std::string& reuseIdentifier);

  void layoutSubviews() override;
  void setSelected(bool selected, bool animated = false) override;
  void setDurationLabelText(const std::string& text, int32_t numberOfLines);
  void prepareForReuse() override;

  const std::shared_ptr<UI::UIView>& selectView() const { return selectView_; }

 private:
  void ensureSelectView();
  std::shared_ptr<UI::UIView> selectView_;
};

}  // namespace Album
