#pragma once
// What the phase-diagram document asks of the calculation layer: the phase envelope of
// a fluid and the isochores of an inclusion on a diagram, each run to completion in one
// call. The calculation interface is the calculator of the application; tests script
// their own.

#include "calc/AqueousMethane.h"
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class PhaseDiagramCalculator
{
public:
    virtual ~PhaseDiagramCalculator() = default;

    // The envelope of the fluid into a new diagram, or why none was traced, in the words of
    // the alert.
    [[nodiscard]] virtual Outcome<Envelope> calculateImmiscibilityLoop(const FluidRecord& fluid) = 0;
    // The two isochores of an inclusion homogenising at Th as homog says, added to the
    // diagram; or why not, in the words of the alert, with nothing added. Ph picks the
    // homogenisation point where Th meets the branch twice (none: the branch's own).
    [[nodiscard]] virtual Outcome<Isochores> calculateIsochors(const PhaseDiagramPtr& diagram,
                                                               const InclusionRecord* inclusion, Temperature Th,
                                                               std::optional<Pressure> Ph, Homogenisation homog) = 0;

    using Factory = std::function<std::unique_ptr<PhaseDiagramCalculator>(FluidType fluidType, EquationOfState eos)>;
    // A calculator for one fluid type and equation of state; the calculation interface by default.
    static std::unique_ptr<PhaseDiagramCalculator> make(FluidType fluidType, EquationOfState eos);
    static void setFactory(Factory factory);  // none: back to the calculation interface
};

// What the phase-diagram document asks of the aqueous model: the isopleths of brines, each as
// aqueous::isopleth answers it and in the brines' order. Tests may put a function of their own
// in the model's place, to see which curves a document computes.
class AqueousIsoplethCalculator
{
public:
    using Function = std::function<std::vector<Outcome<aqueous::Isopleth>>(const std::vector<aqueous::Brine>&)>;
    [[nodiscard]] static std::vector<Outcome<aqueous::Isopleth>> isopleths(const std::vector<aqueous::Brine>& brines);
    static void setFunction(Function function);  // none: back to the model
};

}  // namespace quorvel
