/*
 * Ties observation tokens to observed objects: observe() makes a record owned by the token and
 * adds a weak reference to it in the object's list, and didChangeValueForKey() runs the live
 * records for that key. Ending a token clears the record's flag and drops the token's reference,
 * so the weak entry expires and is pruned on the next observe or change of that object.
 */
#include "platform/foundation/NSKeyValueObserving.h"

#include <algorithm>
#include <vector>

namespace {

// Prunes entries whose token has gone, so the list does not grow with ended observations.
void dropEnded(std::vector<std::weak_ptr<NSKeyValueObservationRecord>>& observations) {
  std::erase_if(observations, [](const auto& record) { return record.expired(); });
}

}  // namespace

// Ends this token's own observation before taking over the other's record.
NSKeyValueObservation& NSKeyValueObservation::operator=(NSKeyValueObservation&& other) noexcept {
  if (this != &other) {
    invalidate();
    record_ = std::move(other.record_);
  }
  return *this;
}

NSKeyValueObservation NSKeyValueObservation::observe(const std::shared_ptr<NSObject>& object, std::string key,
                                                     std::function<void()> callback) {
  if (!object) return {};
  auto record = std::make_shared<NSKeyValueObservationRecord>();
  record->key = std::move(key);
  record->callback = std::move(callback);
  dropEnded(object->observations_);
  object->observations_.push_back(record);
  return NSKeyValueObservation(std::move(record));
}

void NSKeyValueObservation::invalidate() {
  // A notification in progress may hold the record; the flag stops it there.
  if (record_) record_->valid = false;
  record_.reset();
}

void NSObject::didChangeValueForKey(const std::string& key) {
  dropEnded(observations_);
  // A callback may add or end observations; it sees the list as it was.
  std::vector<std::shared_ptr<NSKeyValueObservationRecord>> current;
  for (const auto& weak : observations_) {
    if (auto record = weak.lock(); record && record->key == key) current.push_back(std::move(record));
  }
  for (const auto& record : current) {
    if (record->valid && record->callback) record->callback();
  }
}
