#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/uikit/controllers/UIViewController.h"

// The hits of one cloud-drive type for one keyword, in a pull table.
class VXResultViewController : public UIViewController {
 public:
  NS_DECLARE_CLASS(VXResultViewController)

  // Set by the pushing screen before the view loads.
  const std::string& keyWord() const { return keyWord_; }
  void setKeyWord(const std::string& keyWord) { keyWord_ = keyWord; }
  int souceType() const { return souceType_; }
  void setSouceType(int souceType) { souceType_ = souceType; }
  std::size_t panType() const { return panType_; }
  void setPanType(std::size_t panType) { panType_ = panType; }

 private:
  std::string keyWord_;
  int souceType_ = 0;
  std::size_t panType_ = 0;
};
