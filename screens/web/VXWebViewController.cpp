/*
 * Drives a single web page screen: loading, the status overlay, sharing and teardown. viewDidLoad
 * picks one of two paths. Addresses containing the share host are fetched through HTTPTransport,
 * checked for UTF-8 off the main thread and shown as HTML; all others go straight to the web view.
 * The loading_ flag records whether this page's overlay is up: showLoading sets it, and showError,
 * a finished load and disappearance clear it. shareTransfer_ holds the fetch's ID until the reply
 * or a cancellation clears it, so teardown cancels only a live fetch.
 */
#include "screens/web/VXWebViewController.h"

#include <optional>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSMutableURLRequest.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSURL.h"
#include "platform/network/HTTPTransport.h"
#include "platform/network/NSURLConnection.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/StatusOverlay.h"
#include "platform/services/UIWebView.h"
#include "platform/uikit/controllers/UINavigationController.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/views/UIApplication.h"
#include "screens/common/ShareSheetEntries.h"
#include "screens/common/TopBarsInset.h"
#include "screens/common/VXAdsController.h"
#include "screens/common/VXStatusTexts.h"
#include "screens/web/VXWebView.h"
#include "toolkit/quick-setup/VXViewController.h"
#include "toolkit/share-sheet/VXButtonActionSheet.h"

NS_DEFINE_CLASS(VXWebViewController, VXBaseViewController);

namespace {

constexpr const char* kPageName = "资源页";
constexpr const char* kLoadingText = "正在加载";

}  // namespace

std::shared_ptr<UIWebView> VXWebViewController::webView() {
  // Gives nullptr when the main view is missing or is not a VXWebView; the callers below test for
  // that before use.
  auto view = std::dynamic_pointer_cast<VXWebView>(mainView());
  return view ? view->webView() : nullptr;
}

void VXWebViewController::loadUI() {
  auto web = webView();
  if (web) {
    // The controller becomes the web view's delegate, so finish and failure callbacks come back to
    // it.
    web->setDelegate(std::static_pointer_cast<UIWebViewDelegate>(self<VXWebViewController>()));
    web->setScalesPageToFit(false);
    // Only the bundle's own pages (the disclaimer) may be files.
    web->setLoadsBundleFiles(isLocationFile_);
    startBelowTopBars(*this, web->scrollView());
  }
  // File pages get no share button, so more() runs only for web addresses.
  if (!isLocationFile_) {
    VXViewController::quicklyCreateRightItemWithTitle(self<VXWebViewController>(), "分享资源", "313746", std::nullopt,
                                                      UIControlAction("more", &VXWebViewController::more));
  }
}

void VXWebViewController::viewDidLoad() {
  VXBaseViewController::viewDidLoad();
  // The title is set even on the error path below.
  navigationItem()->setTitle(contentString_);
  auto url = NSURL::URLWithString(webURL_);
  // A nil URL or a missing web view stops here with a non-blocking error.
  if (!url || !webView()) {
    // Nothing can load: say so at once and leave the screen usable.
    showError(false);
    return;
  }
  auto request = NSMutableURLRequest::requestWithURL(url);
  // The agent is set on each request, not only through the defaults entry.
  request->setValue(kUserAgent, "User-Agent");
  // Shown before either path starts; each path ends by clearing it, whether through a finish, a
  // failure or showError.
  showLoading();
  // Any other scheme goes to the web view, which refuses it as a failed load.
  if (webURL_->find(kBaiduShareHost) != std::string::npos && HTTPTransport::isWebURL(*webURL_)) {
    loadInBackground(request);
  } else {
    webView()->loadRequest(request);
  }
}

void VXWebViewController::showLoading() {
  loading_ = true;
  StatusOverlay::showWithStatus(kLoadingText, StatusOverlayMaskType::Black);
}

void VXWebViewController::showError(bool blocking) {
  loading_ = false;
  // blocking chooses a black mask; otherwise no mask is used, as on the early failure in
  // viewDidLoad.
  StatusOverlay::showErrorWithStatus(VXStatusTexts::kNetworkError,
                                     blocking ? StatusOverlayMaskType::Black : StatusOverlayMaskType::None);
}

