#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/layers/CAAnimation.h"

inline constexpr const char* kCATransition = "transition";

inline constexpr const char* kCATransitionFade = "fade";
inline constexpr const char* kCATransitionMoveIn = "moveIn";
inline constexpr const char* kCATransitionPush = "push";
inline constexpr const char* kCATransitionReveal = "reveal";

inline constexpr const char* kCATransitionFromRight = "fromRight";
inline constexpr const char* kCATransitionFromLeft = "fromLeft";
inline constexpr const char* kCATransitionFromTop = "fromTop";
inline constexpr const char* kCATransitionFromBottom = "fromBottom";

// A transition of a whole layer. It is recorded under its key and removed once
// its duration has passed; it changes no presentation value.
class CATransition : public CAAnimation {
 public:
  static std::shared_ptr<CATransition> animation();

  NS_DECLARE_CLASS(CATransition)

  const std::string& type() const { return type_; }
  void setType(std::string type) { type_ = std::move(type); }
  const std::optional<std::string>& subtype() const { return subtype_; }
  void setSubtype(std::optional<std::string> subtype) { subtype_ = std::move(subtype); }

 private:
  std::string type_ = kCATransitionFade;
  std::optional<std::string> subtype_;
};
