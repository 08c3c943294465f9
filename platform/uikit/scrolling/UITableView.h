#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSIndexPath.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/scrolling/UITableViewCell.h"
#include "platform/uikit/scrolling/UITableViewDataSource.h"
#include "platform/uikit/scrolling/UITableViewDelegate.h"

enum class UITableViewStyle { Plain = 0, Grouped = 1 };

// A vertical list of sections: in each, a header band, the rows and a footer
// band, stacked from y = 0 of the content, as wide as the table.
//
// Loading asks the data source and delegate for every count and height at
// once, so contentSize is right as soon as it returns; cells are asked for at
// the next layout pass, only for the rows that intersect the bounds, and the
// header and footer views for the bands that do. reloadData loads at once;
// a table never loaded, or given a new data source, loads at its next layout.
// Rows that leave the bounds take their cells off the table into a queue per
// reuse identifier, from which dequeueReusableCellWithIdentifier hands them
// out again. Cells and band views go behind the table's other subviews.
//
// A tap on a row (a touch that reaches the table through the responder chain,
// stays within the tap tolerance and is not cancelled) selects it when the
// finger lifts: see touchesEnded.
class UITableView : public UIScrollView {
 public:
  static constexpr CGFloat kDefaultRowHeight = 44;

  // Plain style.
  void initWithFrame(const CGRect& frame) override;
  // White, bouncing vertically even when the content fits, single-line
  // separators, rows 44 points high. Both styles lay out alike.
  virtual void initWithFrame(const CGRect& frame, UITableViewStyle style);

  NS_DECLARE_CLASS(UITableView)

  UITableViewStyle style() const { return style_; }

  std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
  // Marks the table for a load at its next layout.
  virtual void setDataSource(const std::weak_ptr<UITableViewDataSource>& dataSource);
  // The delegate when it is a table delegate (setDelegate takes any scroll
  // view delegate).
  std::shared_ptr<UITableViewDelegate> tableDelegate() const;

  // The height of rows the delegate does not size; read at each load.
  CGFloat rowHeight() const { return rowHeight_; }
  void setRowHeight(CGFloat height) { rowHeight_ = height; }
  // Single lines are drawn between the rows of a section.
  UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(UITableViewCellSeparatorStyle style);

  // Asks every count and height now and sets contentSize; the cells shown go
  // back to their queues, the band views are dropped, the selection is
  // cleared, and the next layout asks for what is in view.
  virtual void reloadData();
  // From the last load; 0 before the first.
  std::int64_t numberOfSections() const { return static_cast<std::int64_t>(sections_.size()); }
  std::int64_t numberOfRowsInSection(std::int64_t section) const;

  // A queued cell, after its prepareForReuse, or nothing.
  std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // The cells on the table, top to bottom.
  std::vector<std::shared_ptr<UITableViewCell>> visibleCells() const;
  // The row's cell while it is in view, else nothing.
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& indexPath) const;
  // The row whose rectangle holds `point` (content coordinates, so the
  // table's own); nothing over a header or footer band or outside the rows.
  std::optional<NSIndexPath> indexPathForRowAtPoint(const CGPoint& point) const;
  // In content coordinates; the zero rectangle for a row the last load did
  // not have.
  CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath) const;
  std::optional<NSIndexPath> indexPathForSelectedRow() const { return selectedIndexPath_; }

  // Loads if marked, then takes off the views that left the bounds, places
  // the rest and asks for those that came in, in content order.
  void layoutSubviews() override;

  // Selection by tap. touchesBegan notes the row under the finger; a move
  // beyond the tap tolerance or a cancel forgets it; touchesEnded over the
  // same row selects it: the previous row's cell is deselected, the row's
  // cell selected, then didSelectRowAtIndexPath. The table keeps these
  // touches; a subclass that does not call these keeps a touch from them.
  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 private:
  // Content y of a section's parts: the header band from `top`, then row i
  // from rowEdges[i] to rowEdges[i + 1], then the footer band.
  struct SectionGeometry {
    CGFloat top = 0;
    CGFloat headerHeight = 0;
    std::vector<CGFloat> rowEdges;
    CGFloat footerHeight = 0;

    std::int64_t rows() const { return static_cast<std::int64_t>(rowEdges.size()) - 1; }
    CGFloat rowsEnd() const { return rowEdges.back(); }
    CGFloat bottom() const { return rowsEnd() + footerHeight; }
  };
  enum class Band { Header, Footer };
  // A finger that came down on a row.
  struct PendingTap {
    NSIndexPath indexPath;
    CGPoint start;  // window coordinates
  };

  void loadData();
  SectionGeometry loadSection(UITableViewDataSource& source, std::int64_t section, CGFloat top);
  // Every shown cell to its queue, every band view off the table.
  void takeOffAllViews();
  void enqueueCell(const std::shared_ptr<UITableViewCell>& cell);
  void takeOffBandView(const std::shared_ptr<UIView>& view);
  void takeOffViewsOutside(const CGRect& visible);
  void placeShownViews();
  // False when a callback reloaded the table meanwhile.
  bool showViewsInside(const CGRect& visible);
  bool showBand(Band band, std::int64_t section, const CGRect& visible);
  bool showRow(const NSIndexPath& indexPath, const CGRect& visible);
  CGRect bandRect(Band band, std::int64_t section) const;
  std::map<std::int64_t, std::shared_ptr<UIView>>& bandViews(Band band);
  bool showsSeparatorBelow(const NSIndexPath& indexPath) const;
  // The row under the touch, if any.
  std::optional<NSIndexPath> rowUnderTouch(const UITouchSet& touches) const;
  // Beyond the tap tolerance from where it came down, the finger is no tap.
  void forgetTapMovedAway(const UITouchSet& touches);
  void selectRowByTap(const NSIndexPath& indexPath);

  UITableViewStyle style_ = UITableViewStyle::Plain;
  std::weak_ptr<UITableViewDataSource> dataSource_;
  CGFloat rowHeight_ = kDefaultRowHeight;
  UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyle::SingleLine;

  bool needsReload_ = true;
  // Counts loads, so a fill can tell that a callback reloaded the table.
  std::uint64_t loadGeneration_ = 0;
  std::vector<SectionGeometry> sections_;
  std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> shownCells_;
  // Bands in view whose view was asked for; nullptr when the delegate gave none.
  std::map<std::int64_t, std::shared_ptr<UIView>> headerViews_;
  std::map<std::int64_t, std::shared_ptr<UIView>> footerViews_;
  std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> reuseQueues_;
  std::optional<NSIndexPath> selectedIndexPath_;
  std::optional<PendingTap> pendingTap_;
};
