#pragma once

#include <memory>

#include "platform/services/UIWebView.h"
#include "platform/uikit/views/UIView.h"

// The web page's main view: one web view filling it.
class VXWebView : public UIView {
 public:
  NS_DECLARE_CLASS(VXWebView)

  void initWithFrame(const CGRect& frame) override;
  virtual void loadUI();

  // Made with the view's bounds on first use and kept.
  const std::shared_ptr<UIWebView>& webView();

 private:
  std::shared_ptr<UIWebView> webView_;
};
