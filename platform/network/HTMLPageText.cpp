#include "platform/network/HTMLPageText.h"

#include <libxml/HTMLparser.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/UTF16Index.h"

namespace {

bool isOneOf(const xmlNode* node, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [node](const char* name) {
    return xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
  });
}

bool isSkipped(const xmlNode* node) {
  return isOneOf(node, {"script", "style", "noscript", "template", "title", "iframe", "object", "svg"});
}

bool isHeading(const xmlNode* node) { return isOneOf(node, {"h1", "h2", "h3", "h4", "h5", "h6"}); }

bool isBlock(const xmlNode* node) {
  return isHeading(node) ||
         isOneOf(node, {"p",     "div",   "li",         "ul",       "ol",         "dl",      "dt",      "dd",
                        "table", "tr",    "blockquote", "pre",      "section",    "article", "header",  "footer",
                        "nav",   "aside", "main",       "figure",   "figcaption", "form",    "address", "hr",
                        "body",  "html",  "center",     "fieldset", "details",    "summary"});
}

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Nothing a reader sees: white space, no-break and ideographic spaces, and
// zero-width characters (U+200B-U+200D, U+2060, U+FEFF).
bool isBlank(std::string_view text) {
  static constexpr std::string_view kBlanks[] = {"\xc2\xa0", "\xe3\x80\x80", "\xe2\x80\x8b", "\xe2\x80\x8c",
                                                "\xe2\x80\x8d", "\xe2\x81\xa0", "\xef\xbb\xbf"};
  while (!text.empty()) {
    if (isSpace(static_cast<unsigned char>(text.front()))) {
      text.remove_prefix(1);
      continue;
    }
    auto blank = std::find_if(std::begin(kBlanks), std::end(kBlanks), [&](std::string_view b) { return text.starts_with(b); });
    if (blank == std::end(kBlanks)) return false;
    text.remove_prefix(blank->size());
  }
  return true;
}

// Appends text with white space collapsed, stopping before a character that
// would take `text` past `limit` bytes; false once it has stopped.
bool appendCollapsed(std::string& text, bool& pendingSpace, std::string_view from, std::size_t limit) {
  for (char byte : from) {
    auto c = static_cast<unsigned char>(byte);
    if (isSpace(c)) {
      pendingSpace = true;
      continue;
    }
    if (!isContinuationByte(c)) {
      // A character starts here: it and the space before it must fit whole.
      std::size_t needed = 4 + (pendingSpace ? 1 : 0);
      if (text.size() + needed > limit) return false;
      if (pendingSpace && !text.empty() && text.back() != '\n') text += ' ';
      pendingSpace = false;
    }
    text += byte;
  }
  return true;
}

// A node's text as UTF-8: libxml2 can pass undecoded bytes through (an
// entity reference cut by bytes of another encoding), so they are replaced.
std::string_view wellFormed(const xmlChar* content, std::string& repaired) {
  std::string_view text(reinterpret_cast<const char*>(content));
  if (NSString::isValidUTF8(text)) return text;
  repaired = UTF16Index(text).text();
  return repaired;
}

void trimEnd(std::string& text, bool lineBreaksToo) {
  while (!text.empty() && isSpace(static_cast<unsigned char>(text.back())) && (lineBreaksToo || text.back() != '\n'))
    text.pop_back();
}

// libxml2 wants its globals set up once, before any thread parses.
void initialiseLibxml() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

const char* encodingFor(std::string_view html, const std::string& charset) {
  if (!charset.empty()) {
    if (xmlCharEncodingHandler* handler = xmlFindCharEncodingHandler(charset.c_str())) {
      xmlCharEncCloseFunc(handler);
      return charset.c_str();
    }
  }
  return NSString::isValidUTF8(html) ? "UTF-8" : nullptr;
}

struct XmlFreeDeleter {
  void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlText = std::unique_ptr<xmlChar, XmlFreeDeleter>;

XmlText property(xmlNode* node, const char* name) {
  return XmlText(xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)));
}

struct DocumentDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

struct ContextDeleter {
  void operator()(htmlParserCtxt* context) const { htmlFreeParserCtxt(context); }
};

// The input, handed to the parser a little at a time so that its limits are
// checked as it goes: the parser asks for more every few kilobytes, also in
// the middle of an element's attributes.
struct Feed {
  static constexpr std::size_t kChunk = 4096;

