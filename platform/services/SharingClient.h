#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"

// The sharing client's numbers for share targets; other numbers pass through.
enum class SharePlatform : int { WeChatFriend = 22, WeChatMoments = 23, QQ = 24 };
enum class ShareState : int { Begin = 0, Success = 1, Failed = 2, Cancelled = 3 };
enum class ShareMediaType : int { Text = 0, Image = 1, News = 2 };

// The sharing-client stand-in: nothing is sent anywhere. Registrations,
// images, content records, shares and handled URLs are recorded in order, the
// last CallRecord::kCapacity calls and as many shares; a
// share's handler is called on the main queue, in a later turn, with the
// result state set for tests (Success unless set). Process-wide; the process
// reset forgets everything and restores Success. Main thread only.
class SharingClient {
 public:
  struct Image {
    std::optional<std::string> path;
    bool operator==(const Image&) const = default;
  };

  // Every field as given.
  struct Content {
    std::optional<std::string> content;
    std::optional<std::string> defaultContent;
    std::shared_ptr<const Image> image;
    std::optional<std::string> title;
    std::optional<std::string> url;
    std::optional<std::string> description;
    ShareMediaType mediaType = ShareMediaType::Text;
  };

  using ShareHandler = std::function<void(SharePlatform platform, ShareState state, const nlohmann::json& info,
                                          const std::optional<NSError>& error, bool end)>;

  struct Share {
    SharePlatform platform;
    std::shared_ptr<const Content> content;
    std::optional<nlohmann::json> authOptions;
    std::optional<nlohmann::json> shareOptions;
    bool statusBarTips = false;
  };

  enum class CallKind { RegisterApp, ConnectWeChat, ConnectQQ, ImageWithPath, Content, ShareContent, HandleOpenURL };

  // One entry per call: its kind and its text arguments ("(null)" for an
  // absent one); shares() holds the full records.
  struct Call {
    CallKind kind;
    std::vector<std::string> arguments;
    bool operator==(const Call&) const = default;
  };

  static void registerApp(const std::optional<std::string>& appKey);
  // The URL scheme WeChat returns with is the app id.
  static void connectWeChat(const std::optional<std::string>& appId, const std::optional<std::string>& appSecret,
                            Class weChatLibrary);
  // QQ returns with the scheme "tencent" followed by the app key.
  static void connectQQ(const std::optional<std::string>& appKey, Class qqApi, Class qqLogin);

  static std::shared_ptr<const Image> imageWithPath(const std::optional<std::string>& path);
  static std::shared_ptr<const Content> content(
      const std::optional<std::string>& content, const std::optional<std::string>& defaultContent,
      std::shared_ptr<const Image> image, const std::optional<std::string>& title,
      const std::optional<std::string>& url, const std::optional<std::string>& description, ShareMediaType mediaType);
  static void shareContent(std::shared_ptr<const Content> content, SharePlatform platform,
                           const std::optional<nlohmann::json>& authOptions,
                           const std::optional<nlohmann::json>& shareOptions, bool statusBarTips, ShareHandler handler);

  // Whether the URL is a return trip from a connected app (its scheme is one
  // of theirs); both forms are recorded.
  static bool handleOpenURL(const std::optional<std::string>& url);
  static bool handleOpenURL(const std::optional<std::string>& url, const std::optional<std::string>& sourceApplication,
                            const std::optional<nlohmann::json>& annotation);

  static const std::vector<Call>& calls();
  static const std::vector<Share>& shares();
  static void setShareResultForTesting(ShareState state);
};
