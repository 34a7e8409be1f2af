// A collection: items in sections, placed by a flow layout in lines across the scroll direction
// (rows when it scrolls vertically, columns when it scrolls horizontally), with section headers
// and footers. Only the items on screen have cells; a cell that scrolls off goes to the reuse
// queue of its identifier, where the data source takes it back (or a new one of the class
// registered for the identifier). A touch highlights its item; a tap selects it.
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

namespace UI {

class UICollectionView;

inline constexpr const char* UICollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* UICollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// Headers, footers and cells: views handed out again for other index paths.
class UICollectionReusableView : public UIView {
 public:
  explicit UICollectionReusableView(const Rect& frame = Rect()) : UIView(frame) {}
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Called when the collection hands the view out again.
  virtual void prepareForReuse() {}

 private:
  friend class UICollectionView;
  std::string reuseIdentifier_;
};

class UICollectionViewCell : public UICollectionReusableView {
 public:
  explicit UICollectionViewCell(const Rect& frame = Rect());
  // Subviews of the cell go here.
  const std::shared_ptr<UIView>& contentView() const {
    attach();
    return contentView_;
  }
  // Shown behind the content; the selected one only while selected or highlighted.
  const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<UIView> view);
  const std::shared_ptr<UIView>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<UIView> view);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  void prepareForReuse() override;
  void layoutSubviews() override;
  void didMoveToSuperview() override { attach(); }

 private:
  // Puts the content view in, once the cell is in shared ownership.
  void attach() const;
  mutable bool attached_ = false;
  void updateBackgrounds();
  std::shared_ptr<UIView> contentView_;
  std::shared_ptr<UIView> backgroundView_;
  std::shared_ptr<UIView> selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

enum class UICollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };
enum UICollectionViewScrollPosition : uint32_t {
  UICollectionViewScrollPositionNone = 0,
  UICollectionViewScrollPositionTop = 1 << 0,
  UICollectionViewScrollPositionCenteredVertically = 1 << 1,
  UICollectionViewScrollPositionBottom = 1 << 2,
  UICollectionViewScrollPositionLeft = 1 << 3,
  UICollectionViewScrollPositionCenteredHorizontally = 1 << 4,
  UICollectionViewScrollPositionRight = 1 << 5,
};

// Where a flow layout puts things. A line holds as many items as fit across it with the minimum
// spacing between them; the room left over in a full line goes evenly between its items, the
// last line of a section keeps the spacing of the full lines before it (the minimum when it is
// the only one), and a line of one item has it in the middle. Items are centred along the line's
// depth. The delegate's answers, where it gives them, override the fixed values.
class UICollectionViewFlowLayout {
 public:
  Size itemSize() const { return itemSize_; }
  void setItemSize(Size size) { itemSize_ = size; }
  double minimumLineSpacing() const { return minimumLineSpacing_; }
  void setMinimumLineSpacing(double spacing) { minimumLineSpacing_ = spacing; }
  double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
  void setMinimumInteritemSpacing(double spacing) { minimumInteritemSpacing_ = spacing; }
  EdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(const EdgeInsets& insets) { sectionInset_ = insets; }
  UICollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
  void setScrollDirection(UICollectionViewScrollDirection direction) { scrollDirection_ = direction; }
  // Only the height counts when scrolling vertically, only the width when horizontally.
  Size headerReferenceSize() const { return headerReferenceSize_; }
  void setHeaderReferenceSize(Size size) { headerReferenceSize_ = size; }
  Size footerReferenceSize() const { return footerReferenceSize_; }
  void setFooterReferenceSize(Size size) { footerReferenceSize_ = size; }

 private:
  Size itemSize_{50, 50};
  double minimumLineSpacing_ = 10;
  double minimumInteritemSpacing_ = 10;
  EdgeInsets sectionInset_;
  UICollectionViewScrollDirection scrollDirection_ = UICollectionViewScrollDirection::Vertical;
  Size headerReferenceSize_;
  Size footerReferenceSize_;
};

// Held weakly.
class UICollectionViewDataSource {
 public:
  virtual ~UICollectionViewDataSource() = default;
  virtual int numberOfSectionsInCollectionView(UICollectionView& collectionView) { return 1; }
  virtual int numberOfItemsInSection(UICollectionView& collectionView, int section) = 0;
  virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                       NSIndexPath indexPath) = 0;
  // Asked for headers and footers whose reference size is not zero.
  virtual std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(UICollectionView& collectionView,
                                                                                     const std::string& kind,
                                                                                     NSIndexPath indexPath) {
    return nullptr;
  }
};

// Held weakly; it is also the collection's scroll delegate and the flow layout's delegate. Sizes
// with a negative width, spacings below 0 and insets with a negative top mean "the layout's own".
class UICollectionViewDelegate : public UIScrollViewDelegate {
 public:
  virtual Size sizeForItemAtIndexPath(UICollectionView& collectionView, NSIndexPath indexPath) { return {-1, -1}; }
  virtual EdgeInsets insetForSectionAtIndex(UICollectionView& collectionView, int section) { return {-1, 0, 0, 0}; }
  virtual double minimumLineSpacingForSectionAtIndex(UICollectionView& collectionView, int section) { return -1; }
  virtual double minimumInteritemSpacingForSectionAtIndex(UICollectionView& collectionView, int section) { return -1; }
  virtual Size referenceSizeForHeaderInSection(UICollectionView& collectionView, int section) { return {-1, -1}; }
  virtual Size referenceSizeForFooterInSection(UICollectionView& collectionView, int section) { return {-1, -1}; }

