#include "characterisation/AlphaBetaFits.h"

#include "calc/CAlphaBetaModelInterface.h"
#include "characterisation/AlphaBetaDistribution.h"
#include "characterisation/CarbonNumberTables.h"
#include "characterisation/Correlations.h"
#include "characterisation/SplittingFramework.h"
#include "numeric/Newton.h"
#include "records/FluidRecordKeys.h"
#include "records/PropertySources.h"
#include "records/StringFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quorvel {

namespace {

constexpr CorrelationCode kSplitCutCorrelation = CorrelationCode::riaziAlSahhaf;
const QString kMontelWord = QStringLiteral("Montel");
constexpr int kFirstHeavyCarbonNumber = 7;
// The plus fraction of an alpha-beta split is at most C45+, the end of the tables.
constexpr int kHighestPlusCarbonNumber = 45;
constexpr int kGroupCount = kMontelGroupCount;

constexpr double kQuickFitAlpha = 0.92;
constexpr double kQuickFitBeta = 0.4;
constexpr double kSplitInitialAlpha = 0.9;
constexpr double kSplitInitialBeta = 0.6;

Dictionary namedComponent(const QString& name, double fraction, CorrelationCode code)
{
    Dictionary component;
    (void)setComponentName(name, component, code);
    component.setValue(componentkey::mole, fraction * 100);
    return component;
}

void setGasesAndLightGroups(Dictionary& fluid, const CompositionSummary& s)
{
    fluid.setValue(fluidkey::N2, s.N2);
    fluid.setValue(fluidkey::CO2, s.CO2);
    fluid.setValue(fluidkey::H2S, s.H2S);
    const std::array<double, 6> light{s.C1, s.C2, s.C3, s.C4, s.C5, s.C6};
    for (int i = 0; i < 6; ++i)
        fluid.setValue(QStringLiteral("C%1").arg(i + 1), light[i]);
}

// The C7+ percent, molar weight and gravity that Tovik's correlations give for C1 (percent).
struct TovikEstimate
{
    double C7plusPercent;
    double mwC7plus;
    double SGC7plus;
};
TovikEstimate tovikEstimate(double C1Percent)
{
    return {92.164 * std::exp(-0.016511 * C1Percent) - 14.053, 265.51 - 1.0203 * C1Percent,
            0.90411 - 0.0013052 * C1Percent};
}

// What a quick fit matches: the source's composition, its C7+ as measured or as Tovik
// estimates it, and the record it starts from.
struct QuickFitTarget
{
    CompositionSummary summary;
    Dictionary fluid;
    double C7plus;
    double mwC7plus;
    double SGC7plus;
};

QuickFitTarget quickFitTarget(const Dictionary& source, QuickFitC7plus c7plus)
{
    const bool estimated = c7plus == QuickFitC7plus::tovikEstimate;
    QuickFitTarget t;
    t.fluid = createSplittedFluid(source, estimated ? QStringLiteral("Tovik") : kMontelWord, t.summary);
    const CompositionSummary& s = t.summary;
    t.C7plus = s.zC7plus;
    t.mwC7plus = s.mwC7plus;
    t.SGC7plus = s.SGC7plus;
    if (estimated) {
        const TovikEstimate e = tovikEstimate(s.C1 * 100);
        t.C7plus = e.C7plusPercent * 0.01;
        t.mwC7plus = e.mwC7plus;
        t.SGC7plus = e.SGC7plus;
    }
    return t;
}

Dictionary quickFluid(QuickFitTarget t, double alpha, double beta)
{
    const CompositionSummary& s = t.summary;
    fillMontelFittedFluid(t.fluid, s.N2, s.CO2, s.H2S, t.mwC7plus, t.SGC7plus, alpha, beta);
    setGasesAndLightGroups(t.fluid, s);
    return t.fluid;
}

Outcome<Dictionary> quickFittedFluid(const Dictionary& source, QuickFitC7plus c7plus, const NoteSink& notes)
{
    const QuickFitTarget t = quickFitTarget(source, c7plus);
    const CompositionSummary& s = t.summary;
    double alpha = 0, beta = 0;
    if (!applyMontelFitting(s.C1, t.C7plus, alpha, beta, s.N2, s.CO2, s.H2S)) {
        const QString sentence =
            QStringLiteral("Alpha-beta fit of %1: no alpha and beta match C1 = %2 and C7+ = %3; the fluid is "
                           "built with alpha = beta = 0.\n")
                .arg(source.stringValue(fluidkey::name))
                .arg(formatLocaleString("%.6g", s.C1), formatLocaleString("%.6g", t.C7plus));
        notes.write(sentence);
        return Refusal{RefusalCode::notConverged, sentence.trimmed()};
    }
    return quickFluid(t, alpha, beta);
}

// A last carbon number that names a plus fraction from C7+ to C45+.
int clampPlusCarbonNumber(int lastCarbonNumber, const QString& fluidName, const NoteSink& notes)
{
    const int clamped = std::clamp(lastCarbonNumber, kFirstHeavyCarbonNumber, kHighestPlusCarbonNumber);
    if (clamped != lastCarbonNumber)
        notes.write(
            QStringLiteral("Splitting %1: last carbon number %2 is outside %3 .. %4; %5 is used.\n")
                .arg(fluidName)
                .arg(lastCarbonNumber)
                .arg(kFirstHeavyCarbonNumber)
                .arg(kHighestPlusCarbonNumber)
                .arg(clamped));
    return clamped;
}

// The regression and the record keys every alpha-beta split shares; false (record as made)
// for a source without a heavy part.
struct SplitFit
{
    CompositionSummary summary;
    std::array<double, kMontelSplitEntries> z{};
    int count = kMontelSplitEntries;
    double alpha = 0, beta = 0, C7plusFit = 0;
};
bool fitSplit(const Dictionary& source, Dictionary& fluid, SplitFit& fit, const NoteSink& notes)
{
    fluid = createSplittedFluid(source, kMontelWord, fit.summary);
    const CompositionSummary& s = fit.summary;
    if (s.heavyCount == 0)
        return false;
    applyMontelSplittingAlgorithm(fit.z, fit.count, s.C1, s.C2, s.C3, s.C4, s.C5, s.C6, s.zC7plus, s.N2, s.CO2, s.H2S,
                                  fit.alpha, fit.beta, fit.C7plusFit, notes);
    return true;
}

void finishSplit(const Dictionary& source, Dictionary& fluid, const SplitFit& fit, FluidType fluidType, bool writeLog,
                 const NoteSink& notes)
{
    const CompositionSummary& s = fit.summary;
    fluid.setValue(fluidkey::alpha, fit.alpha);
    fluid.setValue(fluidkey::beta, fit.beta);
    fluid.setValue(fluidkey::fluidType, code_number(fluidType));
    fluid.setValue(fluidkey::N2, s.N2);
    fluid.setValue(fluidkey::CO2, s.CO2);
    fluid.setValue(fluidkey::H2S, s.H2S);
    fluid.setValue(fluidkey::c7plus, fit.C7plusFit);
    if (writeLog) {
        double ardx = 0, aadx = 0;
        compareMontelSplittedFluids(source, fluid, ardx, aadx, s.C1, s.C2, s.C3, s.C4, s.C5, s.C6, s.zC7plus,
                                    fit.C7plusFit, notes);
    }
}

}  // namespace

