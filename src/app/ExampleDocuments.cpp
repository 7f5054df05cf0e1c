#include "app/ExampleDocuments.h"

#include "app/DocumentTypes.h"
#include "platform/ActionNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QStringList>

namespace quorvel {

std::span<const ExampleDocument> exampleDocuments()
{
    using namespace DocumentTypes;
    static const ExampleDocument examples[]{
        {QObject::tr("Example Fluid Model: SPE5 Oil"), QStringLiteral("spe5_oil.flu"), FluidModel,
         actionname::openExampleFluidModel},
        {QObject::tr("Example Inclusion Data"), QStringLiteral("quartz_inclusions.inc"), InclusionData,
         actionname::openExampleInclusionData},
        {QObject::tr("Example Phase Diagram: SPE5 Oil with an Isochore"), QStringLiteral("spe5_oil_envelope.ptd"), PhaseDiagram,
         actionname::openExamplePhaseDiagram},
        {QObject::tr("Example Alpha-Beta Plot"), QStringLiteral("inclusion_oils.abp"), AlphaBetaPlot,
         actionname::openExampleAlphaBetaPlot},
    };
    return examples;
}

QString exampleDocumentsFolder()
{
    const QDir program(QCoreApplication::applicationDirPath());
    const QStringList candidates{program.filePath(QStringLiteral("../share/quorvel/examples")),
                                 program.filePath(QStringLiteral("examples")),
                                 QStringLiteral(QUORVEL_SOURCE_EXAMPLES)};
    for (const QString& folder : candidates)
        if (QFileInfo::exists(QDir(folder).filePath(exampleDocuments().front().fileName)))
            return QDir::cleanPath(folder);
    return {};
}

}  // namespace quorvel
