// HTMLPageText::fromHTML on any bytes, with and without a declared charset:
// everything it gives is UTF-8 within its bounds, and white space is
// collapsed as it promises.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/foundation/NSString.h"
#include "platform/services/HTMLPageText.h"

namespace {

bool has(std::string_view text, std::string_view piece) { return text.find(piece) != std::string_view::npos; }

bool isSpaceByte(char c) { return c == ' ' || c == '\n'; }

void checkCollapsed(std::string_view text, bool lineBreaksAllowed) {
  fuzz::require(!has(text, "\t") && !has(text, "\r") && !has(text, "\f"), "tabs, returns and feeds are collapsed");
  fuzz::require(!has(text, "  ") && !has(text, " \n") && !has(text, "\n "), "no run of white space");
  fuzz::require(!has(text, "\n\n\n"), "at most two line breaks in a row");
  fuzz::require(lineBreaksAllowed || !has(text, "\n"), "a title is one line");
  fuzz::require(text.empty() || (!isSpaceByte(text.front()) && !isSpaceByte(text.back())),
                "no white space at either end");
}

void check(const HTMLPageText& page) {
  fuzz::require(NSString::isValidUTF8(page.title()), "the title is UTF-8");
  fuzz::require(page.title().size() <= HTMLPageText::maximumTitleSize, "the title is bounded");
  checkCollapsed(page.title(), false);
  fuzz::require(page.blocks().size() <= HTMLPageText::maximumBlocks, "the blocks are bounded");
  std::size_t text = 0;
  for (const auto& block : page.blocks()) {
    fuzz::require(!block.text.empty(), "no empty block");
    fuzz::require(NSString::isValidUTF8(block.text), "block text is UTF-8");
    checkCollapsed(block.text, true);
    text += block.text.size();
  }
  fuzz::require(text <= HTMLPageText::maximumTextSize, "the text is bounded");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view html(reinterpret_cast<const char*>(data), size);
  check(HTMLPageText::fromHTML(html));
  check(HTMLPageText::fromHTML(html, "GBK"));
  return 0;
}
