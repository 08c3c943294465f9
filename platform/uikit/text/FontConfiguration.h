#pragma once

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include "platform/foundation/NoDestructor.h"

// The fonts every text is measured and drawn with: the bundle's fonts.conf, loaded once into its own
// fontconfig configuration (nothing from the machine's or the user's), one Pango font map on it, 72 dpi
// so a point is a unit, and unhinted metrics so sizes are the same on every machine and at every scale.
// Main thread only, like all text work.
class FontConfiguration {
 public:
  // Loads on first use; throws NSException "NSInternalInconsistencyException" when fonts.conf is
  // missing from the bundle or does not load.
  static FontConfiguration& shared();

  FontConfiguration(const FontConfiguration&) = delete;
  FontConfiguration& operator=(const FontConfiguration&) = delete;

  FcConfig* config() const { return config_; }
  PangoFontMap* fontMap() const { return fontMap_; }

  // A new context on the font map with the fixed resolution and font options; the caller unrefs it.
  PangoContext* createContext() const;
  // One shared context for measuring without a surface.
  PangoContext* measuringContext() const { return measuringContext_; }

 private:
  friend class NoDestructor<FontConfiguration>;
  FontConfiguration();

  FcConfig* config_ = nullptr;
  PangoFontMap* fontMap_ = nullptr;
  PangoContext* measuringContext_ = nullptr;
};
