// One row of the project browser (reuse identifier "project-cell"): the project's picture, name,
// dates, duration, frame rate and notes on rounded panels that are highlighted while the row is
// selected. It holds no project data; the browser fills it each time the row is shown, and hides
// its panels for the blank rows and the create row.
#pragma once

#include <memory>
#include <string>

#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UITableViewCell.h"
#include "Host/UI/UITextView.h"

namespace Projects {

// The notes of a row. Taps on it are the row's: the browser's recognisers tell a tap that starts
// writing (on the selected row's notes) from one that opens or selects the project.
class ProjectNotesView : public UI::UITextView {
 public:
  std::shared_ptr<UI::UIView> hitTest(UI::Point point, const UI::UIEvent* event) override { return nullptr; }
};

class ProjectCell : public UI::UITableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "project-cell";
  static constexpr double kSelectionSeconds = 0.3;
  // The storyboards' layouts: a phone row (notes under the texts), a tablet row (notes at the
  // right) and a compact row without notes.
  enum class Layout { Phone, Tablet, NoNotes };
  static double rowHeight(Layout layout);

  explicit ProjectCell(Layout layout = Layout::Tablet);
  Layout layout() const { return layout_; }

  // The reset look; the browser calls it on every cell it takes before filling it.
  void prepareForReuse() override;
  // The selection look, and the notes open for editing only in the selected row.
  void setSelected(bool selected, bool animated = false) override;
  void layoutSubviews() override;

  // The views of the layout; the notes panel and view are none in a layout without notes.
  std::shared_ptr<UI::UIImageView> projectFilmstrip() const { return projectFilmstrip_; }
  std::shared_ptr<UI::UIImageView> projectIcon() const { return projectIcon_; }
  std::shared_ptr<UI::UIView> projectBackground() const { return projectBackground_; }
  std::shared_ptr<UI::UILabel> projectNameLabel() const { return projectNameLabel_; }
  std::shared_ptr<UI::UILabel> createdValue() const { return createdValue_; }
  std::shared_ptr<UI::UILabel> modifiedValue() const { return modifiedValue_; }
  std::shared_ptr<UI::UILabel> durationValue() const { return durationValue_; }
  std::shared_ptr<UI::UILabel> fpsValue() const { return fpsValue_; }
  std::shared_ptr<UI::UIView> notesBackground() const { return notesBackground_; }
  std::shared_ptr<UI::UITextView> notesView() const { return notesView_; }

  // The project whose thumbnail this cell waits for ("" for none): a thumbnail made for another
  // project than the one the cell shows now is not put in.
  const std::string& shownProject() const { return shownProject_; }
  void setShownProject(std::string name) { shownProject_ = std::move(name); }
  // Whether the notes may be written (until the next reset): not for a project whose file does
  // not open, which cannot store them; its notes stay hidden, selected or not.
  bool notesWritable() const { return notesWritable_; }
  void setNotesWritable(bool writable);
  // The create row: the picture takes the whole row (until the next reset).
  bool picturesWholeRow() const { return picturesWholeRow_; }
  void setPicturesWholeRow(bool whole) {
    picturesWholeRow_ = whole;
    setNeedsLayout();
  }

 private:
  void applySelectionLook(bool selected);

  Layout layout_;
  std::shared_ptr<UI::UIImageView> projectFilmstrip_;
  std::shared_ptr<UI::UIImageView> projectIcon_;
  std::shared_ptr<UI::UIView> projectBackground_;
  std::shared_ptr<UI::UILabel> projectNameLabel_, createdValue_, modifiedValue_, durationValue_, fpsValue_;
  std::shared_ptr<UI::UIView> notesBackground_;
  std::shared_ptr<UI::UITextView> notesView_;
  std::string shownProject_;
  bool picturesWholeRow_ = false;
  bool notesWritable_ = true;
};

}  // namespace Projects
