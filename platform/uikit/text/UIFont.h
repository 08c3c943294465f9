#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/geometry/CGGeometry.h"

typedef struct _PangoFontDescription PangoFontDescription;  // NOLINT(bugprone-reserved-identifier): Pango's name

// A font: family, size in points and weight. Families reach real fonts through the bundle's fonts.conf.
// Equality compares (family, size, bold).
class UIFont : public NSObject {
 public:
  NS_DECLARE_CLASS(UIFont)

  UIFont(std::string fontName, std::string familyName, CGFloat pointSize, bool bold);
  ~UIFont() override;

  static std::shared_ptr<UIFont> systemFontOfSize(CGFloat size);
  static std::shared_ptr<UIFont> boldSystemFontOfSize(CGFloat size);
  // Knows "Helvetica" and "TimesNewRomanPSMT"; any other name, or none, gives nullptr.
  static std::shared_ptr<UIFont> fontWithName(const std::optional<std::string>& name, CGFloat size);

  std::shared_ptr<UIFont> fontWithSize(CGFloat size) const;

  const std::string& fontName() const { return fontName_; }
  const std::string& familyName() const { return familyName_; }
  CGFloat pointSize() const { return pointSize_; }
  bool isBold() const { return bold_; }

  // From the font's metrics: ascender above the baseline, descender below it (negative, as the platform
  // gives it), line height their distance.
  CGFloat ascender() const;
  CGFloat descender() const;
  CGFloat lineHeight() const;

  bool isEqual(const UIFont& other) const;

  // Owned by the font.
  const PangoFontDescription* pangoFontDescription() const { return description_; }

 private:
  struct Metrics {
    CGFloat ascent = 0, descent = 0;
  };
  const Metrics& metrics() const;

  std::string fontName_;
  std::string familyName_;
  CGFloat pointSize_;
  bool bold_;
  PangoFontDescription* description_;
  mutable std::optional<Metrics> metrics_;
};

// Equal when both are absent or both are equal fonts (shared_ptr == compares identity).
bool UIFontEqual(const std::shared_ptr<UIFont>& a, const std::shared_ptr<UIFont>& b);
