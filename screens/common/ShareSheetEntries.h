#pragma once

#include <optional>
#include <string>

class VXButtonActionSheet;

// Adds the entries that pass `link` on: "复制链接" (records the copy event,
// then puts the link on the pasteboard), then WeChat friend and Moments when
// WeChat is installed, then QQ under `qqTitle` when QQ is installed. The
// shares carry `text`. The web page and the more page build their sheets
// with it.
void addShareEntries(VXButtonActionSheet& sheet, const std::optional<std::string>& link,
                     const std::optional<std::string>& text, const std::string& qqTitle);
