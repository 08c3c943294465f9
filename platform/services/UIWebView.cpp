/*
 * Turns a fetched or given HTML page into a styled, scrollable text with tappable links. A load
 * starts in beginLoad, which bumps generation_ and posts the start report. fetch, fetchBundleFile
 * or refuse then produce an NSURLConnection::Loaded value, which reaches complete on the main
 * thread. complete parses on the global queue, and finish then shows the page through pageText.
 * Each step re-checks isCurrent, so a load superseded by a newer one, or by stopLoading, is
 * dropped at whichever step it has reached.
 */
#include "platform/services/UIWebView.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSMutableURLRequest.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/network/HTTPTransport.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/TextLayout.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UITapGestureRecognizer.h"

NS_DEFINE_CLASS(UIWebView, UIView);

namespace {

constexpr CGFloat kPageMargin = 12;
constexpr CGFloat kHeadingFontSize = 17;
constexpr CGFloat kTextFontSize = 15;
constexpr CGFloat kCodeFontSize = 13;

// "text/html; charset=GBK" -> "GBK"
std::string charsetOfContentType(const std::string& contentType) {
  // Each ';' starts a parameter; ones not named charset (case ignored) are skipped. The value runs
  // to the next ';', space or tab, so `text/html; charset="utf-8"; x=1` gives "utf-8" once the
  // quotes are stripped. Without a charset parameter the result is "".
  for (std::size_t at = contentType.find(';'); at != std::string::npos; at = contentType.find(';', at + 1)) {
    std::size_t name = contentType.find_first_not_of(" \t", at + 1);
    if (name == std::string::npos || strncasecmp(contentType.c_str() + name, "charset=", 8) != 0) continue;
    std::string value = contentType.substr(name + 8, contentType.find_first_of("; \t", name + 8) - (name + 8));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return "";
}

constexpr const char* kLineIndent = "  ";
constexpr std::size_t kBulletBytes = 4;  // "\u2022 "

// Lines after the first of a list item start under its text, not its bullet.
std::string indentedLines(const std::string& text) {
  std::string indented;
  for (char c : text) {
    indented += c;
    if (c == '\n') indented += kLineIndent;
  }
  return indented;
}

// Bytes of indentedLines(text) that the first `bytes` bytes of `text` become.
std::size_t indentedLength(const std::string& text, std::size_t bytes) {
  // Each newline before `bytes` adds the indent's two bytes. For example, in "a\nb link", byte 4
  // maps to 4 + 2 = 6. `bytes` must not exceed text.size().
  auto end = text.begin() + static_cast<std::ptrdiff_t>(bytes);
  return bytes + std::strlen(kLineIndent) * static_cast<std::size_t>(std::count(text.begin(), end, '\n'));
}

std::shared_ptr<UIColor> linkColor() { return UIColor::colorWithRed(0, 0, 238.0 / 255, 1); }

// `href` made absolute against `base`, when it is an http or https address
// the platform's URLs accept; a link within the page ("#part") is none.
std::optional<std::string> linkTarget(const std::string& base, const std::string& href) {
  // The href is set after the base, so curl resolves a relative href against it. With no base,
  // only an absolute href can succeed. The result must also pass isWebURL and parse as an NSURL,
  // otherwise no link is made.
  if (href.empty() || href.front() == '#') return std::nullopt;
  CURLU* url = curl_url();
  if (!base.empty()) curl_url_set(url, CURLUPART_URL, base.c_str(), 0);
  char* resolved = nullptr;
  std::optional<std::string> target;
  if (curl_url_set(url, CURLUPART_URL, href.c_str(), CURLU_URLENCODE) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_URL, &resolved, 0) == CURLUE_OK && HTTPTransport::isWebURL(resolved) &&
      NSURL::URLWithString(std::string(resolved)))
    target = resolved;
  curl_free(resolved);
  curl_url_cleanup(url);
  return target;
}

struct PageText {
  std::shared_ptr<NSAttributedString> text;
  std::vector<UIWebView::Link> links;
};

std::shared_ptr<UIFont> blockFont(HTMLPageText::BlockKind kind) {
  switch (kind) {
    case HTMLPageText::BlockKind::Heading:
      return UIFont::boldSystemFontOfSize(kHeadingFontSize);
    case HTMLPageText::BlockKind::Preformatted:
      // Courier's metrics, drawn with the pinned fonts' monospace face.
      return std::make_shared<UIFont>("Courier", "Liberation Mono", kCodeFontSize, false);
    default:
      return UIFont::systemFontOfSize(kTextFontSize);
  }
}

// The page's blocks as one text, each after a blank line, links coloured and
// underlined as links.
PageText pageText(const HTMLPageText& page, const std::string& base) {
  std::string whole;
  struct Piece {
    std::size_t start;  // bytes in `whole`
    const HTMLPageText::Block* block;
  };
  std::vector<Piece> pieces;
  const HTMLPageText::Block* previous = nullptr;
  for (const auto& block : page.blocks()) {
    // List items and table rows that follow their like are one line apart.
    bool continues = previous && previous->kind == block.kind &&
                     (block.kind == HTMLPageText::BlockKind::ListItem || block.kind == HTMLPageText::BlockKind::TableRow);
    // The first block gets no separator. Consecutive list items or table rows get "\n", and any
    // other pair gets "\n\n".
    whole += whole.empty() ? "" : continues ? "\n" : "\n\n";
    std::size_t start = whole.size();
    if (block.kind == HTMLPageText::BlockKind::ListItem) {
      whole += "\u2022 " + indentedLines(block.text);
    } else {
      whole += block.text;
    }
    pieces.push_back({start, &block});
    previous = &block;
  }
  PageText shown;
  auto text = make<NSMutableAttributedString, const std::string&, const NSAttributes&>(
      &NSMutableAttributedString::initWithString, whole, {{NSForegroundColorAttributeName, UIColor::blackColor()}});
  // Converts a byte offset in `whole` into string units by measuring the prefix. Every range in
  // the attributed text and in links_ is counted in these units.
  auto units = [&whole](std::size_t bytes) { return NSString::length(std::string_view(whole).substr(0, bytes)); };
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto& [start, block] = pieces[i];
    // A block's font runs up to the next block's start, so the separator after a block takes that
    // block's font.
    std::size_t end = i + 1 < pieces.size() ? pieces[i + 1].start : whole.size();
    std::size_t from = units(start);
    text->addAttribute(NSFontAttributeName, blockFont(block->kind), NSMakeRange(from, units(end) - from));
    // List items' text sits after the bullet, with each further line indented.
    bool listItem = block->kind == HTMLPageText::BlockKind::ListItem;
    for (const auto& link : block->links) {
      auto target = linkTarget(base, link.href);
      if (!target) continue;
      // Link offsets are bytes into block.text. In a list item they shift by the bullet and by the
      // indents added before them. For example, link.location 4 in "a\nb link" lands at start + 4
      // + 6 = start + 10, which is where "link" begins after "• a\n  b ".
      std::size_t linkStart = start + (listItem ? kBulletBytes + indentedLength(block->text, link.location) : link.location);
      std::size_t linkEnd =
          start + (listItem ? kBulletBytes + indentedLength(block->text, link.location + link.length)
                            : link.location + link.length);
      NSRange range = NSMakeRange(units(linkStart), units(linkEnd) - units(linkStart));
      text->addAttribute(NSForegroundColorAttributeName, linkColor(), range);
      text->addAttribute(NSUnderlineStyleAttributeName, NSUnderlineStyleSingle, range);
      // links_ follows block order, and within a block the order of block->links; links whose
      // target is rejected are left out.
      shown.links.push_back({range, *target});
    }
  }
  shown.text = text;
  return shown;
}

