#pragma once

#include <memory>
#include <optional>
#include <string>

// A URL parsed from text by the platform's rule: the text must be non-empty and
// made only of ASCII letters, digits, "!$&'()*+,-./:;=?@_~[]", "%" followed by
// two hex digits, and at most one "#".
class NSURL {
 public:
  static std::shared_ptr<NSURL> URLWithString(const std::optional<std::string>& text);

  explicit NSURL(std::string text) : text_(std::move(text)) {}
  const std::string& absoluteString() const { return text_; }

 private:
  std::string text_;
};
