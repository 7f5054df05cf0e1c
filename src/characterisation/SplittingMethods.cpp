#include "characterisation/SplittingMethods.h"

#include "characterisation/AlphaBetaFits.h"
#include "characterisation/CarbonNumberTables.h"
#include "numeric/LinearSystem.h"
#include "records/FluidRecordKeys.h"
#include "records/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QLocale>

namespace quorvel {

namespace {

constexpr int kLastComputedFraction = kSplitFractionCount - 1;  // the last entry takes the remainder

// Ahmed's molar-weight steps: the first two cuts, then the others; light and heavy C7+.
constexpr double kAhmedLightC7plusLimit = 0.125;
constexpr double kAhmedFirstStepLight = 15.5;
constexpr double kAhmedStepLight = 17;
constexpr double kAhmedFirstStepHeavy = 16.5;
constexpr double kAhmedStepHeavy = 20.1;

constexpr double kAlMeshariEta = 86.2;  // g/mol
constexpr double kAlMeshariLowerBound = 86;
constexpr double kAlMeshariBoundStep = 14;

constexpr double kKatzFactor = 1.38205;
constexpr double kKatzExponent = -0.25903;

constexpr int kFirstPedersenFitCarbonNumber = 6;
constexpr int kFitPointCount = 5;  // C6 .. C10
constexpr int kMinimumFitPoints = 2;
constexpr int kHeavyCountForFits = 3;  // Pedersen and Lohrenz need more heavy components

// Ends the split where the running sum first reaches z: that entry takes what is left
// and the later ones are 0; otherwise the last entry takes the remainder.
void closeSplit(double z, SplitFractions& fractions, int& count)
{
    double sum = 0;
    for (int i = 0; i < kLastComputedFraction; ++i) {
        if (sum + fractions[i] >= z) {
            fractions[i] = z - sum;
            std::fill(fractions.begin() + i + 1, fractions.end(), 0.0);
            count = i + 1;
            return;
        }
        sum += fractions[i];
    }
    fractions[kLastComputedFraction] = z - sum;
    count = kSplitFractionCount;
}

// Solves the 2 x 2 normal equations; false when the system is singular.
bool solveNormalEquations(double a11, double a12, double a22, double r1, double r2, double& x1, double& x2)
{
    Matrix A = allocate(2, 2);
    A[0][0] = a11;
    A[0][1] = a12;
    A[1][0] = a12;
    A[1][1] = a22;
    double rhs[2] = {r1, r2};
    double solution[2] = {0, 0};
    if (solve_the_linear_system(A, rhs, solution, 2) != LinearSystemOutcome::solved || !std::isfinite(solution[0]) || !std::isfinite(solution[1]))
        return false;
    x1 = solution[0];
    x2 = solution[1];
    return true;
}

// A method fills the split fractions, or is refused with why it cannot run on the fluid.
using Method = std::function<Done(const CompositionSummary& summary, SplitFractions& fractions, int& count)>;

Done cannotRun(const QString& reason) { return Refusal{RefusalCode::badInput, reason}; }

Outcome<Dictionary> splitWith(const Dictionary& source, const QString& methodWord, int lastCarbonNumber,
                              bool writeLog, bool matching, const NoteSink& notes, const Method& method)
{
    CompositionSummary summary;
    Dictionary fluid = createSplittedFluid(source, methodWord, summary);
    SplitFractions fractions{};
    int count = 0;
    const Done ran = summary.heavyCount == 0 ? Done(nothingToSplit()) : method(summary, fractions, count);
    if (!ran)
        return cannotSplit(methodWord, source.stringValue(fluidkey::name), ran.refusal(), notes);
    if (Done filled = fillSplittedFluids(source, fluid, fractions, count, lastCarbonNumber, matching, notes); !filled)
        return filled.refusal();
    if (writeLog) {
        double ardx = 0;
        double aadx = 0;
        compareSplittedFluids(source, fluid, ardx, aadx, notes);
    }
    return fluid;
}

using FitAlgorithm = bool (*)(double zC7plus, double C6, double C7, double C8, double C9, double C10,
                              SplitFractions& fractions, int& count);

// Pedersen and Lohrenz go on from the measured C7 to C10: they need more heavy components than
// three and a fit of the measured C6 to C10.
Outcome<Dictionary> splitByFit(const Dictionary& source, const QString& methodWord, FitAlgorithm fit,
                               int lastCarbonNumber, bool writeLog, bool matching, const NoteSink& notes)
{
    return splitWith(source, methodWord, lastCarbonNumber, writeLog, matching, notes,
                     [&](const CompositionSummary& s, SplitFractions& fractions, int& count) -> Done {
                         if (s.heavyCount <= kHeavyCountForFits)
                             return cannotRun(QStringLiteral("it goes on from the measured C7 to C10 and needs more "
                                                             "than %1 heavy components, not %2")
                                                  .arg(kHeavyCountForFits)
                                                  .arg(s.heavyCount));
                         if (!fit(s.zC7plus, s.C6, s.C7, s.C8, s.C9, s.C10, fractions, count))
                             return cannotRun(QStringLiteral("the measured C6 to C10 cannot be fitted"));
                         return {};
                     });
}

const QString kKatzWord = QStringLiteral("Katz");

// The methods Katz's refusal may name, with the words it names them by.
struct OtherMethod
{
    const char* name;
    Outcome<Dictionary> (*split)(const Dictionary&, int, bool, bool, const NoteSink&);
};

const OtherMethod kMethodsBesidesKatz[] = {{"Ahmed", getAhmedSplittedFluid},
                                          {"Al-Meshari", getAlMeshariSplittedFluid},
                                          {"Pedersen", getPedersenSplittedFluid},
                                          {"Lohrenz", getLohrenzSplittedFluid},
                                          {"alpha-beta (Montel)", getMontelSplittedFluid}};

QString listOfNames(const QStringList& names)
{
    if (names.size() < 2)
        return names.join(QString());
    return QStringLiteral("%1 and %2").arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.last());
}

// The C7+ weights Katz's fixed distribution carries at the fluid's gravity, when the fluid's is
// not one of them, and the methods that split the fluid: the words that end Katz's refusal.
QString katzAdvice(const Dictionary& source, int lastCarbonNumber, bool matching)
{
    const int last = std::clamp(lastCarbonNumber, kLowestLastCarbonNumber, kHighestLastCarbonNumber);
    const NoteSink none;  // the trial splits report nothing
    CompositionSummary summary;
    const Dictionary lightEnds = createSplittedFluid(source, kKatzWord, summary);
    SplitFractions fractions{};
    int count = 0;
    applyKatzSplittingAlgorithm(summary.zC7plus, fractions, count);
    const HeavyPartTarget target = readHeavyPartTarget(source, none);
    const std::optional<MolarWeightRange> carried = carriedMolarWeights(
        fractions, count, last, target, heaviestMolarWeight(lightEnds.arrayValue(fluidkey::components)), matching);

    QString advice;
    if (!carried)
        advice = QStringLiteral("; Katz's fixed distribution carries no C7+ of gravity %1 split to C%2")
                     .arg(formatLocaleString("%.4g", target.SG))
                     .arg(last);
    else if (target.mw < carried->lowest || target.mw > carried->highest)
        advice = QStringLiteral("; Katz's fixed distribution carries a C7+ of %1 to %2 g/mol at gravity %3 split "
                                "to C%4, not the %5 g/mol of this one")
                     .arg(formatLocaleString("%g", carried->lowest), formatLocaleString("%g", carried->highest),
                          formatLocaleString("%.4g", target.SG))
                     .arg(last)
                     .arg(formatLocaleString("%.1f", target.mw));
    QStringList splitting;
    for (const OtherMethod& method : kMethodsBesidesKatz)
        if (method.split(source, lastCarbonNumber, false, matching, none))
            splitting.append(QString::fromLatin1(method.name));
    if (splitting.isEmpty())
        return advice + QStringLiteral("; no other method splits this fluid to C%1 either").arg(last);
    return advice + QStringLiteral("; %1 split%2 it").arg(listOfNames(splitting), splitting.size() == 1 ? "s" : "");
}

}  // namespace

