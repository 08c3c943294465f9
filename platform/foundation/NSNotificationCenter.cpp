/*
 * Keeps a list of observer entries in the default centre; each token holds only a weak reference
 * to its entry, so the list owns it. Posting walks a copy of the list and calls each active entry
 * whose name and sender match; removing a token, or reset(), clears an entry's active flag and
 * takes it out of the list, which stops delivery even within a post already in progress.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include "platform/foundation/NoDestructor.h"
#include "platform/foundation/ProcessState.h"

#include <algorithm>

struct NSNotificationObserver::Entry {
  std::optional<std::string> name;
  std::weak_ptr<NSObject> object;
  // True when registered with a null object; then the weak object is empty and never consulted.
  bool anyObject = true;
  NSNotificationBlock block;
  bool active = true;

  bool matches(const NSNotification& notification) const {
    if (name && *name != notification.name) return false;
    if (anyObject) return true;
    // Identity of the registered object, even once it has died.
    std::weak_ptr<NSObject> sender = notification.object;
    // owner_before both ways compares ownership, so a dead registered object still matches only
    // its own sender, not a new object at the same address, and a null sender never matches.
    return notification.object && !object.owner_before(sender) && !sender.owner_before(object);
  }
};

NSNotificationObserver& NSNotificationObserver::operator=(NSNotificationObserver&& other) noexcept {
  if (this != &other) {
    remove();
    entry_ = std::move(other.entry_);
  }
  return *this;
}

void NSNotificationObserver::remove() {
  // The entry is already gone if the centre removed it, for instance by reset, and then there is
  // nothing to remove.
  if (auto entry = entry_.lock()) NSNotificationCenter::defaultCenter().remove(entry.get());
  entry_.reset();
}

bool NSNotificationObserver::isActive() const { return !entry_.expired(); }

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
  // Never destroyed: tokens held by static objects may outlive any exit order.
  static NoDestructor<NSNotificationCenter> center;
  [[maybe_unused]] static const bool kResets = ProcessState::addResetHook(ResetStage::Shared, [] { center->reset(); });
  return *center;
}

NSNotificationObserver NSNotificationCenter::addObserver(std::optional<std::string> name,
                                                         const std::shared_ptr<NSObject>& object,
                                                         NSNotificationBlock block) {
  auto entry = std::make_shared<NSNotificationObserver::Entry>();
  entry->name = std::move(name);
  entry->object = object;
  entry->anyObject = object == nullptr;
  entry->block = std::move(block);
  entries_.push_back(entry);
  return NSNotificationObserver(entry);
}

void NSNotificationCenter::postNotification(const NSNotification& notification) {
  // Observers added during delivery wait for the next post; removed ones stop at once.
  auto current = entries_;
  for (const auto& entry : current) {
    if (entry->active && entry->matches(notification)) entry->block(notification);
  }
}

void NSNotificationCenter::postNotificationName(const std::string& name, const std::shared_ptr<NSObject>& object,
                                                nlohmann::json userInfo) {
  postNotification(NSNotification{name, object, std::move(userInfo)});
}

void NSNotificationCenter::remove(const NSNotificationObserver::Entry* entry) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.get() == entry; });
  if (found == entries_.end()) return;
  (*found)->active = false;
  entries_.erase(found);
}

void NSNotificationCenter::reset() {
  for (const auto& entry : entries_) entry->active = false;
  entries_.clear();
}
