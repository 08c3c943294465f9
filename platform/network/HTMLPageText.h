#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What a web view shows of an HTML page without a script or style engine: its
// title and the text of its body in blocks (paragraphs, headings, list items,
// table rows, preformatted text), with the links in them. Line breaks are
// kept inside a block (two at most in a row) and other white space collapsed,
// except in preformatted text, which keeps its spaces and lines. Table cells
// are a space apart. A block of nothing but white space (no-break and
// ideographic spaces too) is no block. Scripts, styles and the like are skipped, and so are elements with
// the `hidden` attribute or an inline `display: none`. Parsed by libxml2's HTML
// parser, so any bytes give a result; everything is bounded (input, parse
// time, attributes of an element, depth, nodes, text, links). The parse may
// take up to maximumParseTime: call it off the main thread. libxml2's
// messages (an undecodable page) go to NSLog.
class HTMLPageText {
 public:
  enum class BlockKind { Paragraph, Heading, ListItem, TableRow, Preformatted };
  // Bytes [location, location + length) of a block's text, and the link's
  // href as the page writes it (at most maximumHrefSize bytes).
  struct Link {
    std::size_t location = 0;
    std::size_t length = 0;
    std::string href;
    bool operator==(const Link&) const = default;
  };
  struct Block {
    BlockKind kind = BlockKind::Paragraph;
    // UTF-8, not empty, no white space at its end; none at its start either,
    // except the indent of preformatted text.
    std::string text;
    std::vector<Link> links;  // in order, not overlapping, never empty
    bool operator==(const Block&) const = default;
  };

  // Bytes past this are not parsed.
  static constexpr std::size_t kMaximumInputSize = std::size_t{8} * 1024 * 1024;
  // The parse reads no more input once this has passed; the page is what was read.
  static constexpr std::chrono::milliseconds kMaximumParseTime{2000};
  // libxml2 checks each attribute of an element against all the ones before
  // it, so one element with many of them costs quadratic time: the parse
  // reads no more input once an element has more than about this many.
  static constexpr std::size_t kMaximumAttributes = 128;
  // Elements nested deeper than this are skipped with their content.
  static constexpr int kMaximumDepth = 256;
  // The walk stops after this many nodes, the text at these sizes (bytes).
  static constexpr std::size_t kMaximumNodes = 1'000'000;
  static constexpr std::size_t kMaximumTitleSize = 1024;
  static constexpr std::size_t kMaximumTextSize = 100'000;
  static constexpr std::size_t kMaximumBlocks = 1000;
  // Links past this many are text; a longer href is no link.
  static constexpr std::size_t kMaximumLinks = 2000;
  static constexpr std::size_t kMaximumHrefSize = std::size_t{8} * 1024;

  // `charset` names the encoding the bytes are in (from the reply's content
  // type); without one, UTF-8 when the bytes are UTF-8, else what the page
  // declares, else Latin-1.
  static HTMLPageText fromHTML(std::string_view html, const std::string& charset = "");
  // The same with the input read only until `deadline`.
  static HTMLPageText fromHTML(std::string_view html, const std::string& charset,
                               std::chrono::steady_clock::time_point deadline);

  const std::string& title() const { return title_; }
  const std::vector<Block>& blocks() const { return blocks_; }
  // Whether a bound cut the text short.
  bool isTruncated() const { return truncated_; }

 private:
  class Walker;

  std::string title_;
  std::vector<Block> blocks_;
  bool truncated_ = false;
};
