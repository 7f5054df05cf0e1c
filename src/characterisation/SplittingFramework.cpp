#include "characterisation/SplittingFramework.h"

#include "characterisation/CarbonNumberTables.h"
#include "characterisation/Correlations.h"
#include "characterisation/Lumping.h"
#include "records/FluidRecordKeys.h"
#include "records/PropertySources.h"
#include "records/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace quorvel {

namespace {

constexpr CorrelationCode kSplitCorrelation = CorrelationCode::riaziAlSahhaf;
constexpr int kLastTableCarbonNumber = 45;
constexpr double kCH2MolarWeight = 14.027;  // g/mol
// Carbon numbers within which the mean of a crude oil's plus fraction lies above its first.
constexpr int kLongestPlusFractionTail = 35;
// Relative spread of a cut's molar weight about the table's.
constexpr double kCutSpread = 0.15;
// Names a plus fraction (its identifier) before its own molar weight and gravity characterise it.
constexpr CorrelationCode kPlusNamingCorrelation = CorrelationCode::jianzhong0;
// Gravities of heavy petroleum fractions, from heptane to asphaltenes: a split whose cut or
// plus fraction falls outside them is not taken.
constexpr double kLightestPlusFraction = 0.65;
constexpr double kDensestPlusFraction = 1.2;
// The share of the heavy part a plus fraction may hold beyond the tail of its distribution: the
// C7+ analyses of crude oils close within it (true-boiling-point distillations recover 98 % of
// the oil or more) and so do the published distributions (Katz's exponential adds up to 98.8 %
// of the C7+).
constexpr double kUnplacedHeavyShare = 0.02;
// Stored C7+ values within this relative distance of the components' own are kept as
// the measured ones.
constexpr double kStoredValueTolerance = 0.01;
const QString kPlusNameFormat = QStringLiteral("C%1+");

double moleFraction(const Dictionary& component) { return component.doubleValue(componentkey::mole) * 0.01; }

// Light names that set or add to a summary value; "nC6" and "CH4" count nowhere.
void summariseLightComponent(const QString& name, double z, CompositionSummary& summary)
{
    if (name == "C1")
        summary.C1 = z;
    else if (name == "C2")
        summary.C2 = z;
    else if (name == "C3")
        summary.C3 = z;
    else if (name == "C6")
        summary.C6 = z;
    else if (name == "iC4" || name == "nC4" || name == "C4")
        summary.C4 += z;
    else if (name == "iC5" || name == "nC5" || name == "C5")
        summary.C5 += z;
    else if (name == "N2")
        summary.N2 = z;
    else if (name == "CO2")
        summary.CO2 = z;
    else if (name == "H2S")
        summary.H2S = z;
}

void summariseNamedCut(const QString& name, double z, CompositionSummary& summary)
{
    if (name == "C7")
        summary.C7 = z;
    else if (name == "C8")
        summary.C8 = z;
    else if (name == "C9")
        summary.C9 = z;
    else if (name == "C10")
        summary.C10 = z;
}

// The composition summary of the fluid; the light components' copies go to lightCopies
// when one is given.
CompositionSummary summarise(const Dictionary& fluid, Array* lightCopies)
{
    CompositionSummary summary;
    HeavyMixture heavy;
    for (const Value& element : fluid.arrayValue(fluidkey::components)) {
        const Dictionary component = element.toDictionary();
        const QString name = component.stringValue(componentkey::name);
        const double z = moleFraction(component);
        if (isLightComponentName(name)) {
            if (lightCopies)
                lightCopies->append(copyComponent(component, false));
            summariseLightComponent(name, z, summary);
            continue;
        }
        if (component.intValue(componentkey::nc) > kSpeciesLastLight)
            heavy.add(component);
        summariseNamedCut(name, z, summary);
    }
    summary.zC7plus = heavy.moleFraction();
    summary.heavyCount = summary.zC7plus > 0 ? heavy.count() : 0;
    summary.mwC7plus = heavy.molarWeight();
    summary.SGC7plus = heavy.specificGravity();
    return summary;
}

bool agrees(double stored, double computed)
{
    return std::fabs(stored - computed) <= kStoredValueTolerance * std::fabs(computed);
}

// The stored value when present and, for a source whose components hold a heavy part,
// close to the components' value; otherwise the components' value.
double chooseStored(const Dictionary& source, const QString& key, double scale, double computed, bool haveComponents,
                    bool& replaced)
{
    const double stored = source.doubleValue(key) * scale;
    if (!haveComponents || (source.contains(key) && agrees(stored, computed)))
        return stored;
    replaced = true;
    return computed;
}

// A number in a sentence the user reads.
QString number(double x) { return formatLocaleString("%g", x); }

bool isPositiveFinite(double x) { return std::isfinite(x) && x > 0; }

std::optional<Dictionary> findComponentNamed(const Array& components, const QString& name)
{
    for (const Value& element : components) {
        const Dictionary component = element.toDictionary();
        if (component.stringValue(componentkey::name) == name)
            return component;
    }
    return std::nullopt;
}

int clampLastCarbonNumber(int lastCarbonNumber, const QString& fluidName, const NoteSink& notes)
{
    const int clamped = std::clamp(lastCarbonNumber, kLowestLastCarbonNumber, kHighestLastCarbonNumber);
    if (clamped != lastCarbonNumber)
        notes.write(QStringLiteral("Splitting %1: the last carbon number %2 is outside %3 to %4; %5 is "
                                                "used.\n")
                                     .arg(fluidName)
                                     .arg(lastCarbonNumber)
                                     .arg(kLowestLastCarbonNumber)
                                     .arg(kHighestLastCarbonNumber)
                                     .arg(clamped));
    return clamped;
}

// The plus fraction's molar weight and gravity that close the heavy part's mass and volume
// on the target; false when no positive mass and volume are left for it.
bool closeWithPlusFraction(const std::vector<SplitCut>& cuts, SplitCut& plus, const HeavyPartTarget& target)
{
    if (!(plus.z > 0) || !(target.SG > 0))
        return false;
    double mass = 0;
    double volume = 0;
    for (const SplitCut& cut : cuts) {
        mass += cut.z * cut.mw;
        volume += cut.z * cut.mw / cut.SG;
    }
    const double plusMass = target.z * target.mw - mass;
    const double plusVolume = target.z * target.mw / target.SG - volume;
    if (!(plusMass > 0) || !(plusVolume > 0))
        return false;
    plus.mw = plusMass / plus.z;
    plus.SG = plusMass / plusVolume;
    return isPositiveFinite(plus.mw) && isPositiveFinite(plus.SG);
}

// The table's molar weight of a carbon number, continued by one CH2 group per carbon number
// beyond the table's end.
double tableMolarWeight(int carbonNumber)
{
    const int last = std::min(carbonNumber, kLastTableCarbonNumber);
    return getKatzFiroozabadiMolarWeight(last) + kCH2MolarWeight * (carbonNumber - last);
}

QString gravityOutsidePetroleum(const QString& name, double SG)
{
    return QStringLiteral("%1 would have a gravity of %2, outside the %3 to %4 of petroleum fractions")
        .arg(name, number(SG), number(kLightestPlusFraction), number(kDensestPlusFraction));
}

bool isPetroleumGravity(double SG) { return SG >= kLightestPlusFraction && SG <= kDensestPlusFraction; }

// The critical data of a cut whose weight is not that of its carbon number (a plus fraction, a
// matched cut), from its molar weight and gravity: Riazi-Daubert's critical volume, Kesler-Lee's
// boiling point and Pedersen's critical point and acentric factor, made for cubic equations of
// state and fitted to fractions up to C80 (each correlation overwrites what the next one gives
// too, and writes nothing when its result is not valid).
void characteriseByWeightAndGravity(Dictionary& component)
{
    for (const CorrelationCode code :
         {CorrelationCode::riaziDaubert, CorrelationCode::leeKesler, CorrelationCode::pedersen})
        (void)applyCorrelation(component, code);
}

// The single-carbon-number cuts C7 .. C(n - 1) of the fractions and the plus fraction's first
// carbon number and fraction, n the fraction count within the last carbon number.
struct CutLayout
{
    std::vector<SplitCut> cuts;
    int plusCarbonNumber = 0;
    double zPlus = 0;
};

CutLayout layOutCuts(const SplitFractions& fractions, int count, int last)
{
    const int n = std::min(std::clamp(count, 1, kSplitFractionCount), last - 5);
    CutLayout layout;
    for (int i = 0; i < n - 1; ++i)
        layout.cuts.push_back(
            makeSplitCut(i + kFirstSplitCarbonNumber, fractions[i], QStringLiteral("C%1"), kSplitCorrelation));
    for (int i = n - 1; i < kSplitFractionCount; ++i)
        layout.zPlus += fractions[i];
    layout.plusCarbonNumber = n - 1 + kFirstSplitCarbonNumber;
    return layout;
}

// A split of the heavy part weighed against the bounds: the plus fraction (closed on the target
// unless matching, matched when closing is not plausible, which one line to notes says), or the
// refusal of the bound it breaks.
Outcome<SplitCut> evaluateSplit(std::vector<SplitCut>& cuts, int plusCarbonNumber, double zPlus,
                                const HeavyPartTarget& target, double heaviestLightEnd, bool matching,
                                CorrelationCode matchingCode, const QString& fluidName, const NoteSink& notes)
{
    if (Done tail = plausibleTail(cuts, zPlus, plusCarbonNumber); !tail)
        return tail.refusal();
    if (!matching) {
        SplitCut plus = makeSplitCut(plusCarbonNumber, zPlus, kPlusNameFormat, kPlusNamingCorrelation);
        if (closeWithPlusFraction(cuts, plus, target) && plausibleSplit(cuts, plus, heaviestLightEnd))
            return plus;
        notes.write(QStringLiteral("Splitting %1: the plus fraction C%2+ would have no plausible molar weight or "
                                   "gravity; the split is matched instead.\n")
                        .arg(fluidName)
                        .arg(plusCarbonNumber));
    }
    SplitCut plus = makeSplitCut(plusCarbonNumber, zPlus, kPlusNameFormat, matchingCode);
    matchHeavyPart(cuts, plus, target, fluidName, notes);
    if (Done split = plausibleSplit(cuts, plus, heaviestLightEnd); !split)
        return split.refusal();
    return plus;
}

// The split of the heavy part with its lines to notes: one when it is matched instead of
// closed, one when it is refused.
Outcome<SplitCut> splitHeavyPart(std::vector<SplitCut>& cuts, int plusCarbonNumber, double zPlus,
                                 const HeavyPartTarget& target, const QString& fluidName, double heaviestLightEnd,
                                 bool matching, CorrelationCode matchingCode, const NoteSink& notes)
{
    Outcome<SplitCut> plus = evaluateSplit(cuts, plusCarbonNumber, zPlus, target, heaviestLightEnd, matching,
                                           matchingCode, fluidName, notes);
    if (!plus)
        return refuseSplit(fluidName, plusCarbonNumber, plus.refusal().sentence, notes);
    return plus;
}

Refusal implausible(const QString& sentence) { return {RefusalCode::noSuchState, sentence}; }

// The heavy components of the source (identifier above 6, outside the light names), copied
// with every property.
Array heavyComponentsOf(const Dictionary& source)
{
    Array heavy;
    for (const Value& element : source.arrayValue(fluidkey::components)) {
        const Dictionary component = element.toDictionary();
        if (!isLightComponentName(component.stringValue(componentkey::name))
            && component.intValue(componentkey::nc) > kSpeciesLastLight)
            heavy.append(component.deepCopy());
    }
    return heavy;
}

}  // namespace

