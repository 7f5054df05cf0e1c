// The step-wise alpha-beta curve calculation of the alpha-beta plot document.

#include "app/AlphaBetaCurveEngine.h"
#include "app/CalculationLog.h"
#include "app/CAlphaBetaPlotDocument.h"
#include "app/CFluidModelDataDocument.h"
#include "app/DocumentTypes.h"
#include "app/InclusionRecord.h"
#include "app/Ports.h"
#include "calc/QuantityRules.h"
#include "calc/Units.h"
#include "numeric/Quantities.h"
#include "platform/AlertService.h"
#include "platform/DocumentController.h"
#include "platform/WindowController.h"
#include "plot/CPlotView.h"
#include "plot/CurvePalettes.h"
#include "plot/PlotDrawing.h"
#include "records/Color.h"
#include "records/FluidRecordKeys.h"
#include "records/NotificationCenter.h"
#include "records/StringFormat.h"

namespace quorvel {

namespace {

constexpr int kCurveCapacityHint = 40;
// More points than any curve of the model has (beta 0 to 1 in steps of at least 0.001):
// a curve that reaches it is ended.
constexpr int kMostCurvePoints = 5000;

// A stored curve ended at the failure: where the failure marks a critical point or
// liquid-liquid-gas equilibria, the alert says so.
void alertWhenCurveStored(CurveEnd end)
{
    switch (end) {
    case CurveEnd::criticalPoint: Msg_AlphaBetaCurveCritical(); break;
    case CurveEnd::liquidLiquidGas: Msg_AlphaBetaCurveLLGEx(); break;
    default: break;
    }
}

const QString kCurveErrorText = QStringLiteral("For some reason, Quorvel was not able to treat these oil inclusion data.");
const QString kCurveCriticalText = QStringLiteral("The curve stops at a critical point.");
const QString kCurveLLGText =
    QStringLiteral("Liquid-liquid-gas equilibria may occur at the temperature of measurement of the bubble size.");
const QString kCurveNoLiquidText = QStringLiteral(
    "The bubble is either too large or too small for an inclusion which homogenizes to liquid. Check your parameters.");
const QString kCurveNoGasText = QStringLiteral("The bubble is too small for an inclusion which homogenizes to vapour.");

// Why a curve ended by the failure has no point past its first; none where nothing says why.
std::optional<QString> droppedCurveReason(CurveEnd end)
{
    switch (end) {
    case CurveEnd::unexplainedFailure: return kCurveErrorText;
    case CurveEnd::criticalPoint: return kCurveCriticalText;
    case CurveEnd::liquidLiquidGas: return kCurveLLGText;
    case CurveEnd::bubbleWrongForLiquid: return kCurveNoLiquidText;
    case CurveEnd::bubbleTooSmallForVapour: return kCurveNoGasText;
    case CurveEnd::nothingToTell: return std::nullopt;
    }
    return std::nullopt;
}

void alertWhenCurveDropped(CurveEnd end)
{
    if (const std::optional<QString> reason = droppedCurveReason(end))
        showAlert(*reason);
}

// The log's line on an inclusion of an all-inclusions run that gives no curve.
void logPassedOver(const Dictionary& inclusion, int row, const QString& reason)
{
    calculationLog().write(QObject::tr("Calculate all: no curve for \u201c%1\u201d (row %2): %3\n")
                               .arg(inclusion.stringValue(inclusionkey::name))
                               .arg(row)
                               .arg(reason));
}

}  // namespace

void Msg_AlphaBetaCurveLLGEx()
{
    showAlert(QObject::tr("Liquid-liquid-gas equilibria may occur at the temperature of measurement of the bubble "
                          "size.\nIf necessary, extrapolate the beta(alpha) curve, or redo the calculation by using "
                          "volume measurements made at higher temperatures."));
}

void Msg_AlphaBetaCurveCritical() { showAlert(kCurveCriticalText); }

void Msg_AlphaBetaCurveLLG() { showAlert(kCurveLLGText); }

void Msg_AlphaBetaCurveNoLiquid() { showAlert(kCurveNoLiquidText); }

void Msg_AlphaBetaCurveNoGas() { showAlert(kCurveNoGasText); }

void Msg_AlphaBetaCurveStalled(double alpha, double beta)
{
    showAlert(QObject::tr("The curve stops at alpha %1, beta %2: its steps make no progress.")
                  .arg(formatLocaleString("%.6g", alpha), formatLocaleString("%.6g", beta)));
}

void Msg_AlphaBetaCurveError() { showAlert(kCurveErrorText); }

void CAlphaBetaPlotDocument::resetCurve()
{
    if (!mEngine)
        mEngine = AlphaBetaCurveEngine::make();
    mCurve.clear();
}

void CAlphaBetaPlotDocument::dropEngine()
{
    mEngine.reset();
    mCurve.clear();
}

void CAlphaBetaPlotDocument::prepareCalculation(double Th, double Tv, double Fv, double CO2, double N2, double H2S,
                                                Homogenisation homog, const QString& curveName,
                                                const std::optional<Dictionary>& inclusion)
{
    resetCurve();
    mEngine->setTh(Th);
    mEngine->setTfv(Tv);
    mEngine->setFv(Fv);
    mEngine->setCO2(CO2);
    mEngine->setN2(N2);
    mEngine->setH2S(H2S);
    mEngine->setHomog(homog);
    mFirstPoint = RunPhase::runStart;
    mCurveName = curveName;
    mCurrentInclusion = inclusion;
}

void CAlphaBetaPlotDocument::prepareCalculation(const Array& inclusions)
{
    resetCurve();
    mFirstPoint = RunPhase::runStart;
    // The panel rebuilds its list while the run goes on: the run walks a copy of its own.
    mInclusionsList = inclusions.deepCopy();
    mCurrentInclusionIndex = 0;
    mCurrentInclusion.reset();
}

// Why the prepared inclusion cannot give a curve; none when it can.
std::optional<QString> CAlphaBetaPlotDocument::inclusionRefusal() const
{
    using units::asGiven;  // a bound the fields take is taken here too
    return inclusionAlert(asGiven(units::celsiusOfKelvin(mEngine->getTh())), asGiven(units::celsiusOfKelvin(mEngine->getTfv())),
                          asGiven(mEngine->getFv() * 100), asGiven(mEngine->getCO2() * 100),
                          asGiven(mEngine->getN2() * 100), asGiven(mEngine->getH2S() * 100));
}

// A step that finds the point it started from, or a curve grown past any real one, would
// go on for ever: the curve ends there.
bool CAlphaBetaPlotDocument::curveStalls(double alpha, double beta) const
{
    if (mCurve.isEmpty())
        return false;
    const Array last = mCurve.at(mCurve.size() - 1).toArray();
    return mCurve.size() >= kMostCurvePoints
           || (last.at(0).toDouble() == alpha && last.at(1).toDouble() == beta);
}

AlphaBetaTurn CAlphaBetaPlotDocument::acceptPoint(const AlphaBetaPoint& point, double* outAlpha, double* outBeta)
{
    mCurve.append(Array{point.alpha, point.beta, point.pressure.bar()});
    *outAlpha = point.alpha;
    *outBeta = point.beta;
    mFirstPoint = RunPhase::furtherStep;
    return AlphaBetaTurn::point;
}

// The curve record of the points found so far, appended and plotted, in the first alpha-beta
// curve colour no other curve of the document shows.
Dictionary CAlphaBetaPlotDocument::storeCurve(const std::optional<Dictionary>& inclusion)
{
    std::vector<Color> shown;
    for (const Value& other : mAlphaBetaCurves)
        shown.push_back(other.toDictionary().colorValue(alphabetakey::color));
    const Color colour = curveColourBeside(CurveKind::alphaBetaCurve, shown,
                                           mPlotView ? mPlotView->drawing().foreColor() : PlotDrawing::defaultForeColor());
    Dictionary curve{{inclusionkey::name, mCurveName},
                     {inclusionkey::Th, units::asGiven(units::celsiusOfKelvin(mEngine->getTh()))},
                     {inclusionkey::Fv, units::asGiven(mEngine->getFv() * 100)},
                     {inclusionkey::Tv, units::asGiven(units::celsiusOfKelvin(mEngine->getTfv()))},
                     {inclusionkey::CO2, units::asGiven(mEngine->getCO2() * 100)},
                     {inclusionkey::N2, units::asGiven(mEngine->getN2() * 100)},
                     {inclusionkey::H2S, units::asGiven(mEngine->getH2S() * 100)},
                     {inclusionkey::homog, homogRecordText(mEngine->getHomog())},
                     {alphabetakey::data, mCurve.deepCopy()},
                     {alphabetakey::size, 1},
                     {alphabetakey::color, colour},
                     {alphabetakey::alpha0, mCurve.at(0).toArray().at(0).toDouble()},
                     {alphabetakey::index, mAlphaBetaCurves.size()}};
    if (inclusion)
        curve.setValue(fluidkey::inclusion, inclusion->deepCopy());
    mAlphaBetaCurves.append(curve);
    plotAlphaBetaCurve(curve);
    return curve;
}

AlphaBetaTurn CAlphaBetaPlotDocument::calculateAlphaBetaPoint(double* alpha, double* beta)
{
    if (!mEngine)
        return AlphaBetaTurn::done;  // nothing prepared
    if (mFirstPoint != RunPhase::furtherStep) {
        if (const std::optional<QString> refusal = inclusionRefusal()) {
            showAlert(*refusal);
            dropEngine();
            return AlphaBetaTurn::firstPointFailed;
        }
        if (const FirstCurvePoint first = mEngine->firstAlphaBeta(); first)
            return acceptPoint(first.value(), alpha, beta);
        Msg_AlphaBetaCurveError();
        dropEngine();
        return AlphaBetaTurn::firstPointFailed;
    }
    const NextCurvePoint next = mEngine->nextAlphaBeta();
    if (next) {
        if (!curveStalls(next->alpha, next->beta))
            return acceptPoint(next.value(), alpha, beta);
        Msg_AlphaBetaCurveStalled(next->alpha, next->beta);
        return endCurve(CurveEnd::nothingToTell);
    }
    if (next.failure().retries())
        return AlphaBetaTurn::retry;
    return endCurve(next.failure().told());
}

// The end of a one-curve run: the curve is stored when it has more than its first point,
// with the alert of the failure that ended it (none: no alert).
AlphaBetaTurn CAlphaBetaPlotDocument::endCurve(CurveEnd end)
{
    if (mCurve.size() > 1) {
        alertWhenCurveStored(end);
        if (mCurveName == kNewInclusionCurveName) {
            QStringList taken;
            for (const Value& curve : mAlphaBetaCurves)
                taken << curve.toDictionary().stringValue(inclusionkey::name);
            mCurveName = InspectorPanels::current().askCurveName(uniqueName(mCurveName, taken));
        }
        storeCurve(mCurrentInclusion);
    } else {
        alertWhenCurveDropped(end);
    }
    dropEngine();
    return AlphaBetaTurn::done;
}

// Starts the next inclusion of the run that gives a first point; inclusions that cannot be
// calculated, or whose first point fails, are passed over without an alert, each with a
// line in the log saying why.
AlphaBetaTurn CAlphaBetaPlotDocument::startNextInclusion(double* alpha, double* beta)
{
    mCurrentInclusionIndex = mFirstPoint == RunPhase::runStart ? 1 : mCurrentInclusionIndex + 1;
    for (; mCurrentInclusionIndex < mInclusionsList.size(); ++mCurrentInclusionIndex) {
        const Dictionary inclusion = mInclusionsList.at(mCurrentInclusionIndex).toDictionary();
        mCurrentInclusion = inclusion;
        mEngine->setInputParameters(Temperature::fromCelsius(inclusion.doubleValue(inclusionkey::Th)),
                                    Temperature::fromCelsius(inclusion.doubleValue(inclusionkey::Tv)),
                                    inclusion.doubleValue(inclusionkey::Fv), inclusion.doubleValue(inclusionkey::CO2),
                                    inclusion.doubleValue(inclusionkey::N2), inclusion.doubleValue(inclusionkey::H2S),
                                    homogenisationOf(inclusion));
        mCurveName = inclusion.stringValue(inclusionkey::name);
        mCurve.clear();
        if (const std::optional<QString> refusal = inclusionRefusal()) {
            logPassedOver(inclusion, mCurrentInclusionIndex, *refusal);
            continue;
        }
        const FirstCurvePoint first = mEngine->firstAlphaBeta();
        if (first)
            return acceptPoint(first.value(), alpha, beta);
        logPassedOver(inclusion, mCurrentInclusionIndex, droppedCurveReason(curveEndOf(first.failure())).value_or(kCurveErrorText));
    }
    mCurrentInclusion.reset();
    dropEngine();
    return AlphaBetaTurn::done;
}

AlphaBetaTurn CAlphaBetaPlotDocument::calculateAlphaBetaPoint1(double* alpha, double* beta)
{
    if (!mEngine)
        return AlphaBetaTurn::done;  // nothing prepared, or the run is over
    if (mFirstPoint != RunPhase::furtherStep)
        return startNextInclusion(alpha, beta);
    const NextCurvePoint next = mEngine->nextAlphaBeta();
    if (next) {
        if (!curveStalls(next->alpha, next->beta))
            return acceptPoint(next.value(), alpha, beta);
        Msg_AlphaBetaCurveStalled(next->alpha, next->beta);
    } else if (next.failure().retries()) {
        // The engine halved its step: it is asked again, as in the one-curve run, so that an
        // inclusion gives the same curve in both runs.
        return AlphaBetaTurn::retry;
    }
    if (mCurve.size() > 1)
        storeCurve(mCurrentInclusion);
    mFirstPoint = RunPhase::nextInclusion;
    mCurve.clear();
    postModified();
    return AlphaBetaTurn::point;
}

void CAlphaBetaPlotDocument::onCalculationEnd()
{
    updateChangeCount(ChangeDone);
    redraw();
    if (mPlotView && mPlotView->window()) {
        mPlotView->window()->raise();
        mPlotView->window()->activateWindow();
    }
    postModified();
}

void CAlphaBetaPlotDocument::generateFluidModel(double alpha, double beta, double CO2, double N2, double H2S)
{
    DocumentController* controller = DocumentController::sharedDocumentController();
    if (!controller)
        return;
    // A refused fluid is said and goes nowhere: no document is opened for it.
    const auto generated = [&](CFluidModelDataDocument& into) {
        const Done fluid = into.generateFluidFromAlphaBetaModel(alpha, beta, CO2, N2, H2S);
        if (!fluid)
            showAlert(fluid.refusal().sentence);
        return fluid.ok();
    };
    CFluidModelDataDocument* target = nullptr;
    for (Document* document : controller->documents())
        if (document->fileType() == DocumentTypes::FluidModel)
            target = dynamic_cast<CFluidModelDataDocument*>(document);
    if (target) {
        if (!generated(*target))
            return;
    } else {
        std::unique_ptr<Document> made = controller->makeUntitledDocumentOfType(DocumentTypes::FluidModel);
        target = dynamic_cast<CFluidModelDataDocument*>(made.get());
        if (!target || !generated(*target))
            return;
        controller->addDocument(std::move(made));
        target->makeWindowControllers();
    }
    target->showWindows();
    if (!target->windowControllers().empty())
        if (auto* editor = dynamic_cast<FluidModelEditor*>(target->windowControllers().front().get()))
            editor->finishGenerateAlphaBetaFluid();
}

}  // namespace quorvel
