#pragma once

#include "numeric/Quantities.h"
#include "records/Outcome.h"
#include "thermo/FluidPhase.h"
#include "thermo/Oil.h"
#include "thermo/VLE.h"

#include <QString>

#include <optional>
#include <vector>

namespace quorvel {

class ClaCubic0;

// Puts a phase model at composition z, temperature T and molar volume v (m3/mol).
void placePhase(FluidPhase& phase, const std::vector<double>& z, Temperature T, double v);

// Pressure of composition z at temperature T and molar volume v (m3/mol) by the phase model's
// equation of state; the model is left in that state.
[[nodiscard]] Pressure pressureAt(FluidPhase& phase, const std::vector<double>& z, Temperature T, double v);

// The only component present in feed z, where one alone is.
[[nodiscard]] std::optional<int> soleComponent(const std::vector<double>& z);

// The saturation point at T of a fluid of component i alone (feed z): its vapour pressure,
// where liquid and vapour of the feed's composition coexist, with their molar volumes as the
// engine's phase models give them. None at or above the critical temperature of the equation.
[[nodiscard]] std::optional<Solution> soleComponentSaturation(ClaCubic0& model, const std::vector<double>& z,
                                                              int i, Temperature T);

// Whether the liquid of a bubble point, feed z at T (K) and P (Pa) beside its incipient vapour,
// splits when compressed a little: a third phase meets the bubble point there. By the
// tangent-plane test with the heaviest component's trial too; a trial heading for the vapour
// proves nothing.
[[nodiscard]] bool liquidSplitsOnCompression(ClaCubic0& liquidModel, ClaCubic0& vapourModel,
                                             const std::vector<double>& z, double T, double P,
                                             const std::vector<double>& vapour);

// Why a liquid has no bubble point at T: the bubble point solved there has a liquid that splits
// off a second liquid when compressed, and three phases meet at P. One sentence, without its
// full stop.
[[nodiscard]] QString noBubblePointForASecondLiquid(Temperature T, Pressure P);

// Why the engine found no saturation point of the kind at T, in one sentence with its full stop.
[[nodiscard]] Refusal saturationMissRefusal(Temperature T, SaturationKind kind,
                                            const Oil::SaturationMissed& missed);

} // namespace quorvel
