#pragma once

#include <memory>

class UIScrollView;
class UIViewController;

// Translucent bars adjust only a scroll view that is a screen's view or its
// first subview. A screen whose list lies deeper (the web page, the app list,
// the more page) calls this once its view is built: when it is the
// navigation stack's own screen under translucent bars and adjusts insets
// automatically, the list takes the bars' height into its top inset and
// starts below them. As a page inside another screen it does nothing: the
// holder is inset instead.
void startBelowTopBars(const UIViewController& controller, const std::shared_ptr<UIScrollView>& scrollView);
