#pragma once

#include <memory>

#include "platform/services/UIWebView.h"
#include "platform/uikit/views/UIView.h"

// The web page's main view: one web view filling it.
class VXWebView : public UIView {
 public:
  NS_DECLARE_CLASS(VXWebView)

  void initWithFrame(const CGRect& frame) override;
  virtual void loadSetting();
  virtual void loadUI();

  // Made with webViewRect on first use and kept.
  const std::shared_ptr<UIWebView>& webView();
  const CGRect& webViewRect() const { return webViewRect_; }

 private:
  CGRect webViewRect_ = CGRectZero;
  std::shared_ptr<UIWebView> webView_;
};