// ---- Quick fit ----

void MontelModelFit::calculate_vector_function(std::span<const double> U, std::span<double> G, Matrix&,
                                               bool& failed, Evaluation, void*)
{
    if (!isAlphaBetaInRange(U[0], U[1])) {
        failed = true;
        return;
    }
    const MontelComposition c = simplifiedMontelComposition(U[0], U[1], N2 + CO2 + H2S);
    G[0] = targetC1 - c.C1;
    G[1] = targetC7plus - c.C7plus;
    alpha = U[0];
    beta = U[1];
}

bool MontelModelFit::calculate(double& alphaOut, double& betaOut)
{
    Newton newton;
    newton._setSysEquationToSolve(this, static_cast<SystemFunction>(&MontelModelFit::calculate_vector_function), 2);
    newton.set_numerical_jacobian(true);
    const std::array<double, 2> start{kQuickFitAlpha, kQuickFitBeta};
    newton.set_initial_values(start);
    newton.solve();
    const bool ok = newton.good();
    alphaOut = ok ? alpha : 0;
    betaOut = ok ? beta : 0;
    return ok;
}

bool applyMontelFitting(double targetC1, double targetC7plus, double& alpha, double& beta, double N2, double CO2,
                        double H2S)
{
    MontelModelFit fit;
    fit.CO2 = CO2;
    fit.N2 = N2;
    fit.H2S = H2S;
    fit.targetC1 = targetC1;
    fit.targetC7plus = targetC7plus;
    return fit.calculate(alpha, beta);
}

