#pragma once

#include <cstdint>
#include <memory>

#include "platform/uikit/geometry/CGGeometry.h"

class UIView;
class UIViewController;

// What a paging container asks about its pages and tells about its moves.
// VXSwitchViewController adopts it itself and sends every message to itself,
// so its subclasses answer by overriding.
class VXSwitchViewControllerDelegate {
 public:
  virtual ~VXSwitchViewControllerDelegate() = default;

  // The child controller of page `index`, asked again each time the page's
  // cell is configured.
  virtual std::shared_ptr<UIViewController> switchViewControllerDidGetViewControllerAtIndex(std::uint64_t index) = 0;
  virtual std::int64_t numberOfSwitchViewController() = 0;

  // The view shown for a page's controller. Required of whoever adopts the
  // protocol; the container answers it (the controller's view), and a
  // subclass may answer otherwise.
  virtual std::shared_ptr<UIView> viewWithSwithViewController(const std::shared_ptr<UIViewController>& controller) = 0;
  // The pager's frame in the container's view; every page has its size.
  virtual CGRect rectOfView() = 0;
  // The pager came to rest with `index` under the middle of the screen.
  virtual void switchViewControllerDidStopAtIndex(std::int64_t index) = 0;

  // Optional, and left to subclasses by the container: a drag released past
  // the first page (left) or past the last one (right).
  virtual void switchViewControllerDidDragRight() {}
  virtual void switchViewControllerDidDragLeft() {}
};