// `path` with its symlinks resolved, when that lies inside the directory
// `root` (resolved too); a missing file resolves as far as it exists.
std::optional<std::string> pathInside(const std::string& path, const std::string& root) {
  // A path with a NUL byte is refused before touching the filesystem. The root must exist, because
  // canonical fails otherwise and the result is then none.
  if (path.empty() || root.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  std::error_code error;
  std::filesystem::path resolvedRoot = std::filesystem::canonical(root, error);
  if (error) return std::nullopt;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  if (error) return std::nullopt;
  std::filesystem::path relative = resolved.lexically_relative(resolvedRoot);
  // An empty relative means the two paths cannot be related. A leading ".." means the path escapes
  // the root, and "." means the path is the root itself. Each of these gives none.
  if (relative.empty() || *relative.begin() == ".." || relative == ".") return std::nullopt;
  return resolved.string();
}

}  // namespace

void UIWebView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  setBackgroundColor(UIColor::whiteColor());
  // The scroll view fills the bounds and resizes with them; the label inside it is sized in
  // layoutSubviews.
  scrollView_ = make<UIScrollView>(&UIScrollView::initWithFrame, bounds());
  scrollView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  scrollView_->setBackgroundColor(UIColor::whiteColor());
  addSubview(scrollView_);
  pageLabel_ = make<UILabel>(&UILabel::initWithFrame, CGRectZero);
  // Zero lines lets the label wrap into as many lines as the page needs.
  pageLabel_->setNumberOfLines(0);
  pageLabel_->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
  scrollView_->addSubview(pageLabel_);
  // The recogniser sits on the scroll view and reports to tapLink.
  auto tap = make<UITapGestureRecognizer>(&UITapGestureRecognizer::initWithTarget, self<UIWebView>(),
                                          UIGestureRecognizer::Action("tapLink:", &UIWebView::tapLink));
  scrollView_->addGestureRecognizer(tap);
}

