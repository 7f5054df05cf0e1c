/*
 * Wraps the alpha-beta engine: two Montel phase models, liquid and vapour, and an Oil1 equilibrium
 * object built on them, which this class creates and tears down in a fixed order. Inclusion data
 * are held in kelvin and fractions, and a curve is traced by one call to firstAlphaBeta followed
 * by repeated calls to nextAlphaBeta. Those calls share alpha, beta, lastAlpha, lastBeta, step and
 * errorIndex, and calculateComposition and the per-component getters work on the same engine
 * fluid. The API and gas-oil ratio searches hand their alpha back through a pointer that the next
 * search reads as its start.
 */
#include "calc/CAlphaBetaModelInterface.h"
#include "calc/QuantityRules.h"
#include "calc/Units.h"
#include "numeric/Quantities.h"
#include "thermo/AlphaBetaModel.h"

#include <QLocale>
#include <QObject>

#include <algorithm>
#include <vector>

namespace quorvel {

using namespace units;

namespace {

// Turns percent into fractions, and back in inputRefusal: 25 % becomes 0.25.
constexpr double kPercent = 0.01;

// The alpha solve of every curve point.
constexpr double kAlphaTolerance = 1e-8;

// Beta grows by at most this per point; the factor on it halves after a failed point
// and grows again after a success. A factor below the smallest ends the curve.
constexpr double kBetaIncrement = 0.01;
constexpr double kStepShrink = 0.5;
constexpr double kStepGrowth = 1.2;
// Traced from a full step, failures give 0.5, 0.25, 0.125 and then 0.0625, which is below 0.1: the
// fourth failure in a row ends the curve after three retries. After a success the step grows by
// 1.2 up to 1, so 0.25 becomes 0.3.
constexpr double kSmallestStep = 0.1;

// The model's distribution is defined for beta up to 1; a sum of increments that lands
// on 1 within rounding counts as 1.
constexpr double kLargestBeta = 1;
// After a hundred increments of 0.01 the sum can be slightly above 1; within 1e-9 it is not an
// end, and nextAlphaBeta clamps it to 1.
constexpr double kBetaRounding = 1e-9;

// Where the first API and gas-oil ratio searches start.
constexpr double kFirstTargetAlpha = 0.8;

// Entry i of a per-component array, not-a-number outside it.
double entry(const std::vector<double>& values, int i)
{
    // A negative or too large index gives not-a-number instead of reading outside the vector.
    return i >= 0 && i < static_cast<int>(values.size()) ? values[i] : kNaN;
}

} // namespace

// Oil1 takes the phase models by reference, so they must exist first; the members are declared in
// this order, which is also the order they are initialised in.
CAlphaBetaModelInterface::CAlphaBetaModelInterface()
    : liquidPhase(std::make_unique<Montel>(phase_kind::liquid)),
      vapourPhase(std::make_unique<Montel>(phase_kind::vapour)),
      oil(std::make_unique<Oil1>(*liquidPhase, *vapourPhase))
{
}

CAlphaBetaModelInterface::~CAlphaBetaModelInterface()
{
    // The equilibrium object refers to the phase models: it goes first.
    oil.reset();
    liquidPhase.reset();
    vapourPhase.reset();
}

void CAlphaBetaModelInterface::setInputParameters(Temperature ThGiven, Temperature TfvGiven, double FvPercent,
                                                  double CO2Percent, double N2Percent, double H2SPercent,
                                                  Homogenisation homogenisation)
{
    // The unit-carrying temperatures are stored in kelvin and the percentages are scaled by
    // kPercent, so an Fv of 12 is kept as 0.12.
    Th = ThGiven.kelvin();
    Tfv = TfvGiven.kelvin();
    Fv = FvPercent * kPercent;
    CO2 = CO2Percent * kPercent;
    N2 = N2Percent * kPercent;
    H2S = H2SPercent * kPercent;
    homog = homogenisation;
}

// ---- The model fluid ----------------------------------------------------------------------

int CAlphaBetaModelInterface::getNumberOfComponents() const { return oil->componentCount(); }

std::string CAlphaBetaModelInterface::getComponentName(int i) const
{
    // Names come from the liquid phase model; any index outside its list gives an empty string.
    const auto& names = liquidPhase->componentName();
    return i >= 0 && i < static_cast<int>(names.size()) ? names[i] : std::string();
}

double CAlphaBetaModelInterface::getMoleFraction(int i) const { return entry(oil->feedComposition(), i); }
double CAlphaBetaModelInterface::getTc(int i) const { return entry(liquidPhase->criticalTemperature(), i); }
double CAlphaBetaModelInterface::getPc(int i) const { return entry(liquidPhase->criticalPressure(), i); }
double CAlphaBetaModelInterface::getOmega(int i) const { return entry(liquidPhase->acentricFactor(), i); }
double CAlphaBetaModelInterface::getMw(int i) const { return entry(liquidPhase->molarWeight(), i); }
double CAlphaBetaModelInterface::getVc(int i) const { return entry(liquidPhase->criticalVolume(), i); }
double CAlphaBetaModelInterface::getCt0(int i) const { return entry(liquidPhase->shiftConstant(), i); }
double CAlphaBetaModelInterface::getCt1(int i) const { return entry(liquidPhase->shiftSlope(), i); }
double CAlphaBetaModelInterface::getSG(int i) const { return entry(oil->specificGravity(), i); }
double CAlphaBetaModelInterface::getSaturationTc(int i) const { return entry(oil->criticalTemperature(), i); }
double CAlphaBetaModelInterface::getSaturationPc(int i) const { return entry(oil->criticalPressure(), i); }

Done CAlphaBetaModelInterface::calculateComposition(double a, double b, double co2, double n2, double h2s)
{
    // The members take the new values even when the engine refuses them; the gas fractions set
    // here are the ones a later nextAlphaBeta passes on.
    alpha = a;
    beta = b;
    CO2 = co2;
    N2 = n2;
    H2S = h2s;
    if (oil->setDistributionParameters(alpha, beta, CO2, N2, H2S))
        return {};
    // The engine refuses both alike; an alpha beyond its physical fluids is told apart here.
    const RefusalCode code = a > largestPhysicalAlpha() ? RefusalCode::aboveRange : RefusalCode::badInput;
    // Both numbers use the locale's shortest exact form, so 0.35 shows as 0.35 and not as
    // 0.350000.
    return Refusal{code, QObject::tr("The model finds no sound composition at alpha %1, beta %2.")
                             .arg(QLocale().toString(a, 'g', QLocale::FloatingPointShortest),
                                  QLocale().toString(b, 'g', QLocale::FloatingPointShortest))};
}

Oil::StockTank CAlphaBetaModelInterface::calculateGOR() { return oil->calculateGOR(); }


// ---- The alpha-beta curve -----------------------------------------------------------------

Oil1::AlphaSolution CAlphaBetaModelInterface::solveAlpha()
{
    // Uses the stored Th, Tfv, Fv and homogenisation type at the engine's current beta; errorIndex
    // is reset to none on success, so it always describes this solve.
    const Oil1::AlphaSolution solved =
        oil->solveAlpha(Temperature::fromKelvin(Th), Temperature::fromKelvin(Tfv), Fv, kAlphaTolerance, homog);
    errorIndex = solved ? equilibrium_failure::none : solved.failure();
    return solved;
}

AlphaBetaPoint CAlphaBetaModelInterface::acceptPoint(const Oil1::SolvedAlpha& solved)
{
    // Beta is read back from the engine rather than taken from the value requested.
    alpha = lastAlpha = solved.alpha;
    beta = lastBeta = oil->getBeta();
    return {alpha, beta, solved.homogenization_pressure};
}

std::optional<QString> CAlphaBetaModelInterface::inputRefusal() const
{
    // Back in the units they were given: a bound the fields take is taken here too.
    using units::asGiven;
    return inclusionAlert(asGiven(units::celsiusOfKelvin(Th)), asGiven(units::celsiusOfKelvin(Tfv)), asGiven(Fv / kPercent),
                          asGiven(CO2 / kPercent), asGiven(N2 / kPercent), asGiven(H2S / kPercent));
}

FirstCurvePoint CAlphaBetaModelInterface::firstAlphaBeta()
{
    // Refused inputs stop the curve before the engine is touched.
    if (inputRefusal()) {
        errorIndex = equilibrium_failure::unsound_distribution;
        return errorIndex;
    }
    double startAlpha = 0;
    // estimateInitial writes the starting alpha through its last argument and returns its failure
    // code.
    errorIndex = oil->estimateInitial(homog, Temperature::fromKelvin(Th), Fv, startAlpha);
    if (errorIndex != equilibrium_failure::none)
        return errorIndex;

    alpha = startAlpha;
    beta = 0;
    oil->setDistributionParameters(alpha, beta, CO2, N2, H2S);
    oil->forgetSaturationStates();

    // A new curve always starts with full increments of 0.01.
    step = 1;
    const Oil1::AlphaSolution solved = solveAlpha();
    // A solve that lands outside the alpha range counts as a failure, so no first point is
    // accepted.
    if (solved && !rangeOf(InputQuantity::alpha).contains(solved->alpha))
        errorIndex = equilibrium_failure::unsound_distribution;  // beyond the model's physical fluids
    if (errorIndex != equilibrium_failure::none)
        return errorIndex;
    return acceptPoint(solved.value());
}

NextCurvePoint CAlphaBetaModelInterface::nextAlphaBeta()
{
    // Measured from the last accepted point: with lastBeta 0.30 and step 0.5 the next beta is
    // 0.305.
    const double nextBeta = lastBeta + kBetaIncrement * step;
    if (nextBeta > kLargestBeta + kBetaRounding) {
        // Past beta 1 the curve ends with errorIndex cleared.
        errorIndex = equilibrium_failure::none;  // the end of the model's domain, not a failure
        return CurveStop::end(errorIndex);
    }
    // Each solve starts from the alpha of the last accepted point.
    alpha = lastAlpha;
    beta = std::min(nextBeta, kLargestBeta);
    oil->setDistributionParameters(alpha, beta, CO2, N2, H2S);

    if (const Oil1::AlphaSolution solved = solveAlpha(); solved) {
        // Here errorIndex is none, because the solve succeeded, so the curve ends without a
        // failure and the point is not accepted.
        if (!rangeOf(InputQuantity::alpha).contains(solved->alpha))
            return CurveStop::end(errorIndex);  // the model's physical fluids end there
        const AlphaBetaPoint point = acceptPoint(solved.value());
        step = std::min(step * kStepGrowth, 1.0);
        return point;
    }
    // lastAlpha and lastBeta stay unchanged, so a retry measures its smaller increment from the
    // same point.
    step *= kStepShrink;
    if (step >= kSmallestStep)
        return CurveStop::retry(errorIndex);
    return CurveStop::end(errorIndex);
}

// ---- Alpha for a stock-tank target --------------------------------------------------------

AlphaSearch CAlphaBetaModelInterface::alphaForTarget(double start, double* alphaOut, double b, double target,
                                              bool api)
{
    // The flag picks the target: API gravity when true, gas-oil ratio when false.
    const std::optional<double> found = api ? oil->calculateAlphaForGivenBetaAPI(start, b, target)
                                            : oil->calculateAlphaForGivenBetaGOR(start, b, target);
    // When nothing is found, *alphaOut keeps its value.
    if (!found)
        return AlphaSearch::notFound;
    *alphaOut = *found;
    return AlphaSearch::found;
}

AlphaSearch CAlphaBetaModelInterface::firstAlphaBetaAPI(double API, double* alphaOut, double b)
{
    return alphaForTarget(kFirstTargetAlpha, alphaOut, b, API, true);
}

AlphaSearch CAlphaBetaModelInterface::nextAlphaBetaAPI(double API, double* alphaOut, double b)
{
    // The pointer is both the start and the result, so it must hold an alpha, for example one from
    // firstAlphaBetaAPI.
    return alphaForTarget(*alphaOut, alphaOut, b, API, true);
}

AlphaSearch CAlphaBetaModelInterface::firstAlphaBetaGOR(double GOR, double* alphaOut, double b)
{
    return alphaForTarget(kFirstTargetAlpha, alphaOut, b, GOR, false);
}

AlphaSearch CAlphaBetaModelInterface::nextAlphaBetaGOR(double GOR, double* alphaOut, double b)
{
    return alphaForTarget(*alphaOut, alphaOut, b, GOR, false);
}

} // namespace quorvel
