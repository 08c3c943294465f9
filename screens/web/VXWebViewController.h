#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSURLRequest.h"
#include "platform/network/HTTPTransport.h"
#include "platform/services/UIWebViewDelegate.h"
#include "toolkit/controllers/VXBaseViewController.h"

class UIScrollView;
class UIWebView;

// Shows one web address: a search hit (with a share button) or a file of the
// bundle (the disclaimer, the only page that may load a file). Baidu share
// pages are fetched through the HTTP client and shown as HTML; every other
// address loads in the web view, which loads http and https only. A page
// the user has left cancels what it still loads. The loading
// display covers the screen until the first load ends. Main thread only.
class VXWebViewController : public VXBaseViewController, public UIWebViewDelegate {
 public:
  NS_DECLARE_CLASS(VXWebViewController)

  // The mobile-browser agent every request of the page sends; start-up
  // registers the same text as the user default "UserAgent".
  static constexpr const char* kUserAgent =
      "Mozilla/5.0 (iPhone; U; CPU iPhone OS 4_2_1 like Mac OS X; en-us) AppleWebKit/533.17.9 (KHTML, like Gecko) "
      "Version/5.0.2 Mobile/8C148 Safari/6533.18.5";
  // http and https addresses containing this text (anywhere) are fetched
  // apart and shown as HTML with their address as the base.
  static constexpr const char* kBaiduShareHost = "pan.baidu.com";

  // Set by the pushing screen before the view loads.
  const std::optional<std::string>& webURL() const { return webURL_; }
  void setWebURL(const std::optional<std::string>& webURL) { webURL_ = webURL; }
  const std::optional<std::string>& contentString() const { return contentString_; }
  void setContentString(const std::optional<std::string>& contentString) { contentString_ = contentString; }
  bool isLocationFile() const { return isLocationFile_; }
  void setIsLocationFile(bool isLocationFile) { isLocationFile_ = isLocationFile; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // The share button's action: the share sheet for webURL.
  void more();

  // UIWebViewDelegate.
  void webViewDidFinishLoad(const std::shared_ptr<UIWebView>& webView) override;
  void didFailLoadWithError(const std::shared_ptr<UIWebView>& webView, const NSError& error) override;

  // The main view's web view; nullptr before the view loads.
  std::shared_ptr<UIWebView> webView();

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  void loadUI() override;

 private:
  void showLoading();
  void showError(bool blocking);
  void loadInBackground(const std::shared_ptr<NSURLRequest>& request);
  void showFetchedPage(const std::optional<std::string>& html);
  void cancelShareFetch();
  void openInBrowser();

  std::optional<std::string> webURL_;
  std::optional<std::string> contentString_;
  bool isLocationFile_ = false;
  // Whether the loading display shown by this page is still up.
  bool loading_ = false;
  HTTPTransport::TransferID shareTransfer_ = 0;  // the share page's fetch, until it completes
};
