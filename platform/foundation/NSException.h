/*
 * Declares the platform's exception, which carries a name and an optional reason and builds its
 * what() text once at construction, plus the standard names it is raised with.
 */
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

// The one exception type the platform raises.
class NSException : public std::exception {
 public:
  NSException(std::string name, std::optional<std::string> reason = std::nullopt)
      : name_(std::move(name)),
        reason_(std::move(reason)),
        what_(name_ + (reason_ ? ": " + *reason_ : std::string())) {}

  const std::string& name() const { return name_; }
  const std::optional<std::string>& reason() const { return reason_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::string name_;
  std::optional<std::string> reason_;
  // Declared last so that it is initialised after name_ and reason_, which the constructor reads:
  // name "NSRangeException" with reason "bad index" gives "NSRangeException: bad index".
  std::string what_;
};

inline constexpr const char* NSInvalidArgumentException = "NSInvalidArgumentException";
inline constexpr const char* NSRangeException = "NSRangeException";