void fillMontelFittedFluid(Dictionary& fluid, double N2, double CO2, double H2S, double mwC7plus, double SGC7plus,
                           double alpha, double beta)
{
    const MontelComposition c = simplifiedMontelComposition(alpha, beta, N2 + CO2 + H2S);
    Array components;
    components.append(namedComponent("N2", N2, CorrelationCode::jianzhong0));
    components.append(namedComponent("CO2", CO2, CorrelationCode::jianzhong0));
    components.append(namedComponent("H2S", H2S, CorrelationCode::jianzhong0));
    for (int i = 0; i < 6; ++i)
        components.append(
            namedComponent(QStringLiteral("C%1").arg(i + 1), c.group(i), CorrelationCode::jianzhong0));
    Dictionary plus = namedComponent("C7+", c.C7plus, CorrelationCode::jianzhong0);
    plus.setValue(componentkey::mw, mwC7plus);
    plus.setValue(componentkey::sg, SGC7plus);
    setPropertySources(plus, {componentkey::mw, componentkey::sg}, sourcevalue::typed);
    components.append(plus);
    fluid.setValue(fluidkey::components, components);
    fluid.setValue(fluidkey::c7plus, c.C7plus * 100);
    fluid.setValue(fluidkey::mwC7plus, mwC7plus);
    fluid.setValue(fluidkey::sgC7plus, SGC7plus);
    fluid.setValue(fluidkey::alpha, alpha);
    fluid.setValue(fluidkey::beta, beta);
}

Outcome<Dictionary> getMontelFittedFluid(const Dictionary& source, const NoteSink& notes)
{
    return quickFittedFluid(source, QuickFitC7plus::measured, notes);
}

Outcome<Dictionary> getTovikFluid(const Dictionary& source, const NoteSink& notes)
{
    return quickFittedFluid(source, QuickFitC7plus::tovikEstimate, notes);
}

Dictionary unfittedQuickFluid(const Dictionary& source, QuickFitC7plus c7plus)
{
    return quickFluid(quickFitTarget(source, c7plus), 0, 0);
}

// ---- Alpha-beta split ----

void MontelModel::evaluate(std::span<const double> X, std::span<const double> P, double& Y, double&,
                           std::span<const double>, bool& failed)
{
    if (!isAlphaBetaInRange(P[0], P[1])) {
        failed = true;
        return;
    }
    alpha = P[0];
    beta = P[1];
    const MontelComposition c = simplifiedMontelComposition(alpha, beta, N2 + CO2 + H2S);
    c.copyTo(C1, C2, C3, C4, C5, C6, C7plus);
    Y = c.group(int(X[0]));
}

Fitting::Status applyMontelSplittingAlgorithm(std::span<double> z, int& count, double C1, double C2, double C3,
                                              double C4, double C5, double C6, double C7plus, double N2, double CO2,
                                              double H2S, double& alpha, double& beta, double& C7plusFit,
                                              const NoteSink& notes)
{
    MontelModel model;
    model.N2 = N2;
    model.CO2 = CO2;
    model.H2S = H2S;
    const std::array<double, kGroupCount> measured{C1, C2, C3, C4, C5, C6, C7plus};
    const std::array<double, 2> initial{kSplitInitialAlpha, kSplitInitialBeta};
    Fitting fitting;
    setUpGroupRegression(fitting, model, &MontelModel::evaluate, measured, Fitting::History::iterations,
                         GroupRegression::fractionsOnly, initial);
    const Fitting::Status status = fitting.regres();
    if (status != Fitting::Status::converged)
        notes.write(QStringLiteral("Alpha-beta split regression: %1; the last parameters are kept.\n")
                        .arg(describeFittingStatus(status)));

    alpha = model.alpha;
    beta = model.beta;
    calculateMontelFluidComposition(z, count, alpha, beta, N2, CO2, H2S);
    C7plusFit = simplifiedMontelComposition(alpha, beta, N2 + CO2 + H2S).C7plus;
    return status;
}

Done fillMontelSplittedFluid(Dictionary& fluid, std::span<const double> z, int count, int lastCarbonNumber, double N2,
                             double CO2, double H2S, double zC7plus, double mwC7plus, double SGC7plus,
                             const NoteSink& notes)
{
    Array components;
    components.append(namedComponent("N2", N2, CorrelationCode::jianzhong0));
    components.append(namedComponent("CO2", CO2, CorrelationCode::jianzhong0));
    components.append(namedComponent("H2S", H2S, CorrelationCode::jianzhong0));
    const int m = std::min(count, lastCarbonNumber);
    std::vector<SplitCut> heavyCuts;
    double zSum = 0;
    for (int i = 0; i < m - 1; ++i) {
        const int carbonNumber = i + 1;
        if (carbonNumber < kFirstHeavyCarbonNumber) {
            components.append(namedComponent(QStringLiteral("C%1").arg(carbonNumber), z[i], kSplitCutCorrelation));
            continue;
        }
        heavyCuts.push_back(makeSplitCut(carbonNumber, z[i], QStringLiteral("C%1"), kSplitCutCorrelation));
        zSum += z[i];
    }
    const HeavyPartTarget target{zC7plus, mwC7plus, SGC7plus};
    const Outcome<SplitCut> plus =
        closeOrMatchHeavyPart(heavyCuts, m, zC7plus - zSum, target, fluid.stringValue(fluidkey::name),
                              heaviestMolarWeight(components), kSplitCutCorrelation, notes);
    if (plus) {
        for (const SplitCut& cut : heavyCuts) {
            writeSplitCut(cut);
            components.append(cut.record);
        }
        writeSplitCut(plus.value());
        components.append(plus->record);
    }
    fluid.setValue(fluidkey::components, components);
    if (plus)
        return {};
    return plus.refusal();
}