  virtual void willDisplayCell(UICollectionView& collectionView, UICollectionViewCell& cell, NSIndexPath indexPath) {}
  virtual bool shouldHighlightItemAtIndexPath(UICollectionView& collectionView, NSIndexPath indexPath) { return true; }
  virtual void didHighlightItemAtIndexPath(UICollectionView& collectionView, NSIndexPath indexPath) {}
  virtual void didUnhighlightItemAtIndexPath(UICollectionView& collectionView, NSIndexPath indexPath) {}
  virtual bool shouldSelectItemAtIndexPath(UICollectionView& collectionView, NSIndexPath indexPath) { return true; }
  virtual void didSelectItemAtIndexPath(UICollectionView& collectionView, NSIndexPath indexPath) {}
  virtual bool shouldDeselectItemAtIndexPath(UICollectionView& collectionView, NSIndexPath indexPath) { return true; }
  virtual void didDeselectItemAtIndexPath(UICollectionView& collectionView, NSIndexPath indexPath) {}
};

class UICollectionView : public UIScrollView {
 public:
  UICollectionView(const Rect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout);
  ~UICollectionView() override;

  const std::shared_ptr<UICollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }
  void setCollectionViewLayout(std::shared_ptr<UICollectionViewFlowLayout> layout);
  std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource);
  std::shared_ptr<UICollectionViewDelegate> collectionDelegate() const { return collectionDelegate_.lock(); }
  // Also the scroll delegate.
  void setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate);

  // --- Reuse.
  using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>()>;
  using SupplementFactory = std::function<std::shared_ptr<UICollectionReusableView>()>;
  template <class Cell>
  void registerCellClass(const std::string& identifier) {
    registerCellFactory(identifier, [] { return std::make_shared<Cell>(); });
  }
  void registerCellFactory(const std::string& identifier, CellFactory factory);
  template <class View>
  void registerSupplementaryViewClass(const std::string& kind, const std::string& identifier) {
    registerSupplementaryFactory(kind, identifier, [] { return std::make_shared<View>(); });
  }
  void registerSupplementaryFactory(const std::string& kind, const std::string& identifier, SupplementFactory factory);
  // A queued cell (prepared for reuse) or a new one of the registered class; null (logged) for
  // an identifier nothing was registered for.
  std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                              NSIndexPath indexPath);
  std::shared_ptr<UICollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                                  const std::string& identifier,
                                                                                  NSIndexPath indexPath);
  // Cells and supplementary views made through registered classes (tests count them).
  size_t madeViewCount() const { return madeViews_; }

  // --- Data.
  void reloadData();
  int numberOfSections();
  int numberOfItemsInSection(int section);

  // --- Queries, in content coordinates.
  std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells() const;
  std::vector<NSIndexPath> indexPathsForVisibleItems() const;
  // Null for an item off screen.
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(NSIndexPath indexPath) const;
  std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell& cell) const;
  std::optional<NSIndexPath> indexPathForItemAtPoint(Point point);
  // Empty for an item that does not exist.
  Rect frameForItemAtIndexPath(NSIndexPath indexPath);
  Rect frameForSupplementaryElementOfKind(const std::string& kind, int section);
  // The header or footer shown for the section; null off screen or without one.
  std::shared_ptr<UICollectionReusableView> supplementaryViewForElementKind(const std::string& kind, int section) const;
  void scrollToItemAtIndexPath(NSIndexPath indexPath, uint32_t position, bool animated);

  // --- Selection. Taps select (and tell the delegate); the calls here do not tell it.
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
  std::vector<NSIndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
  void selectItemAtIndexPath(NSIndexPath indexPath, bool animated, uint32_t position);
  void deselectItemAtIndexPath(NSIndexPath indexPath, bool animated);

  void setFrame(const Rect& frame) override;
  void layoutSubviews() override;
  void touchesBegan(const UITouchSet& touches, const UIEvent* event) override;
  void touchesMoved(const UITouchSet& touches, const UIEvent* event) override;
  void touchesEnded(const UITouchSet& touches, const UIEvent* event) override;
  void touchesCancelled(const UITouchSet& touches, const UIEvent* event) override;

 private:
  struct SectionGeometry {
    Rect header, footer;
    std::vector<Rect> items;
  };
  struct Shown {
    std::shared_ptr<UICollectionReusableView> view;
    std::string kind;  // empty for cells
  };
  void rebuildGeometryIfNeeded();
  void rebuildGeometry();
  void recycle(const Shown& shown);
  bool isValid(NSIndexPath indexPath);
  void unhighlight();
  std::shared_ptr<UICollectionReusableView> dequeue(const std::string& kind, const std::string& identifier);

  std::shared_ptr<UICollectionViewFlowLayout> layout_;
  std::weak_ptr<UICollectionViewDataSource> dataSource_;
  std::weak_ptr<UICollectionViewDelegate> collectionDelegate_;
  // By kind ("" for cells), then identifier.
  std::map<std::string, std::map<std::string, SupplementFactory>> factories_;
  std::map<std::string, std::map<std::string, std::vector<std::shared_ptr<UICollectionReusableView>>>> queues_;
  size_t madeViews_ = 0;

  bool needsReload_ = true;
  double geometryExtent_ = -1;  // the width (or height) the geometry was made for
  std::vector<SectionGeometry> sections_;
  std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> visible_;
  std::map<std::pair<std::string, int>, std::shared_ptr<UICollectionReusableView>> supplements_;
  std::set<NSIndexPath> selected_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  std::optional<NSIndexPath> touchedItem_;
};

}  // namespace UI
