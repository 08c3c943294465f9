#include "platform/services/UIWebView.h"

#include <strings.h>

#include <cassert>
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
#include "platform/services/HTTPTransport.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/UIFont.h"

NS_DEFINE_CLASS(UIWebView, UIView);

namespace {

constexpr CGFloat kPageMargin = 12;
constexpr CGFloat kTitleFontSize = 20;
constexpr CGFloat kHeadingFontSize = 17;
constexpr CGFloat kTextFontSize = 15;

// "text/html; charset=GBK" -> "GBK"
std::string charsetOfContentType(const std::string& contentType) {
  for (std::size_t at = contentType.find(';'); at != std::string::npos; at = contentType.find(';', at + 1)) {
    std::size_t name = contentType.find_first_not_of(" \t", at + 1);
    if (name == std::string::npos || strncasecmp(contentType.c_str() + name, "charset=", 8) != 0) continue;
    std::string value = contentType.substr(name + 8, contentType.find_first_of("; \t", name + 8) - (name + 8));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return "";
}

// Lines after the first of a list item start under its text, not its bullet.
std::string indentedLines(const std::string& text) {
  std::string indented;
  for (char c : text) {
    indented += c;
    if (c == '\n') indented += "  ";
  }
  return indented;
}

// The page as one text: the title, then each block after a blank line (list
// items after a line break when they follow one another).
std::shared_ptr<NSAttributedString> pageText(const HTMLPageText& page) {
  struct Piece {
    std::string text;
    std::shared_ptr<UIFont> font;
  };
  std::vector<Piece> pieces;
  if (!page.title().empty()) pieces.push_back({page.title(), UIFont::boldSystemFontOfSize(kTitleFontSize)});
  const HTMLPageText::Block* previous = nullptr;
  for (const auto& block : page.blocks()) {
    bool listContinues = previous && previous->kind == HTMLPageText::BlockKind::ListItem &&
                         block.kind == HTMLPageText::BlockKind::ListItem;
    std::string separator = pieces.empty() ? "" : listContinues ? "\n" : "\n\n";
    switch (block.kind) {
      case HTMLPageText::BlockKind::Heading:
        pieces.push_back({separator + block.text, UIFont::boldSystemFontOfSize(kHeadingFontSize)});
        break;
      case HTMLPageText::BlockKind::ListItem:
        pieces.push_back({separator + "\u2022 " + indentedLines(block.text), UIFont::systemFontOfSize(kTextFontSize)});
        break;
      case HTMLPageText::BlockKind::Paragraph:
        pieces.push_back({separator + block.text, UIFont::systemFontOfSize(kTextFontSize)});
        break;
    }
    previous = &block;
  }
  std::string whole;
  for (const auto& piece : pieces) whole += piece.text;
  auto text = alloc<NSMutableAttributedString>();
  text->initWithString(whole, {{NSForegroundColorAttributeName, UIColor::blackColor()}});
  std::size_t location = 0;
  for (const auto& piece : pieces) {
    std::size_t length = NSString::length(piece.text);
    text->addAttribute(NSFontAttributeName, piece.font, NSMakeRange(location, length));
    location += length;
  }
  return text;
}

// `path` with its symlinks resolved, when that lies inside the directory
// `root` (resolved too); a missing file resolves as far as it exists.
std::optional<std::string> pathInside(const std::string& path, const std::string& root) {
  if (path.empty() || root.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  std::error_code error;
  std::filesystem::path resolvedRoot = std::filesystem::canonical(root, error);
  if (error) return std::nullopt;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  if (error) return std::nullopt;
  std::filesystem::path relative = resolved.lexically_relative(resolvedRoot);
  if (relative.empty() || *relative.begin() == ".." || relative == ".") return std::nullopt;
  return resolved.string();
}

}  // namespace

void UIWebView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  setBackgroundColor(UIColor::whiteColor());
  scrollView_ = alloc<UIScrollView>();
  scrollView_->initWithFrame(bounds());
  scrollView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  scrollView_->setBackgroundColor(UIColor::whiteColor());
  addSubview(scrollView_);
  pageLabel_ = alloc<UILabel>();
  pageLabel_->initWithFrame(CGRectZero);
  pageLabel_->setNumberOfLines(0);
  pageLabel_->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
  scrollView_->addSubview(pageLabel_);
}

void UIWebView::layoutSubviews() {
  UIView::layoutSubviews();
  CGFloat width = std::max<CGFloat>(0, bounds().size.width - 2 * kPageMargin);
  CGSize fitted = pageLabel_->text() ? pageLabel_->sizeThatFits(CGSizeMake(width, 0)) : CGSizeZero;
  pageLabel_->setFrame(CGRectMake(kPageMargin, kPageMargin, width, fitted.height));
  scrollView_->setContentSize(CGSizeMake(bounds().size.width, fitted.height + 2 * kPageMargin));
}

void UIWebView::loadRequest(const std::shared_ptr<NSURLRequest>& request) {
  assert(RunLoop::main().isMainThread());
  if (!request) return;
  auto copied = request->copy();
  auto sent = alloc<NSMutableURLRequest>();
  sent->initWithURL(copied->URL());
  sent->setHTTPMethod(copied->HTTPMethod());
  sent->setTimeoutInterval(copied->timeoutInterval());
  for (const auto& [name, value] : copied->allHTTPHeaderFields()) sent->setValue(value, name);
  sent->setValue(userAgent(copied.get()), "User-Agent");
  beginLoad(copied, [this, sent](std::uint64_t generation) { fetch(sent, generation); });
}

void UIWebView::loadHTMLString(const std::optional<std::string>& html, const std::shared_ptr<NSURL>& baseURL) {
  assert(RunLoop::main().isMainThread());
  beginLoad(NSURLRequest::requestWithURL(baseURL), [this, html = html.value_or("")](std::uint64_t generation) {
    std::weak_ptr<UIWebView> weak = self<UIWebView>();
    RunLoop::main().post([weak, generation, html] {
      if (auto view = weak.lock()) view->complete(generation, {html, nullptr, std::nullopt});
    });
  });
}

void UIWebView::stopLoading() {
  ++generation_;
  loading_ = false;
  cancelTransfer();
}

void UIWebView::cancelTransfer() {
  if (transfer_ != 0) HTTPTransport::shared().cancel(std::exchange(transfer_, 0));
}

void UIWebView::beginLoad(std::shared_ptr<NSURLRequest> request, std::function<void(std::uint64_t)> fetch) {
  request_ = std::move(request);
  cancelTransfer();
  std::uint64_t generation = ++generation_;
  loading_ = true;
  std::weak_ptr<UIWebView> weak = self<UIWebView>();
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
        if (view->isCurrent(generation)) view->transfer_ = 0;
        NSURLConnection::Loaded loaded;
        loaded.response = std::make_shared<NSURLResponse>(url, reply.status, reply.contentType);
        loaded.error = HTTPTransport::failureOf(reply);
        if (!loaded.error) loaded.data = std::move(reply.body);
        view->complete(generation, std::move(loaded));
      });
}

