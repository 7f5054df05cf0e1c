#pragma once
// What the Help menu says: who made the program and with what, and the way through it.

#include <QString>

namespace quorvel {

// The About panel: the version the application reports, its licence and the libraries it
// uses with their versions and licences.
QString aboutQuorvelText();
// The getting-started guide: the workflow in six steps, each naming its window and menu item.
QString gettingStartedText();
// Why New and Open of an alpha-beta correlation make no document, and where correlations are.
QString noCorrelationDocumentText();

}  // namespace quorvel