CompositionSummary analyseFluidComposition(const Dictionary& fluid) { return summarise(fluid, nullptr); }

MolarWeightRange plausibleCutMolarWeights(int carbonNumber)
{
    const double table = tableMolarWeight(carbonNumber);
    return {table * (1 - kCutSpread), table * (1 + kCutSpread)};
}

MolarWeightRange plausiblePlusMolarWeights(int firstCarbonNumber)
{
    const double table = tableMolarWeight(firstCarbonNumber);
    return {table * (1 - kCutSpread), table + kCH2MolarWeight * kLongestPlusFractionTail};
}

Done plausibleTail(const std::vector<SplitCut>& cuts, double zPlus, int plusCarbonNumber)
{
    const auto percent = [](double z) { return formatLocaleString("%.3g", z * 100); };
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const SplitCut& cut = cuts[i];
        const SplitCut& before = cuts[i - 1];
        if (cut.carbonNumber > kLastRisingCarbonNumber && cut.z > before.z)
            return implausible(QStringLiteral("cut C%1 would hold %2 % of the moles, more than C%3 (%4 %): beyond "
                                              "C%5 the amounts of a crude oil's cuts fall with carbon number")
                                   .arg(cut.carbonNumber)
                                   .arg(percent(cut.z))
                                   .arg(before.carbonNumber)
                                   .arg(percent(before.z))
                                   .arg(kLastRisingCarbonNumber));
    }
    if (cuts.empty())
        return {};
    const SplitCut& last = cuts.back();
    double zHeavy = zPlus;
    for (const SplitCut& cut : cuts)
        zHeavy += cut.z;
    const double longestTail = kLongestPlusFractionTail * last.z;
    if (zPlus - longestTail > kUnplacedHeavyShare * zHeavy)
        return implausible(QStringLiteral("the plus fraction C%1+ would hold %2 % of the moles, where the longest "
                                          "tail of a crude oil after C%3 (%4 %) holds %5 %: %6 % of the C7+ would "
                                          "belong to no carbon number of the distribution")
                               .arg(plusCarbonNumber)
                               .arg(percent(zPlus))
                               .arg(last.carbonNumber)
                               .arg(percent(last.z))
                               .arg(percent(longestTail))
                               .arg(percent((zPlus - longestTail) / zHeavy)));
    return {};
}