void UIWebView::tapLink(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
  auto text = pageLabel_->attributedText();
  // The tap counts only once the gesture has ended, and only when a page with at least one link is
  // shown.
  if (!recognizer || recognizer->state() != UIGestureRecognizerState::Ended || !text || links_.empty()) return;
  CGPoint point = recognizer->locationInView(pageLabel_);
  // The label's lines, laid out as it lays them out.
  TextLayout layout(*text, pageLabel_->font(), pageLabel_->textColor());
  layout.setMaxSize(CGSizeMake(pageLabel_->bounds().size.width, TextLayout::kUnlimited));
  layout.setLineBreakMode(NSLineBreakMode::ByWordWrapping);
  // The index is in the same string units as links_' ranges, so NSLocationInRange can compare them
  // directly.
  auto unit = layout.characterIndexAtPoint(point);
  if (!unit) return;
  auto link =
      std::find_if(links_.begin(), links_.end(), [&](const Link& l) { return NSLocationInRange(*unit, l.range); });
  if (link == links_.end()) return;
  loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(link->url)));
}

void UIWebView::layoutSubviews() {
  UIView::layoutSubviews();
  // The label is inset by kPageMargin on each side, clamped at zero width. For example, a 320-wide
  // view gives a label 296 wide at (12, 12), and a content height of the fitted height plus 24.
  CGFloat width = std::max<CGFloat>(0, bounds().size.width - 2 * kPageMargin);
  // With no text the fitted height is zero, so the content is just the two margins.
  CGSize fitted = pageLabel_->text() ? pageLabel_->sizeThatFits(CGSizeMake(width, 0)) : CGSizeZero;
  pageLabel_->setFrame(CGRectMake(kPageMargin, kPageMargin, width, fitted.height));
  scrollView_->setContentSize(CGSizeMake(bounds().size.width, fitted.height + 2 * kPageMargin));
}

void UIWebView::loadRequest(const std::shared_ptr<NSURLRequest>& request) {
  assert(RunLoop::main().isMainThread());
  if (!request) return;
  // request_ keeps the copy. The request actually sent is rebuilt from it with every header, then
  // has its User-Agent set to userAgent(copied). That value is the request's own User-Agent when
  // it has one.
  auto copied = request->copy();
  auto sent = make<NSMutableURLRequest>(&NSMutableURLRequest::initWithURL, copied->URL());
  sent->setHTTPMethod(copied->HTTPMethod());
  sent->setTimeoutInterval(copied->timeoutInterval());
  for (const auto& [name, value] : copied->allHTTPHeaderFields()) sent->setValue(value, name);
  sent->setValue(userAgent(copied.get()), "User-Agent");
  // The lambda captures a raw this. It is only invoked from beginLoad's posted block, which first
  // takes a strong reference to the view.
  beginLoad(copied, [this, sent](std::uint64_t generation) { fetch(sent, generation); });
}

