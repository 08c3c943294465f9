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
  // "file://" + the path made absolute (against the working directory), every
  // byte outside ASCII letters, digits and "-._~/!$&'()*+,;=:@" escaped as %XX,
  // with a "/" added when the path names a directory. Nothing for "".
  static std::shared_ptr<NSURL> fileURLWithPath(const std::string& path);

  explicit NSURL(std::string text) : text_(std::move(text)) {}
  const std::string& absoluteString() const { return text_; }
  // Whether the scheme is "file" (any case).
  bool isFileURL() const;
  // The path part with its escapes decoded (bytes as they were), without the
  // query, the fragment or a trailing "/" (except the root's).
  std::string path() const;

 private:
  std::string text_;
};
