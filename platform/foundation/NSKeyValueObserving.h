#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

// One registration: which key, what to run. The token owns it; the observed
// object only keeps a weak reference.
struct NSKeyValueObservationRecord {
  std::string key;
  std::function<void()> callback;
  bool valid = true;
};

// Key-value observation token. The callback runs after each call of the
// observed key's setter (see NSObject::didChangeValueForKey) until the token is
// invalidated or destroyed. Either the token or the observed object may die
// first.
class NSKeyValueObservation {
 public:
  NSKeyValueObservation() = default;
  NSKeyValueObservation(NSKeyValueObservation&& other) noexcept = default;
  NSKeyValueObservation& operator=(NSKeyValueObservation&& other) noexcept;
  ~NSKeyValueObservation() { invalidate(); }

  // Starts observing `key` of `object`; a null object gives an invalid token.
  [[nodiscard]] static NSKeyValueObservation observe(const std::shared_ptr<NSObject>& object, std::string key,
                                                     std::function<void()> callback);

  void invalidate();
  bool isValid() const { return record_ != nullptr; }

 private:
  explicit NSKeyValueObservation(std::shared_ptr<NSKeyValueObservationRecord> record) : record_(std::move(record)) {}

  std::shared_ptr<NSKeyValueObservationRecord> record_;
};

[[nodiscard]] inline NSKeyValueObservation observe(const std::shared_ptr<NSObject>& object, std::string key,
                                                   std::function<void()> callback) {
  return NSKeyValueObservation::observe(object, std::move(key), std::move(callback));
}
