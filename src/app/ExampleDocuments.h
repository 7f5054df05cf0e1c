#pragma once
// The example documents shipped with the program, opened from the Help menu: where they are
// installed and what each one holds.

#include <QString>

#include <span>

namespace quorvel {

struct ExampleDocument
{
    QString title;     // the Help menu's item
    QString fileName;  // in the examples folder
    QString type;      // the document type it holds
    const QString& action;
};

std::span<const ExampleDocument> exampleDocuments();

// The first folder that holds the examples: ../share/quorvel/examples or examples next to the
// executable (an installed or a built program), else the source tree's examples; empty if none.
QString exampleDocumentsFolder();

}  // namespace quorvel
