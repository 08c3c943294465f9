#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSURLRequest.h"
#include "platform/network/HTMLPageText.h"
#include "platform/network/HTTPTransport.h"
#include "platform/network/NSURLConnection.h"
#include "platform/services/UIWebViewDelegate.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/text/NSAttributedString.h"
#include "platform/uikit/views/UIGestureRecognizer.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIView.h"

// A web view without an HTML engine: it loads a page through the HTTP client
// and shows the page's text (HTMLPageText) in a scroll view, so a long page
// scrolls; the title is not drawn. No scripts run. Links are drawn as links;
// a tapped one that resolves to http or https loads as loadRequest does. Only http and https addresses load; a
// file URL loads only when loadsBundleFiles is on and its path, symlinks
// followed, lies inside the main bundle's resources.
//
// A load reports webViewDidStartLoad in the next turn, then
// webViewDidFinishLoad or didFailLoadWithError (refused address, transport
// error, status outside 200-299, unreadable file) on the main thread. A newer load or
// stopLoading drops the older one and cancels its transfer: a late reply
// changes nothing and reports nothing. A failed load keeps the page shown
// before. The page is turned into text on the global queue (it may take up to
// HTMLPageText::kMaximumParseTime). Main thread only.
class UIWebView : public UIView {
 public:
  // Sent when neither the request nor the settings name a User-Agent.
  static constexpr const char* kDefaultUserAgent = "Mozilla/5.0 (X11; Linux x86_64) Vexlo";

  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(UIWebView)

  std::shared_ptr<UIWebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UIWebViewDelegate>& delegate) { delegate_ = delegate; }
  // Stored; the page is always laid out at the view's width.
  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
  // Whether a file URL inside the main bundle's resources may load; off by default.
  bool loadsBundleFiles() const { return loadsBundleFiles_; }
  void setLoadsBundleFiles(bool loads) { loadsBundleFiles_ = loads; }

  // A copy of the request: its headers are sent (the User-Agent in use added
  // when it has none). Absent does nothing.
  void loadRequest(const std::shared_ptr<NSURLRequest>& request);
  // Shows `html` (UTF-8, absent as ""); request() becomes a request for
  // `baseURL`, which may be absent.
  void loadHTMLString(const std::optional<std::string>& html, const std::shared_ptr<NSURL>& baseURL);
  void stopLoading();
  bool isLoading() const { return loading_; }
  // The request of the latest load; nullptr before the first.
  const std::shared_ptr<NSURLRequest>& request() const { return request_; }

  // "navigator.userAgent" gives the User-Agent in use: the current request's
  // header, else defaultUserAgent. Every other script gives "".
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script) const;

  const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }
  // What the page shows: the blocks (and its title, not drawn).
  const HTMLPageText& page() const { return page_; }
  std::shared_ptr<NSAttributedString> displayedText() const { return pageLabel_->attributedText(); }
  // A link as drawn: its range in displayedText() and the address it loads.
  struct Link {
    NSRange range;
    std::string url;
    bool operator==(const Link&) const = default;
  };
  const std::vector<Link>& links() const { return links_; }

  // The tap recogniser's action: loads the link under the tap, if any.
  void tapLink(const std::shared_ptr<UIGestureRecognizer>& recognizer);

  void layoutSubviews() override;

 private:
  // Starts load number `generation` in the next turn: the start report, then `fetch`.
  void beginLoad(std::shared_ptr<NSURLRequest> request, std::function<void(std::uint64_t generation)> fetch);
  void fetch(const std::shared_ptr<NSURLRequest>& request, std::uint64_t generation);
  void fetchBundleFile(const std::shared_ptr<NSURL>& url, std::uint64_t generation);
  // Fails load `generation` in the next turn.
  void refuse(std::uint64_t generation, long code, const std::string& description);
  void complete(std::uint64_t generation, NSURLConnection::Loaded loaded);
  void finish(std::uint64_t generation, HTMLPageText page);
  void show(HTMLPageText page);
  void cancelTransfer();
  bool isCurrent(std::uint64_t generation) const { return generation == generation_ && loading_; }
  std::string userAgent(const NSURLRequest* request) const;

  std::weak_ptr<UIWebViewDelegate> delegate_;
  bool scalesPageToFit_ = false;
  bool loadsBundleFiles_ = false;
  bool loading_ = false;
  std::uint64_t generation_ = 0;
  HTTPTransport::TransferID transfer_ = 0;  // the current load's, until it completes
  std::shared_ptr<NSURLRequest> request_;
  HTMLPageText page_;
  std::vector<Link> links_;
  std::shared_ptr<UIScrollView> scrollView_;
  std::shared_ptr<UILabel> pageLabel_;
};
