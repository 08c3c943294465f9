/*
 * A view holding one web view that covers its bounds at creation. initWithFrame sets the base
 * frame, records those bounds as the web view's frame, then creates and adds the web view.
 */
#include "screens/web/VXWebView.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXWebView, UIView);

void VXWebView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  loadSetting();
  loadUI();
}

void VXWebView::loadSetting() { webViewRect_ = CGRectMake(0, 0, bounds().size.width, bounds().size.height); }

void VXWebView::loadUI() { addSubview(webView()); }

const std::shared_ptr<UIWebView>& VXWebView::webView() {
  if (!webView_) {
    webView_ = make<UIWebView>(&UIWebView::initWithFrame, webViewRect_);
  }
  return webView_;
}
