#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/views/UIView.h"

enum class UITableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class UITableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2 };
enum class UITableViewCellAccessoryType { None = 0, DisclosureIndicator = 1 };
enum class UITableViewCellSeparatorStyle { None = 0, SingleLine = 1 };

// One row of a table: a white view whose contentView (clear) holds the row's
// views. An accessory takes a band at the right edge, which narrows the
// content view; views added to the cell itself keep the frames they are given.
// The cell draws, under its subviews, a grey highlight while selected (unless
// its selection style is None), the table's separator along its bottom edge
// and the accessory.
class UITableViewCell : public UIView {
 public:
  // Width of the band an accessory takes at the right edge.
  static constexpr CGFloat kAccessoryWidth = 33;
  // The frame a cell has before a table places it.
  static constexpr CGRect kDefaultFrame{{0, 0}, {320, 44}};

  // The default style and no identifier, then the given frame.
  void initWithFrame(const CGRect& frame) override;
  // The view's initialiser with kDefaultFrame, then the content view.
  virtual void initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier);

  NS_DECLARE_CLASS(UITableViewCell)

  UITableViewCellStyle style() const { return style_; }
  const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<UIView>& contentView() const { return contentView_; }

  UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(UITableViewCellSelectionStyle style) { selectionStyle_ = style; }
  UITableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(UITableViewCellAccessoryType type);

  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { setSelected(selected, false); }
  virtual void setSelected(bool selected, bool animated);

  // Called when a table hands the cell out again from its reuse queue.
  virtual void prepareForReuse() {}

  void layoutSubviews() override;
  void drawContentInContext(CGContextRef context) override;

 private:
  friend class UITableView;

  // The full bounds less the accessory band.
  void placeContentView();
  void drawSelectionHighlight(CGContextRef context) const;
  void drawSeparator(CGContextRef context) const;
  void drawDisclosureIndicator(CGContextRef context) const;

  UITableViewCellStyle style_ = UITableViewCellStyle::Default;
  std::optional<std::string> reuseIdentifier_;
  std::shared_ptr<UIView> contentView_;
  UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::Blue;
  UITableViewCellAccessoryType accessoryType_ = UITableViewCellAccessoryType::None;
  bool selected_ = false;
  // Set by the table that shows the cell.
  bool showsSeparator_ = false;
};
