#include "platform/uikit/text/FontConfiguration.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NoDestructor.h"

namespace {

constexpr double kPointsPerInch = 72;
constexpr const char* kInconsistency = "NSInternalInconsistencyException";

FcConfig* loadConfig() {
  auto path = NSBundle::mainBundle().pathForResource("fonts", "conf");
  if (!path) throw NSException(kInconsistency, "fonts.conf is missing from " + NSBundle::mainBundle().resourcePath());
  FcConfig* config = FcConfigCreate();
  if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path->c_str()), FcTrue) ||
      !FcConfigBuildFonts(config)) {
    FcConfigDestroy(config);
    throw NSException(kInconsistency, "cannot load fonts from " + *path);
  }
  return config;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// fontconfig reaches its patterns through encoded offsets, which the leak checker cannot follow, so the
// caches the font map keeps for the whole process would read as leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

FontConfiguration& FontConfiguration::shared() {
  // Never destroyed: fonts and layouts may outlive static destruction order.
  static NoDestructor<FontConfiguration> configuration;
  return *configuration;
}

FontConfiguration::FontConfiguration() : config_(loadConfig()) {
  // A new Pango font map starts fontconfig's default set-up (the machine's whole configuration and
  // font caches) on a thread and waits for it before the first font; with ours already the current
  // configuration that set-up finds nothing to do.
  FcConfigSetCurrent(config_);
  fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config_);
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap_), kPointsPerInch);
  measuringContext_ = createContext();
}

PangoContext* FontConfiguration::createContext() const {
  PangoContext* context = pango_font_map_create_context(fontMap_);
  pango_cairo_context_set_resolution(context, kPointsPerInch);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  // Fractional advances: a width does not depend on the pixel grid of the surface.
  pango_context_set_round_glyph_positions(context, FALSE);
  // The process's locale must not change line breaking or font choice.
  pango_context_set_language(context, pango_language_from_string("en"));
  return context;
}