Done plausibleSplit(const std::vector<SplitCut>& cuts, const SplitCut& plus, double heaviestLightEnd)
{
    if (Done tail = plausibleTail(cuts, plus.z, plus.carbonNumber); !tail)
        return tail;
    double previous = heaviestLightEnd;
    QString previousName = QStringLiteral("the light ends");
    for (const SplitCut& cut : cuts) {
        const QString name = QStringLiteral("cut C%1").arg(cut.carbonNumber);
        const MolarWeightRange range = plausibleCutMolarWeights(cut.carbonNumber);
        if (!(cut.mw > range.lowest && cut.mw < range.highest))
            return implausible(QStringLiteral("%1 would weigh %2 g/mol, outside the %3 to %4 g/mol a cut of carbon "
                                              "number %5 weighs")
                                   .arg(name, number(cut.mw), number(range.lowest), number(range.highest))
                                   .arg(cut.carbonNumber));
        if (!(cut.mw > previous))
            return implausible(QStringLiteral("%1 would weigh %2 g/mol, no more than %3 (%4 g/mol)")
                                   .arg(name, number(cut.mw), previousName, number(previous)));
        if (!isPetroleumGravity(cut.SG))
            return implausible(gravityOutsidePetroleum(name, cut.SG));
        previous = cut.mw;
        previousName = name;
    }
    const QString name = QStringLiteral("the plus fraction C%1+").arg(plus.carbonNumber);
    const MolarWeightRange range = plausiblePlusMolarWeights(plus.carbonNumber);
    if (!(plus.mw > previous) || !(plus.mw > range.lowest))
        return implausible(QStringLiteral("%1 would weigh %2 g/mol, no more than %3 (%4 g/mol)")
                               .arg(name, number(plus.mw), previousName, number(std::max(previous, range.lowest))));
    if (!(plus.mw <= range.highest))
        return implausible(QStringLiteral("%1 would weigh %2 g/mol, above the %3 g/mol of carbon number %4 and %5 "
                                          "more CH2 groups, the heaviest a plus fraction of a crude oil can be")
                               .arg(name, number(plus.mw), number(range.highest))
                               .arg(plus.carbonNumber)
                               .arg(kLongestPlusFractionTail));
    if (!isPetroleumGravity(plus.SG))
        return implausible(gravityOutsidePetroleum(name, plus.SG));
    return {};
}

