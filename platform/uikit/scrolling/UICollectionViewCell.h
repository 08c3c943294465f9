#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/views/UIView.h"

// One item of a collection view. Content goes into contentView, which covers
// the cell and follows its size; views added to the cell itself lie above it.
// A collection view hands cells out again after prepareForReuse.
class UICollectionViewCell : public UIView {
 public:
  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(UICollectionViewCell)

  const std::shared_ptr<UIView>& contentView() const { return contentView_; }

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected) { selected_ = selected; }

  // The identifier the cell was registered and dequeued under; absent for a
  // cell made by hand.
  const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::optional<std::string> identifier) { reuseIdentifier_ = std::move(identifier); }

  // Called before a queued cell is handed out again: clears the selection.
  // Subclasses reset their own state, base first.
  virtual void prepareForReuse();

 private:
  std::shared_ptr<UIView> contentView_;
  bool selected_ = false;
  std::optional<std::string> reuseIdentifier_;
};