  std::string_view rest;
  htmlParserCtxt* context = nullptr;
  std::chrono::steady_clock::time_point deadline;
  bool cut = false;

  // libxml2 keeps the attributes of the element it is reading in `atts`,
  // doubling `maxatts` as they grow.
  bool attributesOverflow() const {
    return context && context->maxatts > static_cast<int>(2 * HTMLPageText::kMaximumAttributes + 4);
  }

  static int read(void* target, char* buffer, int length) {
    auto* feed = static_cast<Feed*>(target);
    if (feed->rest.empty() || length <= 0) return 0;
    if (std::chrono::steady_clock::now() > feed->deadline || feed->attributesOverflow()) {
      feed->cut = true;
      feed->rest = {};
      return 0;  // the end of the input: the parser finishes what it has
    }
    std::size_t size = std::min({feed->rest.size(), kChunk, static_cast<std::size_t>(length)});
    std::memcpy(buffer, feed->rest.data(), size);
    feed->rest.remove_prefix(size);
    return static_cast<int>(size);
  }
};

// libxml2's messages go to the log, a few per parse: it would print them on
// stderr. Its error handlers are per thread, so they are set before each parse.
thread_local int messagesLeft = 0;
thread_local std::string pendingMessage;

void logMessage(std::string message) {
  if (messagesLeft <= 0) return;
  --messagesLeft;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  constexpr std::size_t kLongest = 300;
  if (message.size() > kLongest) message.resize(kLongest);
  NSLog("libxml2: " + UTF16Index(message).text());
}

void logStructuredError(void*, xmlErrorPtr error) {
  // The parser's own complaints about the markup are what HTML_PARSE_NOERROR silences.
  if (!error || error->domain == XML_FROM_HTML || error->domain == XML_FROM_PARSER) return;
  logMessage(error->message ? error->message : "error " + std::to_string(error->code));
}

// Pieces of a message come in several calls; a line break ends one.
void logGenericError(void*, const char* format, ...) {
  char piece[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(piece, sizeof piece, format, arguments);
  va_end(arguments);
  if (pendingMessage.size() < 1024) pendingMessage += piece;
  if (pendingMessage.find('\n') == std::string::npos) return;
  logMessage(std::exchange(pendingMessage, {}));
}

void routeMessagesToLog() {
  messagesLeft = 8;
  pendingMessage.clear();
  xmlSetStructuredErrorFunc(nullptr, logStructuredError);
  xmlSetGenericErrorFunc(nullptr, logGenericError);
}

}  // namespace

// Walks the tree without recursion (parent and sibling links), so no
// nesting costs stack.
class HTMLPageText::Walker {
 public:
  explicit Walker(HTMLPageText& page) : page_(page) {}

  void walk(xmlNode* root) {
    xmlNode* node = root;
    int depth = 0;
    std::size_t visited = 0;
    while (node && !stopped_) {
      if (++visited > kMaximumNodes) {
        page_.truncated_ = true;
        break;
      }
      bool descend = enter(node, depth);
      if (descend && node->children) {
        node = node->children;
        ++depth;
        continue;
      }
      if (descend) leave(node);
      // Up until a node has a next sibling, leaving each element passed.
      while (node && node != root && !node->next) {
        node = node->parent;
        --depth;
        if (node) leave(node);
      }
      if (!node || node == root) break;
      node = node->next;
    }
    flush();
  }

