/*
 * Records every sharing call as text arguments in process-wide state that the process reset
 * clears. It keeps the return schemes of connected apps so handleOpenURL can recognise a return
 * trip. Shares are stored in full alongside the call record. A share's handler is posted to the
 * main run loop with the result set for tests.
 */
#include "platform/services/SharingClient.h"

#include <algorithm>

#include "platform/foundation/NSClass.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/CallRecord.h"

namespace {

struct SharingState {
  CallRecord<SharingClient::Call> calls;
  CallRecord<SharingClient::Share> shares;
  std::vector<std::string> returnSchemes;  // of the connected apps
  // Every later share reports this result until it is changed; it is Success after a reset.
  ShareState result = ShareState::Success;
};

SharingState& state() {
  static SharingState shared;
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Shared, [] { shared = SharingState{}; });
  return shared;
}

// Absent values are recorded as "(null)", so an absent string and the literal text "(null)" record
// alike.
std::string text(const std::optional<std::string>& value) { return value.value_or("(null)"); }

std::string className(Class cls) { return cls ? cls->name() : "(null)"; }

void record(SharingClient::CallKind kind, std::vector<std::string> arguments) {
  state().calls.add({kind, std::move(arguments)});
}

// Once each, so connecting again and again keeps one.
void addReturnScheme(const std::string& scheme) {
  auto& schemes = state().returnSchemes;
  if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end()) schemes.push_back(scheme);
}

bool isReturnTrip(const std::optional<std::string>& url) {
  if (!url) return false;
  std::size_t colon = url->find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme = url->substr(0, colon);
  for (const auto& known : state().returnSchemes) {
    if (known == scheme) return true;
  }
  return false;
}

}  // namespace

void SharingClient::registerApp(const std::optional<std::string>& appKey) {
  record(CallKind::RegisterApp, {text(appKey)});
}

void SharingClient::connectWeChat(const std::optional<std::string>& appId, const std::optional<std::string>& appSecret,
                                  Class weChatLibrary) {
  record(CallKind::ConnectWeChat, {text(appId), text(appSecret), className(weChatLibrary)});
  // An absent or empty app id is recorded but adds no return scheme.
  if (appId && !appId->empty()) addReturnScheme(*appId);
}

void SharingClient::connectQQ(const std::optional<std::string>& appKey, Class qqApi, Class qqLogin) {
  record(CallKind::ConnectQQ, {text(appKey), className(qqApi), className(qqLogin)});
  // With app key "123", the scheme added is "tencent123".
  if (appKey && !appKey->empty()) addReturnScheme("tencent" + *appKey);
}

std::shared_ptr<const SharingClient::Image> SharingClient::imageWithPath(const std::optional<std::string>& path) {
  record(CallKind::ImageWithPath, {text(path)});
  return std::make_shared<const Image>(Image{path});
}

std::shared_ptr<const SharingClient::Content> SharingClient::content(
    const std::optional<std::string>& content, const std::optional<std::string>& defaultContent,
    std::shared_ptr<const Image> image, const std::optional<std::string>& title, const std::optional<std::string>& url,
    const std::optional<std::string>& description, ShareMediaType mediaType) {
  // An absent image and an image with an absent path both record "(null)"; the media type is
  // recorded as its number.
  record(CallKind::Content, {text(content), text(defaultContent), image ? text(image->path) : "(null)", text(title),
                             text(url), text(description), std::to_string(static_cast<int>(mediaType))});
  return std::make_shared<const Content>(
      Content{content, defaultContent, std::move(image), title, url, description, mediaType});
}

void SharingClient::shareContent(std::shared_ptr<const Content> content, SharePlatform platform,
                                 const std::optional<nlohmann::json>& authOptions,
                                 const std::optional<nlohmann::json>& shareOptions, bool statusBarTips,
                                 ShareHandler handler) {
  // Both records are taken before the handler check, so a share without a handler still appears in
  // calls() and shares().
  record(CallKind::ShareContent, {std::to_string(static_cast<int>(platform)), statusBarTips ? "tips" : "no tips"});
  state().shares.add({platform, std::move(content), authOptions, shareOptions, statusBarTips});
  if (!handler) return;
  // The result is read now, so changing it afterwards does not affect this share's posted handler.
  ShareState result = state().result;
  RunLoop::main().post([handler = std::move(handler), platform, result] {
    std::optional<NSError> error;
    // Only Failed carries an error. Every state is reported with an empty info object and end set
    // to true.
    if (result == ShareState::Failed) error = NSError::withDescription("SharingClient", -1, "the share failed");
    handler(platform, result, nlohmann::json::object(), error, true);
  });
}

bool SharingClient::handleOpenURL(const std::optional<std::string>& url) {
  record(CallKind::HandleOpenURL, {text(url)});
  return isReturnTrip(url);
}

bool SharingClient::handleOpenURL(const std::optional<std::string>& url,
                                  const std::optional<std::string>& sourceApplication,
                                  const std::optional<nlohmann::json>& annotation) {
  record(CallKind::HandleOpenURL,
         {text(url), text(sourceApplication),
          annotation ? annotation->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : "(null)"});
  return isReturnTrip(url);
}

const std::vector<SharingClient::Call>& SharingClient::calls() { return state().calls.entries(); }
const std::vector<SharingClient::Share>& SharingClient::shares() { return state().shares.entries(); }
void SharingClient::setShareResultForTesting(ShareState result) { state().result = result; }