Outcome<Dictionary> getMontelSplittedFluid(const Dictionary& source, int lastCarbonNumber, bool writeLog, bool,
                                           const NoteSink& notes)
{
    Dictionary fluid;
    SplitFit fit;
    if (!fitSplit(source, fluid, fit, notes))
        return cannotSplit(kMontelWord, source.stringValue(fluidkey::name), nothingToSplit(), notes);
    const CompositionSummary& s = fit.summary;
    const int last = clampPlusCarbonNumber(lastCarbonNumber, source.stringValue(fluidkey::name), notes);
    const HeavyPartTarget heavy = readHeavyPartTarget(source, notes);
    if (Done filled = fillMontelSplittedFluid(fluid, fit.z, fit.count, last, s.N2, s.CO2, s.H2S, fit.C7plusFit,
                                              heavy.mw, heavy.SG, notes);
        !filled)
        return filled.refusal();
    finishSplit(source, fluid, fit, FluidType::carbonNumbers, writeLog, notes);
    return fluid;
}

Outcome<Dictionary> getMontelSplittedFluid0(const Dictionary& source, int, bool writeLog, const NoteSink& notes)
{
    Dictionary fluid;
    SplitFit fit;
    if (!fitSplit(source, fluid, fit, notes))
        return cannotSplit(kMontelWord, source.stringValue(fluidkey::name), nothingToSplit(), notes);
    const CompositionSummary& s = fit.summary;
    CAlphaBetaModelInterface model;
    if (const Done composed = model.calculateComposition(fit.alpha, fit.beta, s.CO2, s.N2, s.H2S); !composed)
        return cannotSplit(kMontelWord, source.stringValue(fluidkey::name), composed.refusal(), notes);
    Array components;
    for (int i = 0; i < model.getNumberOfComponents(); ++i)
        components.append(namedComponent(QString::fromStdString(model.getComponentName(i)), model.getMoleFraction(i),
                                         CorrelationCode::jianzhong0));
    fluid.setValue(fluidkey::components, components);
    finishSplit(source, fluid, fit, FluidType::alphaBeta, writeLog, notes);
    return fluid;
}

void compareMontelSplittedFluids(const Dictionary& source, Dictionary& splitFluid, double& ardx, double& aadx,
                                 double C1, double C2, double C3, double C4, double C5, double C6, double C7plus,
                                 double C7plusFit, const NoteSink& log)
{
    ardx = 0;
    aadx = 0;
    int rows = 0;
    // A component not measured has no relative deviation: its row is left out.
    const auto addRow = [&](const char* format, const QString& name, double measured, double calculated) {
        if (measured == 0)
            return;
        const double deviation = (calculated - measured) / measured;
        ++rows;
        log.write(formatLocaleString(format, rows, name, measured * 100, calculated * 100, deviation * 100));
        ardx += deviation;
        aadx += std::fabs(deviation);
    };

    log.write(QStringLiteral("Comparison of (%1) with (%2) : \n\n")
                  .arg(source.stringValue(fluidkey::name), splitFluid.stringValue(fluidkey::name)));
    log.write(formatLocaleString("%6s%10s%16s%16s%14s\n\n", "Index", "Component", "Exp. (mole %)", "Calc. (mole %)",
                                "Dev. (%)"));
    const std::array<double, 6> measured{C1, C2, C3, C4, C5, C6};
    for (const Value& element : splitFluid.arrayValue(fluidkey::components)) {
        const Dictionary component = element.toDictionary();
        const QString name = component.stringValue(componentkey::name);
        for (int k = 0; k < 6; ++k)
            if (name == QStringLiteral("C%1").arg(k + 1))
                addRow("%6d  %s%18f%16f%16.2f\n", name, measured[k], component.doubleValue(componentkey::mole) * 0.01);
    }
    addRow("%6d  %s%17f%16f%16.2f\n", QStringLiteral("C7+"), C7plus, C7plusFit);
    if (rows == 0)
        return;
    ardx /= rows;
    aadx /= rows;
    logAverageDeviations(ardx, aadx, log);
    splitFluid.setValue(fluidkey::ardx, ardx * 100);
    splitFluid.setValue(fluidkey::aadx, aadx * 100);
}

}  // namespace quorvel
