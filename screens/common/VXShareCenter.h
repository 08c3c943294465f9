#pragma once

#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/services/SharingClient.h"

// Hands a link to the sharing client for one target and records the sharing
// events. Keeps nothing between calls; the callers choose which targets to
// offer. Main thread only.
class VXShareCenter : public NSObject {
 public:
  NS_DECLARE_CLASS(VXShareCenter)

  // Returns once the content is handed over; the outcome only reaches the
  // analytics client. The text is shared as given (an absent one as the empty
  // text) and the URL unchanged.
  static void shareTo(SharePlatform platform, const std::optional<std::string>& url,
                      const std::optional<std::string>& content);
};