 private:
  // Whether to go into the node's children.
  bool enter(xmlNode* node, int depth) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      appendText(node->content);
      return false;
    }
    if (node->type != XML_ELEMENT_NODE) return false;
    if (isOneOf(node, {"title"})) {
      takeTitle(node);
      return false;
    }
    if (isSkipped(node) || isHidden(node)) return false;
    if (depth >= kMaximumDepth) {
      page_.truncated_ = true;
      return false;
    }
    if (isOneOf(node, {"br"})) {
      breakLine();
      return false;
    }
    if (isBlock(node)) flush();
    if (isCell(node)) pendingSpace_ = true;
    if (isHeading(node)) kinds_.push_back(BlockKind::Heading);
    if (isOneOf(node, {"li"})) kinds_.push_back(BlockKind::ListItem);
    if (isOneOf(node, {"tr"})) kinds_.push_back(BlockKind::TableRow);
    if (isOneOf(node, {"pre"})) {
      kinds_.push_back(BlockKind::Preformatted);
      ++preformatted_;
    }
    if (isOneOf(node, {"a"})) openLink(node);
    return true;
  }

  void leave(xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE) return;
    if (isOneOf(node, {"a"})) closeLink(node);
    if (isBlock(node)) flush();
    if (isCell(node)) pendingSpace_ = true;
    if ((isHeading(node) || isOneOf(node, {"li", "tr", "pre"})) && !kinds_.empty()) kinds_.pop_back();
    if (isOneOf(node, {"pre"}) && preformatted_ > 0) --preformatted_;
  }

  static bool isCell(const xmlNode* node) { return isOneOf(node, {"td", "th"}); }

  // The `hidden` attribute, or "display: none" among the inline style's declarations.
  static bool isHidden(xmlNode* node) {
    if (xmlHasProp(node, reinterpret_cast<const xmlChar*>("hidden"))) return true;
    XmlText style = property(node, "style");
    return style && stylesDisplayNone(reinterpret_cast<const char*>(style.get()));
  }

  static bool stylesDisplayNone(std::string_view style) {
    while (!style.empty()) {
      std::size_t end = std::min(style.find(';'), style.size());
      std::string_view declaration = style.substr(0, end);
      style.remove_prefix(std::min(end + 1, style.size()));
      std::size_t colon = declaration.find(':');
      if (colon == std::string_view::npos) continue;
      if (!equalsIgnoringCase(trimmed(declaration.substr(0, colon)), "display")) continue;
      std::string_view value = trimmed(declaration.substr(colon + 1));
      if (std::size_t bang = value.find('!'); bang != std::string_view::npos) value = trimmed(value.substr(0, bang));
      if (equalsIgnoringCase(value, "none")) return true;
    }
    return false;
  }

  static std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
  }

  static bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == b;
           });
  }

  void takeTitle(xmlNode* node) {
    if (!page_.title_.empty()) return;
    bool pendingSpace = false;
    for (xmlNode* child = node->children; child; child = child->next) {
      if (child->type != XML_TEXT_NODE || !child->content) continue;
      std::string repaired;
      if (!appendCollapsed(page_.title_, pendingSpace, wellFormed(child->content, repaired), kMaximumTitleSize)) break;
    }
  }

  void appendText(const xmlChar* content) {
    if (!content) return;
    std::size_t room = kMaximumTextSize - std::min(kMaximumTextSize, used_);
    std::size_t before = current_.size();
    std::string repaired;
    std::string_view text = wellFormed(content, repaired);
    bool fitted = preformatted_ > 0 ? appendVerbatim(text, before + room)
                                    : appendCollapsed(current_, pendingSpace_, text, before + room);
    used_ += current_.size() - before;
    if (current_.size() > before) startLinkSegment(before);
    if (!fitted) stop();
  }

  // Preformatted text as it is: returns become line breaks (CR LF one),
  // tabs spaces to the next multiple of 8 columns, form feeds nothing.
  bool appendVerbatim(std::string_view from, std::size_t limit) {
    std::size_t lineStart = current_.rfind('\n');
    std::size_t column = current_.size() - (lineStart == std::string::npos ? 0 : lineStart + 1);
    for (std::size_t i = 0; i < from.size(); ++i) {
      auto c = static_cast<unsigned char>(from[i]);
      if (c == '\f' || (c == '\r' && i + 1 < from.size() && from[i + 1] == '\n')) continue;
      std::string piece = c == '\t' ? std::string(8 - column % 8, ' ') : c == '\r' ? "\n" : std::string(1, from[i]);
      if (!isContinuationByte(c) && current_.size() + piece.size() + 4 > limit) return false;
      current_ += piece;
      column = piece == "\n" ? 0 : column + (isContinuationByte(c) ? 0 : piece.size());
    }
    return true;
  }

  void breakLine() {
    if (preformatted_ > 0) {
      if (used_ < kMaximumTextSize) {
        current_ += '\n';
        ++used_;
      }
      return;
    }
    trimEnd(current_, false);
    pendingSpace_ = false;
    bool twoBreaksAlready = current_.size() >= 2 && current_.compare(current_.size() - 2, 2, "\n\n") == 0;
    if (!current_.empty() && !twoBreaksAlready && used_ < kMaximumTextSize) {
      current_ += '\n';
      ++used_;
    }
  }

  // Links: the innermost open link with an href takes the text appended
  // while it is open, in one segment per block it spans.
  void openLink(xmlNode* node) {
    XmlText href = property(node, "href");
    std::string_view text = href ? reinterpret_cast<const char*>(href.get()) : "";
    endLinkSegment();
    bool usable = href && !text.empty() && text.size() <= kMaximumHrefSize && NSString::isValidUTF8(text);
    openLinks_.push_back({node, usable ? std::string(text) : std::string()});
  }

  void closeLink(xmlNode* node) {
    if (openLinks_.empty() || openLinks_.back().node != node) return;
    endLinkSegment();
    openLinks_.pop_back();
  }

  void startLinkSegment(std::size_t appendedAt) {
    if (segmentStart_ || openLinks_.empty() || openLinks_.back().href.empty()) return;
    std::size_t start = appendedAt;
    while (start < current_.size() && isSpace(static_cast<unsigned char>(current_[start]))) ++start;
    if (start < current_.size()) segmentStart_ = start;
  }

  void endLinkSegment() {
    if (!segmentStart_) return;
    std::size_t start = *std::exchange(segmentStart_, std::nullopt);
    std::size_t end = current_.size();
    while (end > start && isSpace(static_cast<unsigned char>(current_[end - 1]))) --end;
    if (end <= start || linkCount_ >= kMaximumLinks) return;
    ++linkCount_;
    links_.push_back({start, end - start, openLinks_.back().href});
  }

  void flush() {
    endLinkSegment();
    trimEnd(current_, true);
    pendingSpace_ = false;
    // Preformatted text keeps its indent, but not the line breaks before it.
    std::size_t leading = 0;
    while (leading < current_.size() && current_[leading] == '\n') ++leading;
    std::vector<Link> links = std::exchange(links_, {});
    std::string text = std::exchange(current_, {});
    if (isBlank(text)) return;
    if (page_.blocks_.size() >= kMaximumBlocks) {
      stop();
      return;
    }
    text.erase(0, leading);
    for (auto& link : links) {
      link.location -= std::min(link.location, leading);
      link.length = std::min(link.length, text.size() - std::min(text.size(), link.location));
    }
    std::erase_if(links, [](const Link& link) { return link.length == 0; });
    page_.blocks_.push_back({kind(), std::move(text), std::move(links)});
  }

  // Text inside a pre is kept as it is, whatever block inside it holds it.
  BlockKind kind() const {
    if (preformatted_ > 0) return BlockKind::Preformatted;
    return kinds_.empty() ? BlockKind::Paragraph : kinds_.back();
  }

  void stop() {
    page_.truncated_ = true;
    stopped_ = true;
  }

  struct OpenLink {
    const xmlNode* node;
    std::string href;  // empty: no usable href
  };

  HTMLPageText& page_;
  std::string current_;
  bool pendingSpace_ = false;
  std::size_t used_ = 0;
  std::vector<BlockKind> kinds_;
  int preformatted_ = 0;
  std::vector<OpenLink> openLinks_;
  std::optional<std::size_t> segmentStart_;
  std::vector<Link> links_;  // of the current block
  std::size_t linkCount_ = 0;
  bool stopped_ = false;
};

HTMLPageText HTMLPageText::fromHTML(std::string_view html, const std::string& charset) {
  return fromHTML(html, charset, std::chrono::steady_clock::now() + kMaximumParseTime);
}

HTMLPageText HTMLPageText::fromHTML(std::string_view html, const std::string& charset,
                                    std::chrono::steady_clock::time_point deadline) {
  initialiseLibxml();
  routeMessagesToLog();
  HTMLPageText page;
  if (html.size() > kMaximumInputSize) {
    html = html.substr(0, kMaximumInputSize);
    page.truncated_ = true;
  }
  if (html.empty()) return page;
  std::unique_ptr<htmlParserCtxt, ContextDeleter> context(htmlNewParserCtxt());
  if (!context) return page;
  Feed feed{html, context.get(), deadline};
  const int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
  std::unique_ptr<xmlDoc, DocumentDeleter> doc(
      htmlCtxtReadIO(context.get(), Feed::read, nullptr, &feed, nullptr, encodingFor(html, charset), options));
  if (feed.cut) page.truncated_ = true;
  if (!doc) return page;
  if (xmlNode* root = xmlDocGetRootElement(doc.get())) Walker(page).walk(root);
  return page;
}