double heaviestMolarWeight(const Array& components)
{
    double heaviest = 0;
    for (const Value& element : components)
        heaviest = std::max(heaviest, element.toDictionary().doubleValue(componentkey::mw));
    return heaviest;
}

Refusal cannotSplit(const QString& methodWord, const QString& fluidName, Refusal why, const NoteSink& notes)
{
    notes.write(
        QStringLiteral("%1 split of %2: %3; the fluid is left as it is.\n").arg(methodWord, fluidName, why.sentence));
    return why;
}

Refusal refuseSplit(const QString& fluidName, int plusCarbonNumber, const QString& reason, const NoteSink& notes)
{
    const QString refusal = QStringLiteral("no plausible split ends in C%1+: %2").arg(plusCarbonNumber).arg(reason);
    notes.write(QStringLiteral("Splitting %1: %2; the heavy part is left unsplit.\n").arg(fluidName, refusal));
    return implausible(refusal);
}

void appendUnsplitHeavyPart(const Dictionary& source, const HeavyPartTarget& target, Array& components)
{
    const Array heavy = heavyComponentsOf(source);
    double z = 0;
    for (const Value& element : heavy)
        z += moleFraction(element.toDictionary());
    if (!(z > 0)) {
        components.append(unsplitHeavyPart(target));
        return;
    }
    for (const Value& element : heavy) {
        Dictionary component = element.toDictionary();
        if (target.z != z)
            component.setValue(componentkey::mole, component.doubleValue(componentkey::mole) * target.z / z);
        components.append(component);
    }
}

