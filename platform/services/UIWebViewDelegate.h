#pragma once

#include <memory>

#include "platform/foundation/NSError.h"

class UIWebView;

// What a web view tells its delegate, on the main thread; every call is
// optional. A load reports its start, then either its finish or its failure.
class UIWebViewDelegate {
 public:
  virtual ~UIWebViewDelegate() = default;
  virtual void webViewDidStartLoad(const std::shared_ptr<UIWebView>& /*webView*/) {}
  virtual void webViewDidFinishLoad(const std::shared_ptr<UIWebView>& /*webView*/) {}
  virtual void didFailLoadWithError(const std::shared_ptr<UIWebView>& /*webView*/, const NSError& /*error*/) {}
};
