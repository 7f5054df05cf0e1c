#include "app/CFluidModelDataDocument.h"

#include "app/AlphaBetaModelComponents.h"
#include "app/CalculationLog.h"
#include "app/DocumentTypes.h"
#include "app/Ports.h"
#include "calc/CAlphaBetaModelInterface.h"
#include "calc/CalculationInterface.h"
#include "characterisation/Correlations.h"
#include "platform/PrintPanel.h"
#include "platform/WindowController.h"
#include "records/FluidRecordKeys.h"
#include "records/KeyedUnarchiver.h"
#include "records/NotificationCenter.h"
#include "records/RecordKinds.h"
#include "records/StringFormat.h"

namespace quorvel {

namespace {
const QString& kFluidsKey = DocumentTypes::rootkey::fluids;

Done checkFluidList(const Value& list)
{
    if (const std::optional<Value> wrong = notARecordIn(list))
        return damagedFileRefusal(damagedRootEntryMessage(kFluidsKey, *wrong, QObject::tr("a list of fluid records")));
    // A fluid is its name, its type and its components, and an alpha-beta model fluid its
    // model's parameters and gases too; every other key may be missing (not set or not
    // computed yet), and so may a component's properties, which the calculations ask for.
    static const QStringList fluidKeys{fluidkey::name, fluidkey::fluidType, fluidkey::components};
    static const QStringList componentKeys{componentkey::name, componentkey::mole};
    if (Done keys = missingKeyInRecords(list.toArray(), QObject::tr("fluid record"), fluidKeys); !keys)
        return keys;
    for (const Value& element : list.toArray()) {
        const Dictionary fluid = element.toDictionary();
        // Its kinds first: the keys it needs follow from its "fluidType".
        if (Done kinds = fluidRecordRefusal(fluid); !kinds)
            return kinds;
        if (Done keys = missingRecordKey(fluid, QObject::tr("fluid record"), calculableFluidKeys(fluid)); !keys)
            return keys;
        if (Done keys = missingKeyInRecords(fluid.arrayValue(fluidkey::components), QObject::tr("component record"),
                                            componentKeys);
            !keys)
            return keys;
    }
    return {};
}

FluidModelEditor* editorOf(const Document& document)
{
    if (document.windowControllers().empty())
        return nullptr;
    return dynamic_cast<FluidModelEditor*>(document.windowControllers().front().get());
}
}  // namespace

CFluidModelDataDocument::CFluidModelDataDocument() = default;

CFluidModelDataDocument::~CFluidModelDataDocument()
{
    NotificationCenter::defaultCenter().postNotification(FluidModelDataDocModified, this);
}

Done CFluidModelDataDocument::generateFluidFromAlphaBetaModel(double alpha, double beta, double CO2, double N2,
                                                              double H2S)
{
    const QString comment =
        formatString("Generated from alpha-beta model with alpha=%.4lf, beta=%.4lf, CO2=%.4lf, N2=%.4lf, H2S=%.4lf",
                          alpha, beta, CO2, N2, H2S);
    CAlphaBetaModelInterface model;
    // A refused composition would leave the model's first fluid, pure methane, under these parameters.
    if (const Done composed = model.calculateComposition(alpha, beta, CO2, N2, H2S); !composed)
        return composed;
    Array components;
    for (int i = 0; i < model.getNumberOfComponents(); ++i)
        components.append(alphaBetaModelComponent(model, i));
    QStringList names;
    for (const Value& fluid : mFluids)
        names << fluid.toDictionary().stringValue(fluidkey::name);
    // Calculated with Peng-Robinson, as a record that names no equation of state is.
    mFluids.append(Dictionary{{fluidkey::name, uniqueName(QStringLiteral("New"), names)},
                              {fluidkey::comment, comment},
                              {fluidkey::fluidType, code_number(FluidType::componentList)},
                              {fluidkey::eos, eosRecordText(EquationOfState::pengRobinson)},
                              {fluidkey::components, components}});
    return {};
}

void CFluidModelDataDocument::makeWindowControllers()
{
    FluidModelEditorFactory* factory = FluidModelEditorFactory::current();
    if (!factory)
        return;  // the editor is not part of this build: the document stays without a window
    std::unique_ptr<WindowController> controller = factory->makeFluidModelController();
    controller->setShouldCloseDocument(true);
    WindowController* made = controller.get();
    addWindowController(std::move(controller));
    if (auto* editor = dynamic_cast<FluidModelEditor*>(made))
        editor->setFluids(mFluids);
}

void CFluidModelDataDocument::printDocument()
{
    FluidModelEditor* editor = editorOf(*this);
    if (!editor)
        return;
    printWithPanel(displayName(), windowControllers().front()->window(),
                   [editor](QPainter& painter) { editor->drawPrintout(painter); });
}

void CFluidModelDataDocument::documentDidRevert()
{
    NotificationCenter::defaultCenter().postNotification(FluidModelDataDocModified, this);
}

Outcome<QByteArray> CFluidModelDataDocument::dataRepresentationOfType(const QString&)
{
    return archiveRoots({{kFluidsKey, mFluids}});
}

Done CFluidModelDataDocument::loadDataRepresentation(const QByteArray& data, const QString&)
{
    const Outcome<Dictionary> roots = DocumentTypes::unarchiveRootsOfType(data, DocumentTypes::FluidModel);
    if (!roots)
        return roots.refusal();
    const Value fluids = roots->value(kFluidsKey);
    if (Done checked = checkFluidList(fluids); !checked)
        return checked;
    mFluids = fluids.toArray();
    const NoteSink log = calculationLog(CLogWindow::NotesShown::quietly);
    for (const Value& fluid : mFluids)
        writeCorrelatedCriticalVolumeNotes(fluid.toDictionary(), log);
    if (FluidModelEditor* editor = editorOf(*this))
        editor->setFluids(mFluids);
    return {};
}

}  // namespace quorvel
