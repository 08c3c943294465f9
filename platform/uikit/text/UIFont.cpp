/*
 * Builds fonts as Pango font descriptions from a family, a weight and an absolute size, through
 * factories that each construct the object and then call init on it. The fonts found by name come
 * from a fixed table; the system fonts have their own entries, so their names are not found by
 * name lookup. Ascent and descent are read once from the shared measuring context on first use and
 * cached, and ascender, descender and line height are derived from that cache. Equality compares
 * family, size and boldness, never the font name.
 */
#include "platform/uikit/text/UIFont.h"

#include <pango/pango.h>

#include <algorithm>
#include <array>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/text/FontConfiguration.h"

NS_DEFINE_CLASS(UIFont, NSObject);

namespace {

struct NamedFont {
  const char* fontName;
  const char* familyName;
};

// fonts.conf pins each family to a font on this machine.
constexpr NamedFont kSystemFont{"HelveticaNeue", "Helvetica Neue"};
constexpr NamedFont kBoldSystemFont{"HelveticaNeue-Bold", "Helvetica Neue"};
constexpr std::array kNamedFonts{
    NamedFont{"Helvetica", "Helvetica"},
    NamedFont{"TimesNewRomanPSMT", "Times New Roman"},
};

// Every factory that starts from a table entry comes through here, so construction is always
// followed by init before the font is handed out.
std::shared_ptr<UIFont> makeFont(const NamedFont& named, CGFloat size, bool bold) {
  auto font = std::make_shared<UIFont>(named.fontName, named.familyName, size, bold);
  font->init();
  return font;
}

}  // namespace

UIFont::UIFont(std::string fontName, std::string familyName, CGFloat pointSize, bool bold)
    : fontName_(std::move(fontName)),
      familyName_(std::move(familyName)),
      pointSize_(pointSize),
      bold_(bold),
      description_(pango_font_description_new()) {
  pango_font_description_set_family(description_, familyName_.c_str());
  pango_font_description_set_weight(description_, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // Absolute size: a point is one device unit whatever the resolution.
  pango_font_description_set_absolute_size(description_, std::max<CGFloat>(pointSize, 0) * PANGO_SCALE);
}

UIFont::~UIFont() { pango_font_description_free(description_); }

std::shared_ptr<UIFont> UIFont::systemFontOfSize(CGFloat size) { return makeFont(kSystemFont, size, false); }

std::shared_ptr<UIFont> UIFont::boldSystemFontOfSize(CGFloat size) { return makeFont(kBoldSystemFont, size, true); }

// Matching is exact and case-sensitive on the font name, and the result is never bold;
// "HelveticaNeue" is not in the table and gives nullptr.
std::shared_ptr<UIFont> UIFont::fontWithName(const std::optional<std::string>& name, CGFloat size) {
  if (!name) return nullptr;
  auto found = std::find_if(kNamedFonts.begin(), kNamedFonts.end(),
                            [&](const NamedFont& named) { return *name == named.fontName; });
  return found == kNamedFonts.end() ? nullptr : makeFont(*found, size, false);
}

std::shared_ptr<UIFont> UIFont::fontWithSize(CGFloat size) const {
  // Copies both names and the weight, so only the size differs; the description is rebuilt for the
  // new size in the constructor.
  auto font = std::make_shared<UIFont>(fontName_, familyName_, size, bold_);
  font->init();
  return font;
}

const UIFont::Metrics& UIFont::metrics() const {
  // The cache sits in a mutable optional so const accessors can fill it; metrics come from the
  // measuring context with no language given.
  if (!metrics_) {
    PangoFontMetrics* pango =
        pango_context_get_metrics(FontConfiguration::shared().measuringContext(), description_, nullptr);
    // Pango gives metrics in Pango units; dividing by PANGO_SCALE turns them into points, so an
    // ascent of 11 * PANGO_SCALE units is 11 points.
    metrics_ = Metrics{static_cast<CGFloat>(pango_font_metrics_get_ascent(pango)) / PANGO_SCALE,
                       static_cast<CGFloat>(pango_font_metrics_get_descent(pango)) / PANGO_SCALE};
    pango_font_metrics_unref(pango);
  }
  return *metrics_;
}

CGFloat UIFont::ascender() const { return metrics().ascent; }

// Pango's descent is a positive distance below the baseline; negating it gives, for example, -3
// for a descent of 3.
CGFloat UIFont::descender() const { return -metrics().descent; }

// No line gap is added: the height is exactly ascent plus descent.
CGFloat UIFont::lineHeight() const { return metrics().ascent + metrics().descent; }

bool UIFont::isEqual(const UIFont& other) const {
  return familyName_ == other.familyName_ && pointSize_ == other.pointSize_ && bold_ == other.bold_;
}

bool UIFontEqual(const std::shared_ptr<UIFont>& a, const std::shared_ptr<UIFont>& b) {
  // Two absent fonts are equal; one absent and one present are not.
  if (!a || !b) return !a && !b;
  return a->isEqual(*b);
}
