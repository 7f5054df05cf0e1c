#pragma once
// Documents made and saved as a user makes them: a new document of a type with its window
// shown, then Save As to a path.

#include <QWidget>  // before the headers that hold a QPointer<QWidget>

#include "support/platform_fakes.h"
#include "app/CCQuorvelDocumentController.h"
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

}  // namespace quorvel::snapshot