Dictionary unsplitHeavyPart(const HeavyPartTarget& target)
{
    Dictionary component;
    (void)setComponentName(QStringLiteral("C7+"), component, kPlusNamingCorrelation);
    component.setValue(componentkey::mole, target.z * 100);
    if (isPositiveFinite(target.mw) && isPositiveFinite(target.SG)) {
        component.setValue(componentkey::mw, target.mw);
        component.setValue(componentkey::sg, target.SG);
        setPropertySources(component, {componentkey::mw, componentkey::sg}, sourcevalue::split);
        characteriseByWeightAndGravity(component);
    }
    return component;
}

void matchHeavyPart(std::vector<SplitCut>& cuts, SplitCut& plus, const HeavyPartTarget& target,
                    const QString& fluidName, const NoteSink& notes)
{
    if (!isPositiveFinite(target.mw) || !isPositiveFinite(target.SG)) {
        notes.write(QStringLiteral("Splitting %1: no positive C7+ molar weight and gravity to match; the table values "
                                   "are kept.\n")
                        .arg(fluidName));
        return;
    }
    double mass = plus.z * plus.mw;
    double volume = plus.z * plus.mw / plus.SG;
    for (const SplitCut& cut : cuts) {
        mass += cut.z * cut.mw;
        volume += cut.z * cut.mw / cut.SG;
    }
    // Scaling every molar weight by one factor scales the volume by the same factor.
    const double factor = target.z * target.mw / mass;
    const double gravityFactor = (target.z * target.mw / target.SG) / (volume * factor);
    if (!isPositiveFinite(factor) || !isPositiveFinite(gravityFactor))
        return;
    for (SplitCut& cut : cuts) {
        cut.mw *= factor;
        cut.SG /= gravityFactor;
    }
    plus.mw *= factor;
    plus.SG /= gravityFactor;
}

SplitCut makeSplitCut(int carbonNumber, double z, const QString& nameFormat, CorrelationCode code)
{
    Dictionary record;
    (void)setComponentName(nameFormat.arg(carbonNumber), record, code);
    return {record, carbonNumber, z, getKatzFiroozabadiMolarWeight(carbonNumber),
            record.doubleValue(componentkey::sg)};
}

