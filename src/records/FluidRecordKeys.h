#pragma once
// The keys of a fluid record and of the component records in its "components" array, as
// documents store them. Every layer that reads or writes these records names the keys by
// these constants.

#include "records/RecordKinds.h"
#include "records/Value.h"
#include "thermo/FluidType.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

namespace fluidkey {
inline const QString name = QStringLiteral("name");
inline const QString comment = QStringLiteral("comment");
inline const QString fluidType = QStringLiteral("fluidType");
inline const QString eos = QStringLiteral("EOS");
inline const QString components = QStringLiteral("components");
inline const QString tsat = QStringLiteral("Tsat");
inline const QString satPhase = QStringLiteral("satPhase");
inline const QString psat = QStringLiteral("Psat");
inline const QString bulkMw = QStringLiteral("bulkMw");
inline const QString c7plus = QStringLiteral("C7+");
inline const QString mwC7plus = QStringLiteral("mwC7+");
inline const QString sgC7plus = QStringLiteral("SGC7+");
inline const QString gor = QStringLiteral("GOR");
inline const QString api = QStringLiteral("API");
inline const QString reference = QStringLiteral("reference");
// The interaction coefficients typed for pairs of components (a list of kijkey records); every
// other pair takes the correlation's.
inline const QString kij = QStringLiteral("kij");

// The measured saturation point: temperature, its unit code, pressure (bar) and kind.
inline const QString texp = QStringLiteral("Texp");
inline const QString texpUnit = QStringLiteral("TexpUnit");
inline const QString pexp = QStringLiteral("Pexp");
inline const QString hexp = QStringLiteral("hexp");

// An alpha-beta model fluid: the model's parameters, its gases and, from a fit, its light
// fractions, the fitted saturation pressure and volume fraction, and the deviations.
inline const QString alpha = QStringLiteral("alpha");
inline const QString beta = QStringLiteral("beta");
inline const QString delta = QStringLiteral("delta");  // the gamma model's third parameter
inline const QString CO2 = QStringLiteral("CO2");
inline const QString N2 = QStringLiteral("N2");
inline const QString H2S = QStringLiteral("H2S");
inline const QString C1 = QStringLiteral("C1");
inline const QString C2 = QStringLiteral("C2");
inline const QString C3 = QStringLiteral("C3");
inline const QString C4 = QStringLiteral("C4");
inline const QString C5 = QStringLiteral("C5");
inline const QString C6 = QStringLiteral("C6");
inline const QString pcal = QStringLiteral("Pcal");
// What "Psat" and "Pcal" hold for a saturation pressure that could not be calculated.
inline constexpr double kFailedSaturationPressure = -10000;
inline const QString fvcal = QStringLiteral("fvcal");
inline const QString ardx = QStringLiteral("ardx");
inline const QString aadx = QStringLiteral("aadx");
inline const QString rmsx = QStringLiteral("rmsx");
inline const QString ardp = QStringLiteral("ardp");
inline const QString aadp = QStringLiteral("aadp");

// An alpha-beta plot's marker, a fluid record besides: the curve it sits on and that
// curve's inclusion, which a curve keeps under the same key (their plot objects are under
// the run-time keys).
inline const QString curve = QStringLiteral("curve");
inline const QString inclusion = QStringLiteral("inclusion");

// "API0" .. "API5": the stock-tank API gravities of the six methods, by their index.
inline constexpr int kApiMethodCount = 6;
[[nodiscard]] inline QString apiOfMethod(int index)
{
    return QStringLiteral("API%1").arg(index);
}
}  // namespace fluidkey

// What the stock-tank calculation stores under "API0" .. "API5" when it gives no gravity.
namespace apivalue {
inline const QString failed = QStringLiteral("err");
inline const QString allGas = QStringLiteral("Gas");
inline const QString allLiquid = QStringLiteral("Liquid");
}  // namespace apivalue

// The equations of state a record names under "EOS".
namespace eosvalue {
inline const QString pengRobinson = QStringLiteral("PR");
inline const QString srk = QStringLiteral("SRK");
}  // namespace eosvalue

[[nodiscard]] inline FluidType fluidTypeOf(const Dictionary& record)
{
    return fluidTypeFromNumber(record.intValue(fluidkey::fluidType));
}

