#pragma once
// Documents made and saved as a user makes them: a new document of a type with its window
// shown, its inclusions typed, its alpha-beta curves run, then Save As to a path.

#include <QWidget>  // before the headers that hold a QPointer<QWidget>

#include "support/platform_fakes.h"
#include "app/AlphaBetaTurn.h"
#include "app/CAlphaBetaPlotDocument.h"
#include "app/CCQuorvelDocumentController.h"
#include "app/InclusionRecord.h"
#include "records/InclusionRecordKeys.h"
#include "platform/Document.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace quorvel::snapshot {

// Lets queued work run: windows lay out, deferred deletions happen.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A new document with its window shown. A list document is filled before (`fill`), as when
// it is opened from a file: its window shows the list it finds. A plot document is filled
// after, on its plot.
template <class Kind>
Kind* shownDocument(CCQuorvelDocumentController& controller, const QString& type,
                    const std::function<void(Kind&)>& fill = nullptr)
{
    std::unique_ptr<Document> made = controller.makeUntitledDocumentOfType(type);
    auto* document = dynamic_cast<Kind*>(made.get());
    if (!document)
        return nullptr;
    if (fill)
        fill(*document);
    controller.addDocument(std::move(made));
    document->makeWindowControllers();
    document->showWindows();
    settle();
    return document;
}

template <class Kind>
Kind* savedAs(Kind* document, PresetFileChooser& chooser, const QString& path)
{
    if (!document)
        return nullptr;
    chooser.queuePath(path);
    return document->saveDocumentAs() ? document : nullptr;
}

// An inclusion typed in the inclusion table, its vapour fraction read at 20 °C; its reading and
// homogenisation point follow the values, as the table keeps them.
inline Dictionary inclusionRecord(const char* name, double Th, const QString& homog, double Fv, double CO2,
                                  const QString& comment)
{
    Dictionary record = newInclusionRecord();
    record.setValue(inclusionkey::name, name);
    record.setValue(inclusionkey::Th, Th);
    record.setValue(inclusionkey::homog, homog);
    record.setValue(inclusionkey::Fv, Fv);
    record.setValue(inclusionkey::Tv, 20.0);
    for (const Value& element : record.arrayValue(inclusionkey::volumes)) {
        Dictionary point = element.toDictionary();
        if (volumeCodeOf(point) == VolumeCode::Reading)
            point.setValue(volumekey::Fvol, Fv);
        else if (volumeCodeOf(point) == VolumeCode::Homogenisation)
            point.setValue(volumekey::Tvol, Th);
    }
    record.setValue(inclusionkey::CO2, CO2);
    record.setValue(inclusionkey::comment, comment);
    return record;
}

// Turns of the calculation panel's loop until the curve ends.
inline void runAlphaBetaCurve(CAlphaBetaPlotDocument& document)
{
    constexpr int kMaximumTurns = 2000;
    for (int turn = 0; turn < kMaximumTurns; ++turn) {
        double alpha = 0, beta = 0;
        const AlphaBetaTurn code = document.calculateAlphaBetaPoint(&alpha, &beta);
        if (code == AlphaBetaTurn::done || code == AlphaBetaTurn::firstPointFailed)
            break;
    }
}

}  // namespace quorvel::snapshot