void writeSplitCut(const SplitCut& cut)
{
    Dictionary record = cut.record;
    record.setValue(componentkey::mole, cut.z * 100);
    record.setValue(componentkey::mw, cut.mw);
    record.setValue(componentkey::sg, cut.SG);
    setPropertySources(record, {componentkey::mw, componentkey::sg}, sourcevalue::split);
    if (cut.mw != getKatzFiroozabadiMolarWeight(cut.carbonNumber))
        characteriseByWeightAndGravity(record);
}

Outcome<SplitCut> closeOrMatchHeavyPart(std::vector<SplitCut>& cuts, int plusCarbonNumber, double zPlus,
                                        const HeavyPartTarget& target, const QString& fluidName,
                                        double heaviestLightEnd, CorrelationCode matchingCode, const NoteSink& notes)
{
    return splitHeavyPart(cuts, plusCarbonNumber, zPlus, target, fluidName, heaviestLightEnd, false, matchingCode,
                          notes);
}

std::optional<MolarWeightRange> carriedMolarWeights(const SplitFractions& fractions, int count, int lastCarbonNumber,
                                                    const HeavyPartTarget& target, double heaviestLightEnd,
                                                    bool matching)
{
    const int last = std::clamp(lastCarbonNumber, kLowestLastCarbonNumber, kHighestLastCarbonNumber);
    const CutLayout layout = layOutCuts(fractions, count, last);
    const double lightest = std::ceil(plausibleCutMolarWeights(kFirstSplitCarbonNumber).lowest);
    const double heaviest = plausiblePlusMolarWeights(layout.plusCarbonNumber).highest;
    const NoteSink none;  // the trial splits say nothing
    std::optional<MolarWeightRange> carried;
    for (double mw = lightest; mw <= heaviest; mw += 1) {
        std::vector<SplitCut> cuts = layout.cuts;
        HeavyPartTarget trial = target;
        trial.mw = mw;
        if (!evaluateSplit(cuts, layout.plusCarbonNumber, layout.zPlus, trial, heaviestLightEnd, matching,
                           kSplitCorrelation, QString(), none))
            continue;
        if (!carried)
            carried = MolarWeightRange{mw, mw};
        carried->highest = mw;
    }
    return carried;
}

void logAverageDeviations(double ard, double aad, const NoteSink& log)
{
    log.write(QStringLiteral("\n"));
    log.write(formatLocaleString("Average deviation (%%)          : %.2f \n", ard * 100));
    log.write(formatLocaleString("Average absolute deviation (%%) : %.2f \n\n", aad * 100));
}

Dictionary createSplittedFluid(const Dictionary& source, const QString& methodWord, CompositionSummary& summary)
{
    const QString name = source.stringValue(fluidkey::name);
    Dictionary splitFluid{
        {fluidkey::name, QStringLiteral("%1 - %2").arg(name, methodWord)},
        {fluidkey::comment, QStringLiteral("Created by using %1 correlation from %2").arg(methodWord, name)},
        {fluidkey::fluidType, code_number(FluidType::componentList)}};
    if (source.contains(fluidkey::eos))
        splitFluid.setValue(fluidkey::eos, source.value(fluidkey::eos));
    Array components;
    summary = summarise(source, &components);
    splitFluid.setValue(fluidkey::components, components);
    return splitFluid;
}

HeavyPartTarget readHeavyPartTarget(const Dictionary& source, const NoteSink& notes)
{
    const CompositionSummary summary = analyseFluidComposition(source);
    const bool haveComponents = summary.zC7plus > 0;
    bool replaced = false;
    HeavyPartTarget target;
    target.z = chooseStored(source, fluidkey::c7plus, 0.01, summary.zC7plus, haveComponents, replaced);
    target.mw = chooseStored(source, fluidkey::mwC7plus, 1, summary.mwC7plus, haveComponents, replaced);
    target.SG = chooseStored(source, fluidkey::sgC7plus, 1, summary.SGC7plus, haveComponents, replaced);
    if (replaced)
        notes.write(
            QStringLiteral("Splitting %1: the stored C7+ (%2 %), mwC7+ (%3) and SGC7+ (%4) are absent or disagree "
                           "with its components (%5 %, %6, %7); the components' values are used.\n")
                .arg(source.stringValue(fluidkey::name), number(source.doubleValue(fluidkey::c7plus)),
                     number(source.doubleValue(fluidkey::mwC7plus)), number(source.doubleValue(fluidkey::sgC7plus)),
                     number(summary.zC7plus * 100), number(summary.mwC7plus), number(summary.SGC7plus)));
    return target;
}

