#include "app/PhaseDiagramCalculator.h"

#include "app/CalculationLog.h"

namespace quorvel {

namespace {

class InterfaceCalculator : public PhaseDiagramCalculator
{
public:
    InterfaceCalculator(FluidType fluidType, EquationOfState eos) : interface(fluidType, eos, calculationLog()) {}

    Outcome<Envelope> calculateImmiscibilityLoop(const FluidRecord& fluid) override
    {
        return interface.calculateImmiscibilityLoop(fluid);
    }
    Outcome<Isochores> calculateIsochors(const PhaseDiagramPtr& diagram, const InclusionRecord* inclusion,
                                         Temperature Th, std::optional<Pressure> Ph, Homogenisation homog) override
    {
        return interface.calculateIsochors(diagram, inclusion, Th, Ph, homog);
    }

private:
    CalculationInterface interface;
};

PhaseDiagramCalculator::Factory& installedFactory()
{
    static PhaseDiagramCalculator::Factory factory;
    return factory;
}

AqueousIsoplethCalculator::Function& installedAqueousFunction()
{
    static AqueousIsoplethCalculator::Function function;
    return function;
}

}  // namespace

std::unique_ptr<PhaseDiagramCalculator> PhaseDiagramCalculator::make(FluidType fluidType, EquationOfState eos)
{
    if (installedFactory())
        return installedFactory()(fluidType, eos);
    return std::make_unique<InterfaceCalculator>(fluidType, eos);
}

void PhaseDiagramCalculator::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

std::vector<Outcome<aqueous::Isopleth>> AqueousIsoplethCalculator::isopleths(const std::vector<aqueous::Brine>& brines)
{
    if (installedAqueousFunction())
        return installedAqueousFunction()(brines);
    return aqueous::isopleths(brines);
}

void AqueousIsoplethCalculator::setFunction(Function function)
{
    installedAqueousFunction() = std::move(function);
}

}  // namespace quorvel
