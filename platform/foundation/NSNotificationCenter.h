#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NoDestructor.h"

struct NSNotification {
  std::string name;
  std::shared_ptr<NSObject> object;
  nlohmann::json userInfo;  // null when none was given
};

using NSNotificationBlock = std::function<void(const NSNotification& notification)>;

// An observer registration; destroying it (or remove()) stops delivery.
class NSNotificationObserver {
 public:
  NSNotificationObserver() = default;
  NSNotificationObserver(NSNotificationObserver&& other) noexcept = default;
  NSNotificationObserver& operator=(NSNotificationObserver&& other) noexcept;
  ~NSNotificationObserver() { remove(); }

  void remove();
  bool isActive() const;

 private:
  friend class NSNotificationCenter;
  struct Entry;
  explicit NSNotificationObserver(std::weak_ptr<Entry> entry) : entry_(std::move(entry)) {}

  std::weak_ptr<Entry> entry_;
};

// The process's notification centre: synchronous delivery, in registration
// order, on the posting thread (the main thread).
class NSNotificationCenter {
 public:
  static NSNotificationCenter& defaultCenter();

  // An absent name matches every name; a null object matches every sender,
  // otherwise only that object (compared by identity, held weakly).
  [[nodiscard]] NSNotificationObserver addObserver(std::optional<std::string> name,
                                                   const std::shared_ptr<NSObject>& object, NSNotificationBlock block);

  void postNotification(const NSNotification& notification);
  void postNotificationName(const std::string& name, const std::shared_ptr<NSObject>& object = nullptr,
                            nlohmann::json userInfo = nullptr);

  // Drops every registration (test isolation); their tokens become inert.
  void reset();

 private:
  friend class NSNotificationObserver;
  friend class NoDestructor<NSNotificationCenter>;
  NSNotificationCenter() = default;

  void remove(const NSNotificationObserver::Entry* entry);

  std::vector<std::shared_ptr<NSNotificationObserver::Entry>> entries_;
};