void UIWebView::loadHTMLString(const std::optional<std::string>& html, const std::shared_ptr<NSURL>& baseURL) {
  assert(RunLoop::main().isMainThread());
  // No HTTP transfer is made. The html is delivered to complete one more turn later, with no
  // response, so no charset is passed to the parser.
  beginLoad(NSURLRequest::requestWithURL(baseURL), [this, html = html.value_or("")](std::uint64_t generation) {
    std::weak_ptr<UIWebView> weak = self<UIWebView>();
    RunLoop::main().post([weak, generation, html] {
      if (auto view = weak.lock()) view->complete(generation, {html, nullptr, std::nullopt});
    });
  });
}

void UIWebView::stopLoading() {
  // Bumping the generation and clearing loading_ both make isCurrent false for every pending step,
  // so none of them reports.
  ++generation_;
  loading_ = false;
  cancelTransfer();
}

void UIWebView::cancelTransfer() {
  // The transfer id is zeroed before cancelling, so a later cancelTransfer does not cancel it
  // twice.
  if (transfer_ != 0) HTTPTransport::shared().cancel(std::exchange(transfer_, 0));
}

void UIWebView::beginLoad(std::shared_ptr<NSURLRequest> request, std::function<void(std::uint64_t)> fetch) {
  request_ = std::move(request);
  cancelTransfer();
  std::uint64_t generation = ++generation_;
  loading_ = true;
  std::weak_ptr<UIWebView> weak = self<UIWebView>();
  // Running in a later turn lets the caller of loadRequest finish before webViewDidStartLoad
  // arrives.
  RunLoop::main().post([weak, generation, fetch = std::move(fetch)] {
    auto view = weak.lock();
    if (!view || !view->isCurrent(generation)) return;
    if (auto delegate = view->delegate()) delegate->webViewDidStartLoad(view);
    // The delegate may have started another load meanwhile.
    if (view->isCurrent(generation)) fetch(generation);
  });
}

void UIWebView::fetch(const std::shared_ptr<NSURLRequest>& request, std::uint64_t generation) {
  const auto& url = request->URL();
  // A file URL goes to the bundle reader only when loadsBundleFiles_ is on. When it is off, the
  // file URL falls through and is refused as an unsupported URL.
  if (url && url->isFileURL() && loadsBundleFiles_) {
    fetchBundleFile(url, generation);
    return;
  }
  if (!url || !HTTPTransport::isWebURL(url->absoluteString())) {
    refuse(generation, NSURLErrorUnsupportedURL, "unsupported URL");
    return;
  }
  std::weak_ptr<UIWebView> weak = self<UIWebView>();
  transfer_ = HTTPTransport::shared().send(
      NSURLConnection::transportRequest(*request), [weak, generation, url](HTTPTransport::Response reply) {
        auto view = weak.lock();
        if (!view) return;
        // Only the current load clears transfer_; a reply from an older load must not clear the id
        // of a newer transfer.
        if (view->isCurrent(generation)) view->transfer_ = 0;
        NSURLConnection::Loaded loaded;
        loaded.response = std::make_shared<NSURLResponse>(url, reply.status, reply.contentType);
        // When the transport reports a failure, the body is discarded, so complete takes the
        // failure path.
        loaded.error = HTTPTransport::failureOf(reply);
        if (!loaded.error) loaded.data = std::move(reply.body);
        view->complete(generation, std::move(loaded));
      });
}

