/*
 * Puts the editor's stock-tank calculation on the calculation interface. The factory makes an
 * EngineStockTank, which loads the fluid record into its own CalculationInterface when it is
 * built, then answers the GOR flash and the saturation pressures from it and writes their notes to
 * the log without bringing it forward. oilDenserThanWaterReason reads a finished result and words
 * which gravities fall below 0 API, naming each method through kApiMethodNames, whose entries must
 * stay in ApiMethod's order.
 */
#include "editor/StockTank.h"

#include "app/CalculationLog.h"
#include "calc/CalculationInterface.h"
#include "records/StringFormat.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>

namespace quorvel {

namespace {

// How the reasons name each method of the gravities, in the order of ApiMethod.
const std::array<const char*, kApiMethods.size()> kApiMethodNames{
    QT_TRANSLATE_NOOP("StockTank", "the equation of state"),
    QT_TRANSLATE_NOOP("StockTank", "the Standing-Katz method"),
    QT_TRANSLATE_NOOP("StockTank", "the Alani-Kennedy method"),
    QT_TRANSLATE_NOOP("StockTank", "the Tovik-Dorvane volume translation"),
    QT_TRANSLATE_NOOP("StockTank", "the Montel volume translation"),
    QT_TRANSLATE_NOOP("StockTank", "the Tovik-Dorvane Mw correlation")};

class EngineStockTank : public StockTankCalculation
{
public:
    EngineStockTank(FluidType interfaceType, EquationOfState eos, const FluidRecord& fluid)
        : mInterface(interfaceType, eos, calculationLog())
    {
        // A refused fluid is in the log; its stock tank then fails.
        (void)mInterface.setModelFluid(fluidTypeOf(fluid), fluid);
    }

    // The progress callback is handed over before calculateGOR so the interface can ask it between
    // steps. A stopped run returns at once, with every other field left at its default.
    StockTankResult calculateGOR(const ProgressCallback& progress) override
    {
        StockTankResult result;
        mInterface.setStockTankProgress(progress);
        const Done separated = mInterface.calculateGOR();
        result.stopped = mInterface.stockTankStopped();
        if (result.stopped)
            return result;
        // The translation note goes to the quiet log only for a run that was not stopped.
        if (const std::optional<std::string> note = mInterface.translationNote())
            mQuietLog.writeLine(QString::fromStdString(*note));
        // The C7+ values are read before the tank check, so a result without a tank still carries
        // them alongside failed.
        result.c7plus = mInterface.getStockTankC7plus();
        result.mwC7plus = mInterface.getMwC7plus();
        result.sgC7plus = mInterface.getSGC7plus();
        const std::optional<Oil::StockTank>& tank = mInterface.lastStockTank();
        if (!tank) {  // no fluid loaded
            result.failed = true;
            return result;
        }
        result.bulkMw = tank->bulk_molar_weight;
        result.state = tank->state;
        // failed follows the flash's Done and not the presence of a tank, so a result can hold a
        // tank's values and still be marked failed.
        result.failed = !separated.ok();
        result.gor = tank->gor[0];
        // Six gravities in ApiMethod's order: the tank's four api entries, then Montel's, then the
        // one from molar weight.
        result.api = {tank->api[0], tank->api[1], tank->api[2], tank->api[3], tank->api_montel,
                      tank->api_from_molar_weight};
        return result;
    }

    Outcome<double> calculateSaturation(double T, SaturationKind kind) override
    {
        // T arrives in degrees Celsius and the answer leaves in bar. The refusal sentence and the
        // success note both go to the quiet log, so each point tried leaves a line.
        const Outcome<SaturationPressure> saturation = mInterface.saturationPressure(Temperature::fromCelsius(T), kind);
        if (!saturation) {
            mQuietLog.writeLine(saturation.refusal().sentence);
            return saturation.refusal();
        }
        mQuietLog.writeLine(saturation->note);
        return saturation->pressure.bar();
    }

private:
    CalculationInterface mInterface;
    // The notes of the stock tank and the saturation points, written without bringing the log forward.
    const NoteSink mQuietLog = calculationLog(CLogWindow::NotesShown::quietly);
};

}  // namespace

StockTankCalculationFactory engineStockTankCalculation()
{
    return [](FluidType interfaceType, EquationOfState eos,
              const FluidRecord& fluid) -> std::unique_ptr<StockTankCalculation> {
        return std::make_unique<EngineStockTank>(interfaceType, eos, fluid);
    };
}

// Only a two-phase tank is judged. For example, a gravity of -1.234 by the first method, with the
// others at 0 or above, gives "an API gravity of -1.23 by the equation of state", in the locale's
// number format.
std::optional<QString> oilDenserThanWaterReason(const StockTankResult& result)
{
    if (result.state != StockTankState::TwoPhases)
        return std::nullopt;
    QStringList below;
    for (std::size_t i = 0; i < kApiMethods.size(); ++i)
        if (const double api = result.api[i]; api < 0)  // a gravity not calculated is no number
            below << QCoreApplication::translate("StockTank", "%1 by %2")
                         .arg(formatLocaleString("%.2f", api),
                              QCoreApplication::translate("StockTank", kApiMethodNames[i]));
    if (below.isEmpty())
        return std::nullopt;
    return QCoreApplication::translate("StockTank", "The stock-tank oil is denser than water, which no petroleum "
                                                    "is: an API gravity of %1.")
        .arg(below.join(QStringLiteral(", ")));
}

}  // namespace quorvel
