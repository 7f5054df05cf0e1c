#include "app/CInclusionDataDocument.h"

#include "app/DocumentTypes.h"
#include "app/InclusionDataController.h"
#include "app/InclusionExports.h"
#include "app/InclusionRecord.h"
#include "platform/ActionNames.h"
#include "platform/AlertService.h"
#include "platform/PrintPanel.h"
#include "records/NotificationCenter.h"

#include <QTemporaryDir>

namespace quorvel {

namespace {
const QString& kInclusionsKey = DocumentTypes::rootkey::inclusions;
}  // namespace

CInclusionDataDocument::CInclusionDataDocument()
{
    answerActions({
        {actionname::exportToASCII, nullptr, [this](QObject*) { exportToASCII(); }},
        {actionname::exportToLaTeX, nullptr, [this](QObject*) { exportToLaTeX(); }},
        {actionname::exportToHTML, nullptr, [this](QObject*) { exportToHTML(); }},
    });
}

CInclusionDataDocument::~CInclusionDataDocument()
{
    NotificationCenter::defaultCenter().postNotification(InclusionsDataDocModified, this);
}

void CInclusionDataDocument::makeWindowControllers()
{
    auto controller = std::make_unique<InclusionDataController>();
    mController = controller.get();
    controller->setShouldCloseDocument(true);
    addWindowController(std::move(controller));
    mController->setInclusionsArray(mInclusionsArray);
    NotificationCenter::defaultCenter().postNotification(InclusionsDataDocModified, this);
}

Outcome<QByteArray> CInclusionDataDocument::dataRepresentationOfType(const QString&)
{
    return archiveRoots({{kInclusionsKey, mInclusionsArray}});
}

Done CInclusionDataDocument::loadDataRepresentation(const QByteArray& data, const QString&)
{
    const Outcome<Dictionary> roots = DocumentTypes::unarchiveRootsOfType(data, DocumentTypes::InclusionData);
    if (!roots)
        return roots.refusal();
    const Value inclusions = roots->value(kInclusionsKey);
    if (Done checked = checkInclusionList(inclusions); !checked)
        return checked;
    mInclusionsArray = inclusions.toArray();
    if (mController)
        mController->setInclusionsArray(mInclusionsArray);
    // Nothing is dropped: the rows stay, marked, for the user to correct.
    if (const std::optional<QString> impossible = impossibleInclusionsAlert(mInclusionsArray))
        showAlert(*impossible);
    return {};
}

void CInclusionDataDocument::documentDidRevert()
{
    NotificationCenter::defaultCenter().postNotification(InclusionsDataDocModified, this);
}

void CInclusionDataDocument::printDocument()
{
    if (windowControllers().empty())
        return;
    const QTemporaryDir figures;
    if (!figures.isValid())
        return showCriticalAlert(tr("Print"), tr("No folder for the figures of \u201c%1\u201d could be made: %2")
                                                  .arg(displayName(), figures.errorString()));
    const InclusionExports report(*this);
    printWithPanel(displayName(), windowControllers().front()->window(), [&report, &figures](QPainter& painter) {
        report.printReport(painter, figures.filePath(QStringLiteral("figures")));
    });
}

void CInclusionDataDocument::exportToASCII()
{
    InclusionExports(*this).exportToASCII();
}

void CInclusionDataDocument::exportToLaTeX()
{
    InclusionExports(*this).exportToLaTeX();
}

void CInclusionDataDocument::exportToHTML()
{
    InclusionExports(*this).exportToHTML();
}

}  // namespace quorvel