void applyAhmedSplittingAlgorithm(double z, double M, SplitFractions& fractions, int& count)
{
    const bool light = z < kAhmedLightC7plusLimit;
    const double firstStep = light ? kAhmedFirstStepLight : kAhmedFirstStepHeavy;
    const double step = light ? kAhmedStepLight : kAhmedStepHeavy;
    double rest = z;
    double previous = M;
    double sum = 0;
    for (int i = 0; i < kLastComputedFraction; ++i) {
        const double next = M + (i + 1) * (i < 2 ? firstStep : step);
        const double cut = getKatzFiroozabadiMolarWeight(i + kFirstSplitCarbonNumber);
        // A remainder lighter than this cut is all of this cut.
        fractions[i] = next > cut ? (next - previous) * rest / (next - cut) : rest;
        sum += fractions[i];
        rest = z - sum;
        previous = next;
    }
    closeSplit(z, fractions, count);
}

void applyAlMeshariSplittingAlgorithm(double z, double M, SplitFractions& fractions, int& count)
{
    fractions.fill(0);
    count = 0;
    const double beta = M - kAlMeshariEta;
    if (!(beta > 0))
        return;
    for (int i = 0; i < kLastComputedFraction; ++i) {
        const double lower = kAlMeshariLowerBound + kAlMeshariBoundStep * i;
        const double upper = lower + kAlMeshariBoundStep;
        // z exp(eta / beta) (exp(-lower / beta) - exp(-upper / beta)), without overflow
        fractions[i] = z * (std::exp((kAlMeshariEta - lower) / beta) - std::exp((kAlMeshariEta - upper) / beta));
    }
    closeSplit(z, fractions, count);
}

