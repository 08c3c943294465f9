#pragma once

#include <cstdint>

// Hears the taps on the type strip's items.
class VXPanTypeSelectViewControllerDelegate {
 public:
  virtual ~VXPanTypeSelectViewControllerDelegate() = default;

  // The user tapped item `index`, which is now selected.
  virtual void panTypeSelectViewControllerDidSelected(std::int64_t index) = 0;
};
