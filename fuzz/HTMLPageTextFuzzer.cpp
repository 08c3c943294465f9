// HTMLPageText::fromHTML on any bytes, with and without a declared charset:
// everything it gives is UTF-8 within its bounds, white space is collapsed
// as it promises (preformatted text keeps its spaces), and links lie inside
// their block's text on character boundaries, in order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/foundation/NSString.h"
#include "platform/network/HTMLPageText.h"

namespace {

bool has(std::string_view text, std::string_view piece) { return text.find(piece) != std::string_view::npos; }

// Only space and line break are counted, because the other white-space bytes are required absent
// before this is used.
bool isSpaceByte(char c) { return c == ' ' || c == '\n'; }

void checkCollapsed(std::string_view text, bool lineBreaksAllowed) {
  FuzzCheck::require(!has(text, "\t") && !has(text, "\r") && !has(text, "\f"), "tabs, returns and feeds are collapsed");
  FuzzCheck::require(!has(text, "  ") && !has(text, " \n") && !has(text, "\n "), "no run of white space");
  // A run of exactly two line breaks passes.
  FuzzCheck::require(!has(text, "\n\n\n"), "at most two line breaks in a row");
  FuzzCheck::require(lineBreaksAllowed || !has(text, "\n"), "a title is one line");
  // An empty title passes, since front and back are read only when there is text.
  FuzzCheck::require(text.empty() || (!isSpaceByte(text.front()) && !isSpaceByte(text.back())),
                "no white space at either end");
}

void checkPreformatted(std::string_view text) {
  FuzzCheck::require(!has(text, "\t") && !has(text, "\r") && !has(text, "\f"), "tabs, returns and feeds are replaced");
  // front() needs a non-empty text, which check requires of every block before calling this.
  // Leading spaces and runs of spaces are allowed here, unlike in collapsed text.
  FuzzCheck::require(text.front() != '\n' && !isSpaceByte(text.back()), "no line break before, no white space after");
}

bool startsCharacter(std::string_view text, std::size_t at) {
  // A byte of the form 10xxxxxx continues a UTF-8 character. The end of the text also counts as a
  // boundary, so a link may end there.
  return at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

void checkLinks(const HTMLPageText::Block& block) {
  std::size_t end = 0;
  for (const auto& link : block.links) {
    // `end` is where the previous link stopped, starting at 0. So a link may touch the one before
    // it but never overlap or precede it.
    FuzzCheck::require(link.length > 0 && link.location >= end, "links are in order, apart and not empty");
    end = link.location + link.length;
    FuzzCheck::require(end <= block.text.size(), "a link lies inside its text");
    FuzzCheck::require(startsCharacter(block.text, link.location) && startsCharacter(block.text, end),
                  "a link starts and ends at characters");
    FuzzCheck::require(!link.href.empty() && link.href.size() <= HTMLPageText::kMaximumHrefSize &&
                      NSString::isValidUTF8(link.href),
                  "an href is UTF-8 and bounded");
  }
}

void check(const HTMLPageText& page) {
  FuzzCheck::require(NSString::isValidUTF8(page.title()), "the title is UTF-8");
  FuzzCheck::require(page.title().size() <= HTMLPageText::kMaximumTitleSize, "the title is bounded");
  checkCollapsed(page.title(), false);
  FuzzCheck::require(page.blocks().size() <= HTMLPageText::kMaximumBlocks, "the blocks are bounded");
  // Text sizes and link counts are summed over all blocks and compared with the page caps after
  // the loop.
  std::size_t text = 0;
  std::size_t links = 0;
  for (const auto& block : page.blocks()) {
    FuzzCheck::require(!block.text.empty(), "no empty block");
    FuzzCheck::require(NSString::isValidUTF8(block.text), "block text is UTF-8");
    if (block.kind == HTMLPageText::BlockKind::Preformatted) {
      checkPreformatted(block.text);
    } else {
      checkCollapsed(block.text, true);
    }
    checkLinks(block);
    links += block.links.size();
    text += block.text.size();
  }
  FuzzCheck::require(links <= HTMLPageText::kMaximumLinks, "the links are bounded");
  FuzzCheck::require(text <= HTMLPageText::kMaximumTextSize, "the text is bounded");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view html(reinterpret_cast<const char*>(data), size);
  // Each input runs twice, the second time with "GBK" declared, so decoding from a declared
  // charset is checked as well as the default.
  check(HTMLPageText::fromHTML(html));
  check(HTMLPageText::fromHTML(html, "GBK"));
  return 0;
}