void applyKatzSplittingAlgorithm(double z, SplitFractions& fractions, int& count)
{
    for (int i = 0; i < kLastComputedFraction; ++i)
        fractions[i] = kKatzFactor * z * std::exp(kKatzExponent * (i + kFirstSplitCarbonNumber));
    closeSplit(z, fractions, count);
}

bool applyPedersenSplittingAlgorithm(double z, double C6, double C7, double C8, double C9, double C10,
                                     SplitFractions& fractions, int& count)
{
    const double measured[kFitPointCount] = {C6, C7, C8, C9, C10};
    bool kept[kFitPointCount];
    for (int k = 0; k < kFitPointCount; ++k)
        kept[k] = measured[k] > 0;
    if (kept[0] && kept[1] && C7 > C6)
        kept[0] = false;  // C6 above the trend of the heavier cuts

    double sxx = 0, sx = 0, sw = 0, sxy = 0, sy = 0;
    int points = 0;
    for (int k = 0; k < kFitPointCount; ++k) {
        if (!kept[k])
            continue;
        const double x = kFirstPedersenFitCarbonNumber + k;
        const double y = std::log(measured[k]);
        sxx += x * x;
        sx += x;
        sw += 1;
        sxy += x * y;
        sy += y;
        ++points;
    }
    double a = 0;
    double b = 0;
    if (points < kMinimumFitPoints || !solveNormalEquations(sxx, sx, sw, sxy, sy, a, b))
        return false;

    for (int i = 0; i < kLastComputedFraction; ++i) {
        const int k = i + 1;  // fit point of carbon number i + 7
        fractions[i] = k < kFitPointCount && kept[k] ? measured[k] : std::exp(a * (i + kFirstSplitCarbonNumber) + b);
    }
    closeSplit(z, fractions, count);
    return true;
}

