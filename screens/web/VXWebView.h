#pragma once

#include <memory>

#include "platform/services/UIWebView.h"
#include "platform/uikit/views/UIView.h"

// The web page's main view: one web view filling it.
class VXWebView : public UIView {
 public:
  NS_DECLARE_CLASS(VXWebView)

  void initWithFrame(const CGRect& frame) override;

  // Made with webViewRect on first use and kept.
  const std::shared_ptr<UIWebView>& webView();
  const CGRect& webViewRect() const { return webViewRect_; }

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  virtual void loadSetting();
  virtual void loadUI();

 private:
  CGRect webViewRect_ = CGRectZero;
  std::shared_ptr<UIWebView> webView_;
};
