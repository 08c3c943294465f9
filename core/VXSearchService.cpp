/*
 * Sends search pages through VXSearchURLRequest and applies each reply to per-type state: the hit
 * list, the next page's start, and a count of first pages sent. Each request carries a snapshot of
 * that count and of its start. handleReply checks the snapshot with isCurrent before it touches
 * any list, so replies overtaken by newer requests are dropped. Replies and errors reach the
 * caller's blocks through lambdas that hold the service.
 */
#include "core/VXSearchService.h"

#include "core/VXDictionary.h"
#include "core/VXFunction.h"
#include "core/VXSearchURLRequest.h"
#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXSearchService, VXService);

namespace {

// The reply's "responseData" object, or nothing: the endpoint reports its own
// errors with a null "responseData".
const nlohmann::json* responseData(const std::optional<nlohmann::json>& reply) {
  if (!reply) return nullptr;
  const nlohmann::json* data = VXDictionary::safeObjectForKey(*reply, "responseData");
  // A "responseData" that is null or not an object counts as missing.
  return data && data->is_object() ? data : nullptr;
}

// Used only for replies that hold no usable responseData; a network failure passes on the client's
// own error instead.
NSError badReplyError() {
  return NSError::withDescription("Error", 404, "the search reply holds no responseData object");
}

// The page's hits: one record per object in "results", in order.
VXSearchService::ResultList recordsOf(const nlohmann::json& data) {
  VXSearchService::ResultList records;
  const nlohmann::json* items = VXDictionary::safeObjectForKey(data, "results");
  if (!items || !items->is_array()) return records;
  for (const nlohmann::json& item : *items) {
    if (!item.is_object()) continue;
    // Records are built outside the service, so a bad page never leaves a list half changed.
    auto record = make<VXSearchResult>(&VXSearchResult::initWithDictionary, item);
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

void VXSearchService::firstSearchWithSouceType(int souceType, std::size_t panType, const std::string& keyWord,
                                               Success success, Fail fail) {
  // Incrementing before sending makes every earlier request of this type stale: two first searches
  // carry counts 1 and 2, and a late reply carrying 1 is ignored.
  Request request{panType, 0, ++firstPagesSent_[panType], true};
  search(souceType, keyWord, request, std::move(success), std::move(fail));
}

void VXSearchService::moreSearchWithSouceType(int souceType, std::size_t panType, const std::string& keyWord,
                                              Success success, Fail fail) {
  // The count is read without being raised, so the page stays valid until the next first search.
  // For a type never searched, operator[] creates a 0 entry, and the page from start 0 still
  // applies.
  Request request{panType, startOf(panType), firstPagesSent_[panType], false};
  search(souceType, keyWord, request, std::move(success), std::move(fail));
}

void VXSearchService::search(int souceType, const std::string& keyWord, const Request& request, Success success,
                             Fail fail) {
  // The handlers hold the service until the reply arrives.
  auto service = self<VXSearchService>();
  // `fail` is copied here because onError below takes it by move; with the two lambdas built the
  // other way round, this one would hold an empty block.
  auto onReply = [service, request, success = std::move(success), fail](const auto&,
                                                                        const std::optional<nlohmann::json>& reply) {
    service->handleReply(request, reply, success, fail);
  };
  auto onError = [fail = std::move(fail)](const auto&, const std::optional<NSError>& error) {
    if (fail) fail(error);
  };
  VXSearchURLRequest::apiSearchWithSouceType(souceType, request.panType, keyWord, request.start, std::move(onReply),
                                             std::move(onError));
}

void VXSearchService::handleReply(const Request& request, const std::optional<nlohmann::json>& reply,
                                  const Success& success, const Fail& fail) {
  // A stale reply still calls success so the caller's loading state ends.
  if (!isCurrent(request)) {
    if (success) success();
    return;
  }
  const nlohmann::json* data = responseData(reply);
  if (!data) {
    if (fail) fail(badReplyError());
    return;
  }
  // Records are built before the list is cleared, so a first page whose parsing throws leaves the
  // old hits in place.
  ResultList records = recordsOf(*data);
  ResultList& list = results_[request.panType];
  if (request.isFirstPage) list.clear();
  // The start is set from the request, not from the hit count: first page 0 → 10, next page 10 →
  // 20. Moving it also makes any other further page sent from the old start stale.
  starts_[request.panType] = request.start + kPageSize;
  // Only an empty first page shows the toast; an empty further page is silent.
  if (request.isFirstPage && records.empty()) showToast(kNoResultsText);
  list.insert(list.end(), records.begin(), records.end());
  if (success) success();
}

bool VXSearchService::isCurrent(const Request& request) const {
  auto sent = firstPagesSent_.find(request.panType);
  if (sent == firstPagesSent_.end() || sent->second != request.firstPage) return false;
  // First pages skip the start check because they always start at 0 and replace the list.
  return request.isFirstPage || startOf(request.panType) == request.start;
}

std::int64_t VXSearchService::startOf(std::size_t panType) const {
  auto found = starts_.find(panType);
  return found == starts_.end() ? 0 : found->second;
}