Done fillSplittedFluids(const Dictionary& source, Dictionary& splitFluid, const SplitFractions& fractions, int count,
                        int lastCarbonNumber, bool matching, const NoteSink& notes)
{
    const QString fluidName = source.stringValue(fluidkey::name);
    const HeavyPartTarget target = readHeavyPartTarget(source, notes);
    if (!(target.z > 0))
        return {};
    CutLayout layout = layOutCuts(fractions, count, clampLastCarbonNumber(lastCarbonNumber, fluidName, notes));

    Array components = splitFluid.arrayValue(fluidkey::components);
    const Outcome<SplitCut> plus = splitHeavyPart(layout.cuts, layout.plusCarbonNumber, layout.zPlus, target,
                                                  fluidName, heaviestMolarWeight(components), matching,
                                                  kSplitCorrelation, notes);
    if (!plus) {
        appendUnsplitHeavyPart(source, target, components);
        return plus.refusal();
    }
    for (const SplitCut& cut : layout.cuts) {
        writeSplitCut(cut);
        components.append(cut.record);
    }
    writeSplitCut(plus.value());
    components.append(plus->record);
    return {};
}

void fillSplittedFluidsByDefault(const Dictionary& source, Dictionary& splitFluid)
{
    Array components = splitFluid.arrayValue(fluidkey::components);
    for (const Value& component : heavyComponentsOf(source))
        components.append(component);
}

Dictionary unsplitFluid(const Dictionary& source, const QString& methodWord)
{
    CompositionSummary summary;
    Dictionary fluid = createSplittedFluid(source, methodWord, summary);
    fillSplittedFluidsByDefault(source, fluid);
    return fluid;
}

void compareSplittedFluids(const Dictionary& source, Dictionary& splitFluid, double& ardx, double& aadx,
                           const NoteSink& log)
{
    ardx = 0;
    aadx = 0;
    QStringList lines;
    const Array splitComponents = splitFluid.arrayValue(fluidkey::components);
    for (const Value& element : source.arrayValue(fluidkey::components)) {
        const Dictionary component = element.toDictionary();
        const QString name = component.stringValue(componentkey::name);
        const double measured = component.doubleValue(componentkey::mole);
        if (isLightComponentName(name) || measured == 0)
            continue;
        const std::optional<Dictionary> namesake = findComponentNamed(splitComponents, name);
        if (!namesake)
            continue;
        const double calculated = namesake->doubleValue(componentkey::mole);
        const double deviation = (calculated - measured) / measured;
        lines << formatLocaleString("%8d%16s%16.6f%16.6f%16.6f\n", lines.size() + 1, name, measured, calculated,
                                     deviation * 100);
        ardx += deviation;
        aadx += std::fabs(deviation);
    }
    const QString heading = QStringLiteral("Comparison of (%1) with (%2) : ")
                                .arg(source.stringValue(fluidkey::name), splitFluid.stringValue(fluidkey::name));
    if (lines.isEmpty()) {
        // A source with its heavy part as one plus fraction has no measured cut to compare with.
        log.write(heading + QStringLiteral("no heavy component of the source is also a component of the split fluid; "
                                           "nothing to compare.\n\n"));
        return;
    }
    log.write(heading + QStringLiteral("\n\n"));
    log.write(formatLocaleString("%8s%16s%16s%16s%16s\n\n", "Index", "Component", "Mole (exp, %)", "Mole (calc, %)",
                                "Dev. (%)"));
    for (const QString& line : lines)
        log.write(line);
    const auto rows = static_cast<double>(lines.size());
    ardx /= rows;
    aadx /= rows;
    logAverageDeviations(ardx, aadx, log);
    splitFluid.setValue(fluidkey::ardx, ardx * 100);
    splitFluid.setValue(fluidkey::aadx, aadx * 100);
}

}  // namespace quorvel