void VXWebViewController::loadInBackground(const std::shared_ptr<NSURLRequest>& request) {
  // Weak: a page the user has left is not kept alive for a late reply.
  std::weak_ptr<VXWebViewController> weakPage = self<VXWebViewController>();
  shareTransfer_ = HTTPTransport::shared().send(
      NSURLConnection::transportRequest(*request), [weakPage](HTTPTransport::Response reply) {
        auto page = weakPage.lock();
        if (!page) return;
        // Cleared first, so a later cancelShareFetch does not cancel an ID that has already
        // completed.
        page->shareTransfer_ = 0;
        if (HTTPTransport::failureOf(reply)) {
          // A transport failure takes the same path as non-UTF-8 text: nullopt, which is shown as
          // the network error.
          page->showFetchedPage(std::nullopt);
          return;
        }
        // Checking a large reply is blocking work: the global queue's.
        dispatch_async(dispatch_get_global_queue(0, 0), [weakPage, body = std::move(reply.body)]() mutable {
          std::optional<std::string> html;
          // Text that is not UTF-8 cannot be shown; it counts as a failed fetch.
          if (NSString::isValidUTF8(body)) html = std::move(body);
          // Back to the main queue for the UI work; the weak pointer is checked again because the
          // page may have been released while the check ran.
          dispatch_async(dispatch_get_main_queue(), [weakPage, html = std::move(html)] {
            if (auto shown = weakPage.lock()) shown->showFetchedPage(html);
          });
        });
      });
}

void VXWebViewController::cancelShareFetch() {
  // exchange zeroes the ID before cancel runs, so a second call does nothing.
  if (shareTransfer_ != 0) HTTPTransport::shared().cancel(std::exchange(shareTransfer_, 0));
}

void VXWebViewController::showFetchedPage(const std::optional<std::string>& html) {
  if (!navigationController()) return;  // the page was left meanwhile
  if (!html) {
    showError(false);
    return;
  }
  // The page's own address is the base URL, so relative links and resources in the HTML resolve
  // against it.
  webView()->loadHTMLString(html, NSURL::URLWithString(webURL_));
}

void VXWebViewController::webViewDidFinishLoad(const std::shared_ptr<UIWebView>& webView) {
  // Logs the agent string as the loaded page reports it.
  NSLog("UserAgent = " + webView->stringByEvaluatingJavaScriptFromString("navigator.userAgent"));
  loading_ = false;
  // Any finished load, not only the first, dismisses the overlay.
  StatusOverlay::dismiss();
}

void VXWebViewController::didFailLoadWithError(const std::shared_ptr<UIWebView>& webView, const NSError& /*error*/) {
  const auto& request = webView->request();
  // ownURL holds only when the failing request's address text equals webURL_ exactly; failures of
  // other requests show the error only while loading_ is set.
  bool ownURL = request && request->URL() && webURL_ && request->URL()->absoluteString() == *webURL_;
  // While the loading display is up any failure ends it, so it never stays.
  if (loading_ || ownURL) showError(true);
}

void VXWebViewController::more() {
  auto sheet = VXButtonActionSheet::sheetWithTitle("分享结果到");
  auto page = self<VXWebViewController>();
  // The block holds the page strongly, so the page lives as long as the sheet keeps the block.
  sheet->addButtonWithTitle("Safari打开", UIImage::imageNamed("更多_icon_safari"), [page] { page->openInBrowser(); });
  addShareEntries(*sheet, webURL_, contentString_, "QQ/Qzone");
  sheet->showInView(nullptr);
}

void VXWebViewController::openInBrowser() {
  UIApplication::sharedApplication()->openURL(NSURL::URLWithString(webURL_));
}

void VXWebViewController::viewWillAppear(bool animated) {
  VXBaseViewController::viewWillAppear(animated);
  // The opposite condition to the root container: here, when the screen is not small, the banner
  // is removed while this page shows and restored on leaving.
  if (!VXAdsController::isSmallScreen()) VXAdsController::removeAdsBanner();
  AnalyticsClient::beginLogPageView(kPageName);
}

void VXWebViewController::viewWillDisappear(bool animated) {
  VXBaseViewController::viewWillDisappear(animated);
  if (!VXAdsController::isSmallScreen()) VXAdsController::showAdsBanner();
  // Cleared along with the overlay, so after this a failure raises the error only for the page's
  // own URL.
  loading_ = false;
  StatusOverlay::dismiss();
  AnalyticsClient::endLogPageView(kPageName);
}

void VXWebViewController::viewDidDisappear(bool animated) {
  VXBaseViewController::viewDidDisappear(animated);
  // Still in a navigation stack means the page is covered by a pushed screen, not left, so loading
  // continues.
  if (navigationController()) return;
  // Left for good: nothing of the page keeps loading.
  cancelShareFetch();
  if (auto web = webView()) web->stopLoading();
}
