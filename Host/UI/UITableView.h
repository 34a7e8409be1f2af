// A table: rows in sections, scrolled vertically. Only the rows on screen have cells; a cell
// that scrolls off goes to the reuse queue of its identifier, where the data source takes it
// back (or a new one of the class registered for the identifier). Plain tables stack titled
// section headers; grouped ones space their sections apart on a grey ground.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Host/UI/NSIndexPath.h"
#include "Host/UI/UIScrollView.h"
#include "Host/UI/UITableViewCell.h"

namespace UI {

class UITableView;

enum class UITableViewStyle { Plain = 0, Grouped = 1 };
enum class UITableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };

// Held weakly.
class UITableViewDataSource {
 public:
  virtual ~UITableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(UITableView& tableView) { return 1; }
  virtual int numberOfRowsInSection(UITableView& tableView, int section) = 0;
  virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath) = 0;
  // Empty: no title.
  virtual std::string titleForHeaderInSection(UITableView& tableView, int section) { return {}; }
  virtual std::string titleForFooterInSection(UITableView& tableView, int section) { return {}; }
};

// Held weakly; it is also the table's scroll delegate. A negative height means "the table's own".
class UITableViewDelegate : public UIScrollViewDelegate {
 public:
  virtual double heightForRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath) { return -1; }
  virtual double heightForHeaderInSection(UITableView& tableView, int section) { return -1; }
  virtual double heightForFooterInSection(UITableView& tableView, int section) { return -1; }
  virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, int section) { return nullptr; }
  virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, int section) { return nullptr; }
  virtual void willDisplayCell(UITableView& tableView, UITableViewCell& cell, NSIndexPath indexPath) {}
  // None refuses the selection; another path selects that row instead.
  virtual std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath) {
    return indexPath;
  }
  virtual void didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath) {}
  virtual void didDeselectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath) {}
};

class UITableView : public UIScrollView {
 public:
  explicit UITableView(const Rect& frame = Rect(), UITableViewStyle style = UITableViewStyle::Plain);
  ~UITableView() override;

  UITableViewStyle style() const { return style_; }
  std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource);
  std::shared_ptr<UITableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
  // Also the scroll delegate.
  void setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate);

  // --- Sizes: the fixed ones, used where the delegate gives none.
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height);
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height);
  // Views above the first section and below the last, at their own height.
  const std::shared_ptr<UIView>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<UIView> view);
  const std::shared_ptr<UIView>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<UIView> view);

  // --- Separators.
  UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(UITableViewCellSeparatorStyle style);
  Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const Color& color);
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const EdgeInsets& insets);

  // --- Reuse.
  using CellFactory = std::function<std::shared_ptr<UITableViewCell>(const std::string& identifier)>;
  using HeaderFooterFactory = std::function<std::shared_ptr<UITableViewHeaderFooterView>(const std::string&)>;
  template <class Cell>
  void registerCellClass(const std::string& identifier) {
    registerCellFactory(identifier, [](const std::string& id) {
      return std::make_shared<Cell>(UITableViewCellStyle::Default, id);
    });
  }
  void registerCellFactory(const std::string& identifier, CellFactory factory);
  template <class View>
  void registerHeaderFooterClass(const std::string& identifier) {
    registerHeaderFooterFactory(identifier, [](const std::string& id) { return std::make_shared<View>(id); });
  }
  void registerHeaderFooterFactory(const std::string& identifier, HeaderFooterFactory factory);
  // A queued cell (prepared for reuse) or a new one of the registered class; null when neither.
  std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  std::shared_ptr<UITableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(const std::string& identifier);
  // Cells made through registered classes and headers made for titles (tests count them).
  size_t madeCellCount() const { return madeCells_; }

  // --- Data.
  void reloadData();
  int numberOfSections() const { return int(sections_.size()); }
  int numberOfRowsInSection(int section) const;

  // --- Queries, in the table's content coordinates.
  std::vector<std::shared_ptr<UITableViewCell>> visibleCells() const;
  std::vector<NSIndexPath> indexPathsForVisibleRows() const;
  // Null for a row off screen.
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(NSIndexPath indexPath) const;
  std::optional<NSIndexPath> indexPathForCell(const UITableViewCell& cell) const;
  std::optional<NSIndexPath> indexPathForRowAtPoint(Point point) const;
  // Empty for a row that does not exist.
  Rect rectForRowAtIndexPath(NSIndexPath indexPath) const;
  Rect rectForSection(int section) const;
  Rect rectForHeaderInSection(int section) const;
  Rect rectForFooterInSection(int section) const;
  // The header shown for the section; null off screen or without one.
  std::shared_ptr<UIView> headerViewForSection(int section) const;
  void scrollToRowAtIndexPath(NSIndexPath indexPath, UITableViewScrollPosition position, bool animated);

  // --- Selection. Taps select (and tell the delegate); the calls here do not tell it.
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
  std::optional<NSIndexPath> indexPathForSelectedRow() const;
  std::vector<NSIndexPath> indexPathsForSelectedRows() const;
  void selectRowAtIndexPath(NSIndexPath indexPath, bool animated, UITableViewScrollPosition position);
  void deselectRowAtIndexPath(NSIndexPath indexPath, bool animated);

  void layoutSubviews() override;
  void touchesBegan(const UITouchSet& touches, const UIEvent* event) override;
  void touchesMoved(const UITouchSet& touches, const UIEvent* event) override;
  void touchesEnded(const UITouchSet& touches, const UIEvent* event) override;
  void touchesCancelled(const UITouchSet& touches, const UIEvent* event) override;

 private:
  struct SectionGeometry {
    double top = 0;  // where the header starts
    double header = 0;
    double footer = 0;
    std::vector<double> rowTops;  // content y of each row
    std::vector<double> rowHeights;
    std::string headerTitle, footerTitle;
    double bottom() const;
  };
  struct ShownSupplement {
    std::shared_ptr<UIView> view;
    bool titled = false;  // made by the table for a title
  };
  void rebuildGeometry();
  void recycle(const std::shared_ptr<UITableViewCell>& cell);
  void recycleSupplement(ShownSupplement& shown);
  std::optional<NSIndexPath> rowAt(double y) const;
  void showSupplement(std::map<int, ShownSupplement>& shown, int section, bool header, const Rect& rect);
  void unhighlight();
  bool isValid(NSIndexPath indexPath) const;

  UITableViewStyle style_;
  std::weak_ptr<UITableViewDataSource> dataSource_;
  std::weak_ptr<UITableViewDelegate> tableDelegate_;
  double rowHeight_ = 44;
  double sectionHeaderHeight_;
  double sectionFooterHeight_;
  std::shared_ptr<UIView> tableHeaderView_, tableFooterView_;
  UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyle::SingleLine;
  Color separatorColor_{0.78, 0.78, 0.8, 1};
  EdgeInsets separatorInset_{0, 15, 0, 0};

  std::map<std::string, CellFactory> cellFactories_;
  std::map<std::string, HeaderFooterFactory> headerFooterFactories_;
  std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> cellQueues_;
  std::map<std::string, std::vector<std::shared_ptr<UITableViewHeaderFooterView>>> headerFooterQueues_;
  size_t madeCells_ = 0;

  bool needsReload_ = true;
  bool loading_ = false;  // inside the data source's calls
  std::vector<SectionGeometry> sections_;
  std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> visible_;
  std::map<int, ShownSupplement> headers_, footers_;
  std::set<NSIndexPath> selected_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  std::optional<NSIndexPath> touchedRow_;
  Point touchStart_;
};

}  // namespace UI
