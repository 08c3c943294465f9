/*
 * initWithFrame calls loadUI, which adds the web view. The getter makes the web view with the
 * bounds at that moment and keeps it.
 */
#include "screens/VXWebView.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXWebView, UIView);

void VXWebView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  loadUI();
}

void VXWebView::loadUI() { addSubview(webView()); }

const std::shared_ptr<UIWebView>& VXWebView::webView() {
  if (!webView_) {
    webView_ = alloc<UIWebView>();
    webView_->initWithFrame(bounds());
  }
  return webView_;
}