void UIWebView::fetchBundleFile(const std::shared_ptr<NSURL>& url, std::uint64_t generation) {
  std::weak_ptr<UIWebView> weak = self<UIWebView>();
  // The resource path is read on the main thread; only the lookup and the read run on the global
  // queue.
  std::string resources = NSBundle::mainBundle().resourcePath();
  // Resolving the path touches the disk, so it is done with the read.
  dispatch_async(dispatch_get_global_queue(0, 0), [weak, generation, url, resources] {
    NSURLConnection::Loaded loaded;
    if (auto path = pathInside(url->path(), resources)) {
      loaded = NSURLConnection::loadFile(NSURL::fileURLWithPath(*path));
    } else {
      // A path outside the resources, or one that cannot be resolved, fails with a no-permission
      // error instead of being read.
      loaded.error = NSError::withDescription(NSURLErrorDomain, NSURLErrorNoPermissionsToReadFile,
                                              "file outside the bundle's resources");
    }
    RunLoop::main().post([weak, generation, loaded = std::move(loaded)]() mutable {
      if (auto view = weak.lock()) view->complete(generation, std::move(loaded));
    });
  });
}

void UIWebView::refuse(std::uint64_t generation, long code, const std::string& description) {
  std::weak_ptr<UIWebView> weak = self<UIWebView>();
  // The failure is posted rather than reported directly, so it arrives after the start report that
  // called fetch.
  RunLoop::main().post([weak, generation, error = NSError::withDescription(NSURLErrorDomain, code, description)] {
    if (auto view = weak.lock()) view->complete(generation, {std::nullopt, nullptr, error});
  });
}

void UIWebView::complete(std::uint64_t generation, NSURLConnection::Loaded loaded) {
  if (!isCurrent(generation)) return;
  auto view = self<UIWebView>();
  if (loaded.error) {
    // On failure, page_, links_ and the label are left untouched, so the previous page stays
    // shown.
    loading_ = false;
    if (auto delegate = this->delegate()) delegate->didFailLoadWithError(view, *loaded.error);
    return;
  }
  // The charset comes from the Content-Type header; loaded HTML strings and file reads without a
  // response pass "".
  std::string charset = loaded.response ? charsetOfContentType(loaded.response->contentType()) : "";
  // Parsing a hostile page can take up to its deadline: off the main thread.
  std::weak_ptr<UIWebView> weak = view;
  dispatch_async(dispatch_get_global_queue(0, 0),
                 [weak, generation, charset, html = std::move(loaded.data).value_or("")] {
                   HTMLPageText page = HTMLPageText::fromHTML(html, charset);
                   RunLoop::main().post([weak, generation, page = std::move(page)]() mutable {
                     if (auto current = weak.lock()) current->finish(generation, std::move(page));
                   });
                 });
}

void UIWebView::finish(std::uint64_t generation, HTMLPageText page) {
  // This check runs a second time because a newer load or stopLoading may have happened while the
  // page was being parsed.
  if (!isCurrent(generation)) return;
  // loading_ is cleared before the page is shown and the delegate is called, so the delegate sees
  // isLoading() as false.
  loading_ = false;
  show(std::move(page));
  if (auto delegate = this->delegate()) delegate->webViewDidFinishLoad(self<UIWebView>());
}

void UIWebView::show(HTMLPageText page) {
  page_ = std::move(page);
  // Relative links resolve against the latest request's URL. Without one they must be absolute to
  // become links.
  auto base = request_ && request_->URL() ? request_->URL()->absoluteString() : "";
  auto [text, links] = pageText(page_, base);
  links_ = std::move(links);
  // An empty page clears the label instead of setting an empty text.
  pageLabel_->setAttributedText(text->length() > 0 ? text : nullptr);
  // Scrolls back to the top, just below the top inset.
  scrollView_->setContentOffset(CGPointMake(0, -scrollView_->contentInset().top));
  setNeedsLayout();
}

std::string UIWebView::userAgent(const NSURLRequest* request) const {
  if (request) {
    if (auto header = request->valueForHTTPHeaderField("User-Agent")) return *header;
  }
  // The fallback order is the request's header, then the "UserAgent" user default, then
  // kDefaultUserAgent.
  if (auto registered = NSUserDefaults::standardUserDefaults().stringForKey("UserAgent")) return *registered;
  return kDefaultUserAgent;
}

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) const {
  // Only this exact script is recognised; any other string gives "".
  if (script == "navigator.userAgent") return userAgent(request_.get());
  return "";
}