bool applyLohrenzSplittingAlgorithm(double z, double C6, double C7, double C8, double C9, double C10,
                                    SplitFractions& fractions, int& count)
{
    if (!(C6 > 0))
        return false;
    const double measured[kFitPointCount] = {C6, C7, C8, C9, C10};
    double s4 = 0, s3 = 0, s2 = 0, s2y = 0, s1y = 0;
    int points = 0;
    for (int k = 1; k < kFitPointCount; ++k) {
        if (!(measured[k] > 0))
            continue;
        const double x = k;
        const double y = std::log(measured[k] / C6);
        s4 += x * x * x * x;
        s3 += x * x * x;
        s2 += x * x;
        s2y += x * x * y;
        s1y += x * y;
        ++points;
    }
    double a = 0;
    double b = 0;
    if (points < kMinimumFitPoints || !solveNormalEquations(s4, s3, s2, s2y, s1y, a, b))
        return false;

    for (int i = 0; i < kLastComputedFraction; ++i) {
        const double x = i + 1;  // carbon number i + 7, counted from C6
        fractions[i] = C6 * std::exp(a * x * x + b * x);
    }
    closeSplit(z, fractions, count);
    return true;
}

Outcome<Dictionary> getAhmedSplittedFluid(const Dictionary& source, int lastCarbonNumber, bool writeLog,
                                          bool matching, const NoteSink& notes)
{
    return splitWith(source, QStringLiteral("Ahmed"), lastCarbonNumber, writeLog, matching, notes,
                     [](const CompositionSummary& summary, SplitFractions& fractions, int& count) -> Done {
                         applyAhmedSplittingAlgorithm(summary.zC7plus, summary.mwC7plus, fractions, count);
                         return {};
                     });
}

Outcome<Dictionary> getAlMeshariSplittedFluid(const Dictionary& source, int lastCarbonNumber, bool writeLog,
                                              bool matching, const NoteSink& notes)
{
    return splitWith(source, QStringLiteral("AlMeshari"), lastCarbonNumber, writeLog, matching, notes,
                     [](const CompositionSummary& summary, SplitFractions& fractions, int& count) -> Done {
                         if (!(summary.mwC7plus > kAlMeshariEta))
                             return cannotRun(QStringLiteral("the C7+ molar weight %1 g/mol is not above %2 g/mol")
                                                  .arg(QLocale().toString(summary.mwC7plus, 'g',
                                                                          QLocale::FloatingPointShortest),
                                                       QLocale().toString(kAlMeshariEta, 'g',
                                                                          QLocale::FloatingPointShortest)));
                         applyAlMeshariSplittingAlgorithm(summary.zC7plus, summary.mwC7plus, fractions, count);
                         return {};
                     });
}

Outcome<Dictionary> getKatzSplittedFluid(const Dictionary& source, int lastCarbonNumber, bool writeLog,
                                         bool matching, const NoteSink& notes)
{
    Outcome<Dictionary> split =
        splitWith(source, kKatzWord, lastCarbonNumber, writeLog, matching, notes,
                  [](const CompositionSummary& summary, SplitFractions& fractions, int& count) -> Done {
                      applyKatzSplittingAlgorithm(summary.zC7plus, fractions, count);
                      return {};
                  });
    if (split || split.refusal().code == RefusalCode::nothingToSplit)
        return split;
    const QString advice = katzAdvice(source, lastCarbonNumber, matching);
    notes.write(QStringLiteral("Katz split of %1: %2.\n").arg(source.stringValue(fluidkey::name), advice.mid(2)));
    return Refusal{split.refusal().code, split.refusal().sentence + advice};
}

Outcome<Dictionary> getPedersenSplittedFluid(const Dictionary& source, int lastCarbonNumber, bool writeLog,
                                             bool matching, const NoteSink& notes)
{
    return splitByFit(source, QStringLiteral("Pedersen"), applyPedersenSplittingAlgorithm, lastCarbonNumber, writeLog,
                      matching, notes);
}

Outcome<Dictionary> getLohrenzSplittedFluid(const Dictionary& source, int lastCarbonNumber, bool writeLog,
                                            bool matching, const NoteSink& notes)
{
    return splitByFit(source, QStringLiteral("Lohrenz"), applyLohrenzSplittingAlgorithm, lastCarbonNumber, writeLog,
                      matching, notes);
}

}  // namespace quorvel