// The keys a fluid cannot be calculated without: an alpha-beta model fluid is its model's
// parameters and gases, any other its components.
[[nodiscard]] inline const QStringList& calculableFluidKeys(const Dictionary& record)
{
    static const QStringList alphaBeta{fluidkey::name, fluidkey::fluidType, fluidkey::alpha, fluidkey::beta,
                                       fluidkey::CO2,  fluidkey::N2,        fluidkey::H2S};
    static const QStringList components{fluidkey::name, fluidkey::fluidType, fluidkey::components};
    return fluidTypeOf(record) == FluidType::alphaBeta ? alphaBeta : components;
}

// The cubic equation of state of a component fluid, numbered as the editor's menu lists them.
enum class EquationOfState : int { pengRobinson = 0, srk = 1 };

[[nodiscard]] constexpr int code_number(EquationOfState eos) { return static_cast<int>(eos); }

// The equation of state a record names under "EOS": "SRK", otherwise Peng-Robinson.
[[nodiscard]] inline EquationOfState getEOSCode(const Value& eos)
{
    return eos.isString() && eos.toString() == eosvalue::srk ? EquationOfState::srk : EquationOfState::pengRobinson;
}
// What a record stores under "EOS" for the equation of state: "PR" or "SRK".
[[nodiscard]] inline QString eosRecordText(EquationOfState eos)
{
    return eos == EquationOfState::srk ? eosvalue::srk : eosvalue::pengRobinson;
}
// The equation of state a fluid is calculated with: the alpha-beta model fluid's phases are
// Peng-Robinson ones whatever it names, any other fluid takes the one it names.
[[nodiscard]] inline EquationOfState equationOfStateOf(const Dictionary& fluid)
{
    return fluidTypeOf(fluid) == FluidType::alphaBeta ? EquationOfState::pengRobinson
                                                      : getEOSCode(fluid.value(fluidkey::eos));
}
// The equation of state as the windows name it, as the editor's menu does.
[[nodiscard]] inline QString equationOfStateName(EquationOfState eos)
{
    return eos == EquationOfState::srk ? QStringLiteral("SRK") : QStringLiteral("Peng-Robinson");
}

namespace componentkey {
inline const QString name = QStringLiteral("name");
inline const QString nc = QStringLiteral("nc");
inline const QString mole = QStringLiteral("mole");
inline const QString mw = QStringLiteral("mw");
inline const QString sg = QStringLiteral("SG");
inline const QString tc = QStringLiteral("Tc");
inline const QString tb = QStringLiteral("Tb");
inline const QString pc = QStringLiteral("Pc");
inline const QString vc = QStringLiteral("Vc");
inline const QString omega = QStringLiteral("omega");
inline const QString corr = QStringLiteral("corr");
inline const QString slope = QStringLiteral("slope");  // given by a few correlations
// Where each property came from: a record of property key to source text (records/PropertySources.h).
inline const QString sources = QStringLiteral("sources");
}  // namespace componentkey

// A typed interaction coefficient: the names of its two components and its value, -1 to 1.
namespace kijkey {
inline const QString first = QStringLiteral("first");
inline const QString second = QStringLiteral("second");
inline const QString value = QStringLiteral("kij");
}  // namespace kijkey
inline constexpr double kLowestTypedKij = -1;
inline constexpr double kHighestTypedKij = 1;

// The kinds of the keys of a fluid record and of its component records; a key of no kind
// here (a column of an old fluid-table import) may hold anything.
[[nodiscard]] const RecordKinds& fluidKeyKinds();
[[nodiscard]] const RecordKinds& componentKeyKinds();
// The kind of a key of fluidKeyKinds(); none for any other key.
[[nodiscard]] std::optional<KeyKind> kindOfFluidKey(const QString& key);

// Why a fluid record read from a file cannot be taken: a key of the wrong kind, components
// that are not a list of component records or hold a key of the wrong kind, more components
// than a fluid may hold (kMaximumComponentCount). The record is named by its "name"; done
// when it can be taken.
Done fluidRecordRefusal(const Dictionary& fluid);

}  // namespace quorvel
