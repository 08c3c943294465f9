#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/VXSearchResult.h"
#include "core/VXService.h"
#include "platform/foundation/NSError.h"

// Runs the first-page and further-page searches and keeps, for each cloud-drive
// type, the hits shown so far and the start of the next page.
//
// A reply counts only for the list it was asked for: a first page or further
// page whose reply arrives after a newer first page of its type was sent, or a
// further page whose start has moved on meanwhile, changes nothing (its success
// block still runs, so the caller's loading state ends).
class VXSearchService : public VXService {
 public:
  using Success = std::function<void()>;
  using Fail = std::function<void(const std::optional<NSError>& error)>;
  using ResultList = std::vector<std::shared_ptr<VXSearchResult>>;

  // Page 1: on success the type's list becomes the reply's hits and its start
  // 10; an empty page shows the toast "查无结果". On failure, or for a reply
  // that is not an object with a "responseData" object, the fail block runs and
  // nothing changes.
  void firstSearchWithSouceType(int souceType, std::size_t panType, const std::string& keyWord, Success success,
                                Fail fail);
  // The next page from the type's start: on success its hits are appended and
  // the start moves on by 10, however many hits came.
  void moreSearchWithSouceType(int souceType, std::size_t panType, const std::string& keyWord, Success success,
                               Fail fail);

  // The hits of each type, in the order shown; a type has a list once a reply
  // for it has been applied.
  std::map<std::size_t, ResultList>& results() { return results_; }
  void setResults(std::map<std::size_t, ResultList> results) { results_ = std::move(results); }
  // The start of each type's next page; a type without an entry starts at 0.
  std::map<std::size_t, std::int64_t>& starts() { return starts_; }
  void setStarts(std::map<std::size_t, std::int64_t> starts) { starts_ = std::move(starts); }

  NS_DECLARE_CLASS(VXSearchService)

  static constexpr const char* kNoResultsText = "查无结果";
  static constexpr std::int64_t kPageSize = 10;

 private:
  // What a request was sent for, to tell its reply whether it still counts.
  struct Request {
    std::size_t panType;
    std::int64_t start;
    std::uint64_t firstPage;  // the type's first-page count when it was sent
    bool isFirstPage;
  };

  void search(int souceType, const std::string& keyWord, const Request& request, Success success, Fail fail);
  void handleReply(const Request& request, const std::optional<nlohmann::json>& reply, const Success& success,
                   const Fail& fail);
  bool isCurrent(const Request& request) const;
  std::int64_t startOf(std::size_t panType) const;

  std::map<std::size_t, ResultList> results_;
  std::map<std::size_t, std::int64_t> starts_;
  std::map<std::size_t, std::uint64_t> firstPagesSent_;
};
