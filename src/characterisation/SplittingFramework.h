#pragma once
// What every C7+ split shares: the composition summary of a fluid record, the split
// record with the source's light components, the single-carbon-number components made
// from split fractions (optionally matched to the heavy part's molar weight and
// gravity), the bounds a split must keep to be a petroleum fluid's, the heavy part kept
// as it is when a method cannot run or its split is refused, and the comparison of
// measured with split mole fractions on the characterisation log.

#include "calc/CalculationNotes.h"
#include "records/Outcome.h"
#include "records/Value.h"
#include "thermo/CorrelationCodes.h"

#include <array>
#include <optional>
#include <vector>

namespace quorvel {

// A split answers its record, or why no split was made (a method that cannot run on the fluid:
// badInput; no plausible split: noSuchState). Every function below that writes a line takes the
// sink the caller gives it; a trial gives one without a writer.

// The composition summary of a fluid record; all mole fractions ("mole" x 0.01).
struct CompositionSummary
{
    int heavyCount = 0;  // components outside the light names with "nc" above 6
    double zC7plus = 0;
    double mwC7plus = 0;  // g/mol, mole-weighted
    double SGC7plus = 0;  // sum(z M) / sum(z M / SG)
    double C1 = 0, C2 = 0, C3 = 0, C4 = 0, C5 = 0, C6 = 0;
    double C7 = 0, C8 = 0, C9 = 0, C10 = 0;
    double N2 = 0, CO2 = 0, H2S = 0;
};

// Split fractions: entry i is the mole fraction of carbon number i + 7 (C7 to C46).
inline constexpr int kSplitFractionCount = 40;
inline constexpr int kFirstSplitCarbonNumber = 7;
using SplitFractions = std::array<double, kSplitFractionCount>;

// Last carbon numbers a split can name: the single cuts and the plus fraction stay
// within the carbon-number tables (the plus fraction is at most C45+).
inline constexpr int kLowestLastCarbonNumber = 6;
inline constexpr int kHighestLastCarbonNumber = 44;

CompositionSummary analyseFluidComposition(const Dictionary& fluid);

// A new split record named after the source and the method word, holding copies of
// the source's light components; summary receives the source's composition summary.
Dictionary createSplittedFluid(const Dictionary& source, const QString& methodWord, CompositionSummary& summary);

// The heavy part a split must reproduce: the source's stored "C7+" (mole percent, here
// as a fraction), "mwC7+" and "SGC7+", or the values of its own components when a key
// is absent or disagrees with them (one line to notes says so).
struct HeavyPartTarget
{
    double z = 0;
    double mw = 0;
    double SG = 0;
};
HeavyPartTarget readHeavyPartTarget(const Dictionary& source, const NoteSink& notes);

// One single-carbon-number cut (or plus fraction) of a split: its record, carbon number
// (the first one of a plus fraction), mole fraction, molar weight and gravity.
struct SplitCut
{
    Dictionary record;
    int carbonNumber = 0;
    double z = 0;
    double mw = 0;
    double SG = 0;
};

// The molar weights a split may give (g/mol). The cuts of one carbon number measured in crude
// oils weigh within about a tenth of the generalised table's value (paraffinic cuts heavier,
// aromatic and naphthenic ones lighter: n-heptane 100.2 and toluene 92.1 g/mol about the
// table's 96 for C7): a cut may differ from the table by 15 %. A plus fraction C(n)+ holds
// carbon numbers n and up, in amounts falling with carbon number; in crude oils and
// condensates the mean carbon number of such a fraction lies well within 35 above its first
// one (heavy oils, the longest tails, fall e-fold over 15 to 20), so C(n)+ weighs at most the
// table's n plus 35 CH2 groups and at least a cut of carbon number n. The
// heaviest plus fraction, C45+, is then held below about 1,030 g/mol, the molar weights
// published for vacuum residues and asphaltenes (500 to 1,000 g/mol).
struct MolarWeightRange
{
    double lowest = 0;
    double highest = 0;
};
MolarWeightRange plausibleCutMolarWeights(int carbonNumber);
MolarWeightRange plausiblePlusMolarWeights(int firstCarbonNumber);

// The cut of a carbon number named by nameFormat ("C%1", "C%1+"), characterised with the
// correlation code, with its table molar weight and the correlation's gravity.
SplitCut makeSplitCut(int carbonNumber, double z, const QString& nameFormat, CorrelationCode code);

// Scales the cuts' and the plus fraction's molar weights and gravities so that the heavy
// part mixes to the target's (one line to notes when the target has none to match).
void matchHeavyPart(std::vector<SplitCut>& cuts, SplitCut& plus, const HeavyPartTarget& target,
                    const QString& fluidName, const NoteSink& notes);

// Writes the cut's mole percent, molar weight and gravity into its record; a cut whose molar
// weight is not its carbon number's table weight (a plus fraction, a matched cut) gets the
// critical data of its own weight and gravity.
void writeSplitCut(const SplitCut& cut);

// The amounts a split may give. The mole fractions of crude oils' cuts may rise from C7 to C10
// (toluene, boiling at 110.6 degrees C, counts in the C8 cut and the xylenes in C9) but fall
// with carbon number from C10 on. A plus fraction C(n+1)+ whose amounts go on from those of
// C(n) falling e-fold over k carbon numbers holds about k times C(n) (q / (1 - q) with
// q = exp(-1 / k)); the longest tails of crude oils, those that bound the plus fraction's molar
// weight above, give at most 35 times the last cut, and the plus fraction holds at most 2 % of
// the heavy part beyond that. Refused (noSuchState, saying why) when the amounts do not.
inline constexpr int kLastRisingCarbonNumber = 10;
Done plausibleTail(const std::vector<SplitCut>& cuts, double zPlus, int plusCarbonNumber);

// Whether the cuts and plus fraction may be a petroleum fluid's, refused (noSuchState, saying
// why) when not: the amounts fall off as those of crude oils (plausibleTail), every cut within
// its plausible molar weights, heavier than the heaviest light end (g/mol) and than the cut
// before it, the plus fraction heavier than the last cut and within its plausible molar
// weights, every gravity within those of petroleum fractions.
Done plausibleSplit(const std::vector<SplitCut>& cuts, const SplitCut& plus, double heaviestLightEnd);

// The plus fraction C(n)+ of fraction zPlus whose molar weight and gravity close the heavy
// part's mass and volume on the target; when that split would not be plausible
// (plausibleSplit), one line to notes and the heavy part matched instead, the plus fraction
// made with matchingCode; when the matched split is not plausible either, or the amounts alone
// are not, the refusal of refuseSplit (the cuts then left as they were handed over, or matched).
Outcome<SplitCut> closeOrMatchHeavyPart(std::vector<SplitCut>& cuts, int plusCarbonNumber, double zPlus,
                                        const HeavyPartTarget& target, const QString& fluidName,
                                        double heaviestLightEnd, CorrelationCode matchingCode, const NoteSink& notes);

// The C7+ molar weights (g/mol) at which these split fractions give a plausible split of a
// heavy part of the target's fraction and gravity (closed on the plus fraction, or matched
// when asked or when closing is not plausible), to the nearest g/mol; none when no weight
// does. Nothing is written anywhere.
std::optional<MolarWeightRange> carriedMolarWeights(const SplitFractions& fractions, int count, int lastCarbonNumber,
                                                    const HeavyPartTarget& target, double heaviestLightEnd,
                                                    bool matching);

// The largest "mw" among the components (0 for none): the heaviest light end of a split
// record before its cuts are added.
double heaviestMolarWeight(const Array& components);

// Why a split cannot run on a fluid without a heavy part.
inline Refusal nothingToSplit()
{
    return {RefusalCode::nothingToSplit, QStringLiteral("it has no C7+ fraction to split")};
}

// Writes the line of a method that cannot run on the fluid (which is left as it is) to notes
// and answers the refusal.
Refusal cannotSplit(const QString& methodWord, const QString& fluidName, Refusal why, const NoteSink& notes);

// Writes the line of a split refused for the reason given (the heavy part is left unsplit) to
// notes and answers the refusal (noSuchState): "no plausible split ends in C(n)+: <reason>".
Refusal refuseSplit(const QString& fluidName, int plusCarbonNumber, const QString& reason, const NoteSink& notes);

// The one component of a heavy part left unsplit: "C7+" with the target's fraction, molar
// weight and gravity (these two only when positive) and the critical data of that weight and
// gravity.
Dictionary unsplitHeavyPart(const HeavyPartTarget& target);

// Appends the source's heavy components as they are, their fractions scaled to add up to the
// target's when they do not (the one unsplitHeavyPart when the source's components hold no
// heavy part).
void appendUnsplitHeavyPart(const Dictionary& source, const HeavyPartTarget& target, Array& components);

// Appends C7 .. C(L) and the plus fraction C(L+1)+ (fewer when the fractions end
// earlier) to the split record's components. L is clamped to 6 .. 44. With matching the
// heavy part's mixed molar weight and gravity equal the target's; without it the plus
// fraction carries the difference, and matching is used when that plus fraction would not
// be plausible (closeOrMatchHeavyPart). A split with no plausible result is refused with a
// line to notes and the refusal is answered: the source's heavy components are appended
// unsplit instead.
Done fillSplittedFluids(const Dictionary& source, Dictionary& splitFluid, const SplitFractions& fractions, int count,
                        int lastCarbonNumber, bool matching, const NoteSink& notes);

// Appends the source's heavy part as it is, when a method cannot run: its heavy components
// with every property they have (nothing when it has none).
void fillSplittedFluidsByDefault(const Dictionary& source, Dictionary& splitFluid);

// What a refused split leaves of the source: the split record of the method word with the
// source's heavy components as they are (fillSplittedFluidsByDefault). Writes nothing.
Dictionary unsplitFluid(const Dictionary& source, const QString& methodWord);

// Compares the source's heavy components with their namesakes in the split record;
// stores "ardx" and "aadx" (percent) on the split record when a row was compared and
// answers them as fractions. The table goes to log.
void compareSplittedFluids(const Dictionary& source, Dictionary& splitFluid, double& ardx, double& aadx,
                           const NoteSink& log);

// The closing lines of a comparison log: average and average absolute deviations
// (fractions, written in percent).
void logAverageDeviations(double ard, double aad, const NoteSink& log);

}  // namespace quorvel
