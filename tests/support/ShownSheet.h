/*
 * Reads the share sheet back from the overlay window's view tree. read walks every view depth
 * first and pairs each button tagged 1 to 10 with the labels tagged ten higher. Untagged labels
 * outside buttons are kept apart. setShareAppsInstalled writes the user-defaults flags for both
 * targets.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/services/DimmingOverlayWindow.h"
#include "platform/services/QQLibrary.h"
#include "platform/services/WeChatLibrary.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/views/UILabel.h"

// The share sheet as the overlay window shows it: entry k's button has the
// tag k + 1 and its caption the tag k + 11. Other labels outside buttons (a
// title line) are collected apart.
struct ShownSheet {
  struct Entry {
    std::optional<std::string> caption;
    std::shared_ptr<UIButton> button;
  };

  std::vector<Entry> entries;
  std::vector<std::optional<std::string>> otherTexts;

  static ShownSheet read() {
    std::vector<std::shared_ptr<UIView>> views;
    collect(DimmingOverlayWindow::sharedInstance(), views);
    ShownSheet sheet;
    for (const auto& view : views) {
      auto label = std::dynamic_pointer_cast<UILabel>(view);
      // Only an untagged label outside any button lands here; tagged labels are picked up below as
      // captions.
      if (label && label->tag() == 0 && !insideButton(label)) sheet.otherTexts.push_back(label->text());
      auto button = std::dynamic_pointer_cast<UIButton>(view);
      if (!button || button->tag() < 1 || button->tag() > 10) continue;
      for (const auto& other : views) {
        auto caption = std::dynamic_pointer_cast<UILabel>(other);
        // Every label with the matching tag makes an entry, so a button with two captions appears
        // twice and one with none is left out.
        if (caption && caption->tag() == button->tag() + 10) sheet.entries.push_back({caption->text(), button});
      }
    }
    // Entries come out in tag order, which is entry order, not in the order the views were found.
    std::sort(sheet.entries.begin(), sheet.entries.end(),
              [](const auto& a, const auto& b) { return a.button->tag() < b.button->tag(); });
    return sheet;
  }

  std::vector<std::optional<std::string>> captions() const {
    std::vector<std::optional<std::string>> found;
    for (const auto& entry : entries) found.push_back(entry.caption);
    return found;
  }

  // The button of the entry with this caption; null without one.
  std::shared_ptr<UIButton> button(const std::string& caption) const {
    for (const auto& entry : entries) {
      // Compares an optional with a string, so an entry without caption text never matches. Of
      // equal captions, the lowest tag wins.
      if (entry.caption == caption) return entry.button;
    }
    return nullptr;
  }

 private:
  static void collect(const std::shared_ptr<UIView>& view, std::vector<std::shared_ptr<UIView>>& views) {
    views.push_back(view);
    for (const auto& child : view->subviews()) collect(child, views);
  }

  static bool insideButton(std::shared_ptr<UIView> view) {
    // Climbs the superview chain to the top, so a label at any depth under a button counts as
    // inside it.
    for (; view; view = view->superview()) {
      if (std::dynamic_pointer_cast<UIButton>(view)) return true;
    }
    return false;
  }
};

// Which share targets the sheet finds installed.
inline void setShareAppsInstalled(bool weChat, bool qq) {
  NSUserDefaults::standardUserDefaults().setBool(weChat, WeChatLibrary::kInstalledDefaultsKey);
  NSUserDefaults::standardUserDefaults().setBool(qq, QQLibrary::kInstalledDefaultsKey);
}
