#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "toolkit/VXSwitchViewController.h"

// The ten result pages of one keyword under the strip of type names.
class VXResultSwitchViewController : public VXSwitchViewController {
 public:
  NS_DECLARE_CLASS(VXResultSwitchViewController)

  // Set by the pushing screen before the view loads.
  const std::string& keyWord() const { return keyWord_; }
  void setKeyWord(const std::string& keyWord) { keyWord_ = keyWord; }
  int souceType() const { return souceType_; }
  void setSouceType(int souceType) { souceType_ = souceType; }

 private:
  std::string keyWord_;
  int souceType_ = 0;
};
