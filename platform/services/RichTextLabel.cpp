#include "platform/services/RichTextLabel.h"

#include <pango/pango.h>

#include <cstring>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/TextLayout.h"

NS_DEFINE_CLASS(RichTextLabel, UIView);

namespace {

NSTextAlignment platformAlignment(RichTextLabelAlignment alignment) {
  switch (alignment) {
    case RichTextLabelAlignment::Right:
      return NSTextAlignmentRight;
    case RichTextLabelAlignment::Center:
      return NSTextAlignmentCenter;
    case RichTextLabelAlignment::Justified:
      return NSTextAlignmentJustified;
    default:
      return NSTextAlignmentLeft;
  }
}

// UTF-16 units in well-formed UTF-8: one per character, two for those outside the basic plane.
std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (unsigned char byte : utf8) {
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

std::shared_ptr<UIColor> colorOf(PangoAttrIterator* iter, PangoAttrType colorType, PangoAttrType alphaType) {
  auto* color = reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(iter, colorType));
  if (!color) return nullptr;
  auto* alpha = reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(iter, alphaType));
  return UIColor::colorWithRed(color->color.red / 65535.0, color->color.green / 65535.0, color->color.blue / 65535.0,
                               alpha ? alpha->value / 65535.0 : 1);
}

// The label's font family at the size and weight the markup asks for.
std::shared_ptr<UIFont> fontOf(PangoAttrIterator* iter, const std::shared_ptr<UIFont>& base) {
  PangoFontDescription* description = pango_font_description_copy(base->pangoFontDescription());
  pango_attr_iterator_get_font(iter, description, nullptr, nullptr);
  CGFloat size = static_cast<CGFloat>(pango_font_description_get_size(description)) / PANGO_SCALE;
  bool bold = pango_font_description_get_weight(description) >= PANGO_WEIGHT_SEMIBOLD;
  pango_font_description_free(description);
  if (size == base->pointSize() && bold == base->isBold()) return base;
  if (base->familyName() == UIFont::systemFontOfSize(size)->familyName()) {
    return bold ? UIFont::boldSystemFontOfSize(size) : UIFont::systemFontOfSize(size);
  }
  auto font = std::make_shared<UIFont>(base->fontName(), base->familyName(), size, bold);
  font->init();
  return font;
}

NSAttributes attributesAt(PangoAttrIterator* iter, const std::shared_ptr<UIFont>& font) {
  NSAttributes attributes{{NSFontAttributeName, fontOf(iter, font)}};
  if (auto color = colorOf(iter, PANGO_ATTR_FOREGROUND, PANGO_ATTR_FOREGROUND_ALPHA)) {
    attributes[NSForegroundColorAttributeName] = color;
  }
  if (auto color = colorOf(iter, PANGO_ATTR_BACKGROUND, PANGO_ATTR_BACKGROUND_ALPHA)) {
    attributes[NSBackgroundColorAttributeName] = color;
  }
  return attributes;
}

// Adds the markup's attributes run by run over the plain text already in `string`.
void addMarkupAttributes(NSMutableAttributedString& string, const char* plain, PangoAttrList* list,
                         const std::shared_ptr<UIFont>& font) {
  auto length = static_cast<int>(std::strlen(plain));
  PangoAttrIterator* iter = pango_attr_list_get_iterator(list);
  do {
    int start = 0, end = 0;
    pango_attr_iterator_range(iter, &start, &end);
    end = std::min(end, length);
    if (start >= end) continue;
    NSRange range{utf16Length({plain, static_cast<std::size_t>(start)}),
                  utf16Length({plain + start, static_cast<std::size_t>(end - start)})};
    string.addAttributes(attributesAt(iter, font), range);
  } while (pango_attr_iterator_next(iter));
  pango_attr_iterator_destroy(iter);
}

}  // namespace

void RichTextLabel::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  font_ = UIFont::systemFontOfSize(15);
  textColor_ = UIColor::blackColor();
}

std::shared_ptr<NSAttributedString> RichTextLabel::displayedText() const {
  if (!text_ || text_->empty()) return nullptr;
  auto font = font_ ? font_ : UIFont::systemFontOfSize(15);
  NSAttributes base{{NSFontAttributeName, font}};
  if (textColor_) base[NSForegroundColorAttributeName] = textColor_;
  auto shown = alloc<NSMutableAttributedString>();
  PangoAttrList* list = nullptr;
  char* plain = nullptr;
  if (!pango_parse_markup(text_->c_str(), -1, 0, &list, &plain, nullptr, nullptr)) {
    shown->initWithString(*text_, base);
    return shown;
  }
  shown->initWithString(plain, base);
  addMarkupAttributes(*shown, plain, list, font);
  pango_attr_list_unref(list);
  g_free(plain);
  return shown;
}

void RichTextLabel::drawContentInContext(cairo_t* context) {
  auto shown = displayedText();
  if (!shown) return;
  TextLayout layout(*shown, font_, textColor_);
  layout.setMaxSize(bounds().size);
  layout.setAlignment(platformAlignment(textAlignment_));
  layout.drawAtPoint(context, bounds().origin);
}
