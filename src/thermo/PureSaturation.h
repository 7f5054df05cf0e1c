#pragma once

#include "numeric/Quantities.h"

#include <optional>

namespace quorvel {

class ICubic;

// The vapour pressure of one component of a cubic model: the pressure where its liquid and
// vapour roots have equal fugacities, between the pressures of the equation's spinodals.
struct PureSaturation {
    double P = 0;               // Pa
    double liquidVolume = 0;    // m3/mol, of the untranslated equation
    double vapourVolume = 0;    // m3/mol
};

// The vapour pressure of component i at T; nothing at or above the equation's critical
// temperature, where liquid and vapour roots no longer coexist. The model's temperature is
// left at T.
[[nodiscard]] std::optional<PureSaturation> pureSaturation(ICubic& model, int i, Temperature saturationT);

}  // namespace quorvel
