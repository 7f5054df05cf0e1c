#include "app/HelpTexts.h"

#include <QCoreApplication>
#include <QObject>
#include <QtGlobal>

namespace quorvel {

QString aboutQuorvelText()
{
    return QObject::tr("Quorvel %1\n"
                       "Thermodynamic modelling of petroleum fluid inclusions with cubic equations of state "
                       "(Peng-Robinson, Soave-Redlich-Kwong, Montel).\n\n"
                       "Licence: proprietary. Copyright \u00a9 2026 Quorvel. All rights reserved. No licence "
                       "is granted to copy, modify or distribute it without written permission (the file "
                       "LICENSE).\n\n"
                       "Libraries used:\n"
                       "- Qt %2 (The Qt Company), under the GNU LGPL version 3\n"
                       "- libplist %3 (libimobiledevice project), under the GNU LGPL version 2.1")
        .arg(QCoreApplication::applicationVersion(), QString::fromLatin1(qVersion()),
             QStringLiteral(QUORVEL_LIBPLIST_VERSION));
}

QString gettingStartedText()
{
    const QString steps = QObject::tr(
        "Getting started: from an inclusion's measurements to its trapping conditions.\n\n"
        "1. File \u203a New Inclusion Data: in the inclusion data window, enter each inclusion's homogenisation "
        "temperature Th, its vapour fraction Fv at Tv, the homogenisation mode and its CO2, N2 and H2S.\n"
        "2. File \u203a New Fluid Model: in the fluid model editor, enter the petroleum's composition, choose "
        "the equation of state and a correlation, and split its C7+ fraction.\n"
        "3. File \u203a New Alpha-Beta Plot: in the alpha-beta plot window, Alpha-Beta \u203a Alpha-Beta Curves "
        "adds the inclusions' curves, and Alpha-Beta \u203a Alpha-Beta Fluids and Markers the fluids.\n"
        "4. File \u203a New Phase Diagram: in the phase diagram window, Phase Diagram \u203a Isopleths (Phase "
        "Envelopes) calculates the envelope of a fluid model or an inclusion.\n"
        "5. Phase Diagram \u203a Isochors: in the same window, the isochore through the inclusion's "
        "homogenisation point.\n"
        "6. Phase Diagram \u203a Trapping: the trapping pressure where the isochore meets the trapping "
        "temperature; Window \u203a Show Log shows how every number was made, File \u203a Export as HTML... "
        "hands the trapping pressures on in a report with the plot (or as text or LaTeX), and File \u203a Save "
        "keeps the document.");
    return steps
           + QObject::tr("\n7. Phase Diagram \u203a Aqueous Inclusions: for a co-genetic aqueous inclusion, type its "
                         "CH4 and NaCl molalities and Calculate its isopleth; choose it and the isochore, and the page "
                         "shows where they meet, the trapping point, and stores it as a trapping line on request.");
}

QString noCorrelationDocumentText()
{
    return QObject::tr("Quorvel makes and opens no alpha-beta correlation documents. The alpha-beta correlations "
                       "it knows are listed and chosen in an alpha-beta plot's window: Alpha-Beta \u203a Correlations "
                       "and Reference Curves.");
}

}  // namespace quorvel