void UIWebView::fetchBundleFile(const std::shared_ptr<NSURL>& url, std::uint64_t generation) {
  std::weak_ptr<UIWebView> weak = self<UIWebView>();
  std::string resources = NSBundle::mainBundle().resourcePath();
  // Resolving the path touches the disk, so it is done with the read.
  dispatch_async(dispatch_get_global_queue(0, 0), [weak, generation, url, resources] {
    NSURLConnection::Loaded loaded;
    if (auto path = pathInside(url->path(), resources)) {
      loaded = NSURLConnection::loadFile(NSURL::fileURLWithPath(*path));
    } else {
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
  RunLoop::main().post([weak, generation, error = NSError::withDescription(NSURLErrorDomain, code, description)] {
    if (auto view = weak.lock()) view->complete(generation, {std::nullopt, nullptr, error});
  });
}

void UIWebView::complete(std::uint64_t generation, NSURLConnection::Loaded loaded) {
  if (!isCurrent(generation)) return;
  auto view = self<UIWebView>();
  if (loaded.error) {
    loading_ = false;
    if (auto delegate = this->delegate()) delegate->didFailLoadWithError(view, *loaded.error);
    return;
  }
  std::string charset = loaded.response ? charsetOfContentType(loaded.response->contentType()) : "";
  // Parsing a hostile page can take up to its deadline: off the main thread.
  std::weak_ptr<UIWebView> weak = view;
  dispatch_async(dispatch_get_global_queue(0, 0),
                 [weak, generation, charset, html = std::move(loaded.data).value_or("")] {
                   HTMLPageText page = HTMLPageText::fromHTML(html, charset);
                   RunLoop::main().post([weak, generation, page = std::move(page)]() mutable {
                     if (auto view = weak.lock()) view->finish(generation, std::move(page));
                   });
                 });
}

void UIWebView::finish(std::uint64_t generation, HTMLPageText page) {
  if (!isCurrent(generation)) return;
  loading_ = false;
  show(std::move(page));
  if (auto delegate = this->delegate()) delegate->webViewDidFinishLoad(self<UIWebView>());
}

void UIWebView::show(HTMLPageText page) {
  page_ = std::move(page);
  auto text = pageText(page_);
  pageLabel_->setAttributedText(text->length() > 0 ? text : nullptr);
  scrollView_->setContentOffset(CGPointMake(0, -scrollView_->contentInset().top));
  setNeedsLayout();
}

std::string UIWebView::userAgent(const NSURLRequest* request) const {
  if (request) {
    if (auto header = request->valueForHTTPHeaderField("User-Agent")) return *header;
  }
  if (auto registered = NSUserDefaults::standardUserDefaults().stringForKey("UserAgent")) return *registered;
  return defaultUserAgent;
}

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) const {
  if (script == "navigator.userAgent") return userAgent(request_.get());
  return "";
}
