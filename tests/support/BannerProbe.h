#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/AdBannerView.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIWindow.h"

// The ad banners among the window's own subviews, bottom first.
inline std::vector<std::shared_ptr<AdBannerView>> bannersOn(const std::shared_ptr<UIWindow>& window) {
  std::vector<std::shared_ptr<AdBannerView>> banners;
  if (!window) return banners;
  for (const auto& view : window->subviews()) {
    if (auto banner = std::dynamic_pointer_cast<AdBannerView>(view)) banners.push_back(banner);
  }
  return banners;
}

// The application's first window is where the banner lives.
inline std::size_t bannersOnFirstWindow() {
  const auto& windows = UIApplication::sharedApplication()->windows();
  return windows.empty() ? 0 : bannersOn(windows.front()).size();
}

// "step: shown/made": the banners on the first window and those ever made,
// e.g. "push: 0/1".
inline std::string bannerState(const std::string& step) {
  return step + ": " + std::to_string(bannersOnFirstWindow()) + "/" +
         std::to_string(AdBannerView::constructions().size());
}
