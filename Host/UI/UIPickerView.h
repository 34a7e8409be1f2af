// A spinning picker: columns (components) of rows on a wheel, the chosen row of each in the
// middle band. A vertical drag turns a column and, released, it settles on the nearest row; a tap
// above or below the band turns it by the rows tapped, a tap on no row changes nothing. The
// delegate hears of the row chosen once the column has settled. It can sit in a popover like any
// view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Host/UI/UIView.h"

namespace UI {

class UIPickerView;

// Held weakly.
class UIPickerViewDataSource {
 public:
  virtual ~UIPickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(UIPickerView& pickerView) { return 1; }
  virtual int numberOfRowsInComponent(UIPickerView& pickerView, int component) = 0;
};

// Held weakly.
class UIPickerViewDelegate {
 public:
  virtual ~UIPickerViewDelegate() = default;
  virtual std::string titleForRow(UIPickerView& pickerView, int row, int component) { return {}; }
  // Drawn instead of the title when given; `reusing` is the view shown for the row before.
  virtual std::shared_ptr<UIView> viewForRow(UIPickerView& pickerView, int row, int component,
                                             const std::shared_ptr<UIView>& reusing) {
    return nullptr;
  }
  // A negative height means the picker's own.
  virtual double rowHeightForComponent(UIPickerView& pickerView, int component) { return -1; }
  virtual void didSelectRow(UIPickerView& pickerView, int row, int component) {}
};

class UIPickerView : public UIView {
 public:
  explicit UIPickerView(const Rect& frame = Rect(0, 0, 320, 216));
  ~UIPickerView() override;

  std::shared_ptr<UIPickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<UIPickerViewDataSource>& dataSource);
  std::shared_ptr<UIPickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIPickerViewDelegate>& delegate);
  bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
  void setShowsSelectionIndicator(bool shows);

  void reloadAllComponents();
  void reloadComponent(int component);
  int numberOfComponents() const { return int(columns_.size()); }
  int numberOfRowsInComponent(int component) const;
  double rowHeightForComponent(int component) const;
  // The chosen row; -1 for a column without rows.
  int selectedRowInComponent(int component) const;
  // Chooses without telling the delegate; animated, the column turns there.
  void selectRow(int row, int component, bool animated);
  // The view shown for a row (null without one from the delegate or off the wheel).
  std::shared_ptr<UIView> viewForRow(int row, int component) const;

  static constexpr double kDefaultRowHeight = 32;
  static constexpr double kSettleDuration = 0.2;

  void layoutSubviews() override;
  void drawRect(Graphics::Context& context, const Rect& rect) override;
  void touchesBegan(const UITouchSet& touches, const UIEvent* event) override;
  void touchesMoved(const UITouchSet& touches, const UIEvent* event) override;
  void touchesEnded(const UITouchSet& touches, const UIEvent* event) override;
  void touchesCancelled(const UITouchSet& touches, const UIEvent* event) override;

 private:
  struct Column {
    int rows = 0;
    double rowHeight = kDefaultRowHeight;
    int selected = 0;
    double offset = 0;  // the wheel's turn in points: row r is in the band at r * rowHeight
    std::vector<std::shared_ptr<UIView>> views;  // by row, from the delegate
  };
  Rect columnRect(int component) const;
  int columnAt(Point point) const;
  void settle(int component, int row, bool tell);

  std::weak_ptr<UIPickerViewDataSource> dataSource_;
  std::weak_ptr<UIPickerViewDelegate> delegate_;
  bool showsSelectionIndicator_ = true;
  std::vector<Column> columns_;
  int touchedColumn_ = -1;
  Point touchStart_;
  double offsetAtTouch_ = 0;
  bool dragged_ = false;
};

}  // namespace UI
