#include "app/PhaseDiagramExports.h"

#include "app/InclusionExports.h"
#include "app/InclusionRecord.h"
#include "app/ReportFiles.h"
#include "app/Version.h"
#include "calc/CalculationInterface.h"
#include "characterisation/Correlations.h"
#include "characterisation/SplittingFramework.h"
#include "platform/FileChooser.h"
#include "plot/CPlotView.h"
#include "plot/PlotDrawing.h"
#include "records/FluidRecordKeys.h"
#include "records/StringFormat.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QUrl>

#include <algorithm>

namespace quorvel {

namespace {

const QString kFigureName = QStringLiteral("plot");
const QString kProvenanceHeading = QStringLiteral("How the numbers were made");
constexpr int kFigureWidth = 800;  // pixels; the height keeps the plot's proportions
constexpr qsizetype kLongestUnbrokenWord = 30;

QString number2(double value) { return formatString("%.2f", value); }
QString number4(double value) { return formatString("%.4f", value); }

QString pointText(const std::optional<DiagramPoint>& point, const QString& none)
{
    return point ? QStringLiteral("%1 \u00b0C, %2 bar").arg(number2(point->celsius), number2(point->bar)) : none;
}

QString homogText(Homogenisation homog)
{
    return homog == Homogenisation::toLiquid ? QStringLiteral("liquid") : QStringLiteral("vapour");
}

QString modelText(const Dictionary& fluid)
{
    switch (fluidTypeOf(fluid)) {
    case FluidType::alphaBeta:
        return formatString("alpha-beta model (Montel, 1993): alpha %.4f, beta %.4f, CO2 %.4f, N2 %.4f, H2S %.4f",
                            fluid.doubleValue(fluidkey::alpha), fluid.doubleValue(fluidkey::beta),
                            fluid.doubleValue(fluidkey::CO2), fluid.doubleValue(fluidkey::N2),
                            fluid.doubleValue(fluidkey::H2S));
    case FluidType::componentList:
        return QStringLiteral("%1 components typed or characterised").arg(fluid.arrayValue(fluidkey::components).size());
    default:
        return QStringLiteral("%1 components of a generated model").arg(fluid.arrayValue(fluidkey::components).size());
    }
}

// The heavy part: its mole percent, molar weight and gravity as the fluid's components give them,
// and the components counted in it only because their names name no species.
QString c7plusText(const Dictionary& fluid)
{
    QString text;
    if (!fluid.arrayValue(fluidkey::components).isEmpty()) {
        const CompositionSummary heavy = analyseFluidComposition(fluid);
        text = heavy.zC7plus > 0 ? formatString("%.2f mole %%, Mw %.2f g/mol, SG %.4f (from its components)",
                                                heavy.zC7plus * 100, heavy.mwC7plus, heavy.SGC7plus)
                                 : QStringLiteral("none");
    } else if (fluid.value(fluidkey::c7plus).isNumber()) {
        text = formatString("%.2f mole %%", fluid.doubleValue(fluidkey::c7plus));
    } else {
        text = QStringLiteral("not calculated");
    }
    if (const QStringList unknown = unknownSpeciesNames(fluid); !unknown.isEmpty())
        text += QStringLiteral("; %1 counted with it, its name naming no species").arg(unknown.join(QStringLiteral(", ")));
    return text;
}

QString typedPairsText(const Dictionary& fluid)
{
    const Array components = fluid.arrayValue(fluidkey::components);
    const auto nameAt = [&components](int i) { return components.at(i).toDictionary().stringValue(componentkey::name); };
    QStringList pairs;
    for (const GivenKaij& pair : givenKaijOf(fluid))
        pairs << QStringLiteral("%1-%2 %3").arg(nameAt(pair.i), nameAt(pair.j), number4(pair.k));
    return pairs.join(QStringLiteral(", "));
}

QString inclusionOf(const CIsochor& isochor)
{
    const QString name = isochor.name();
    const qsizetype colon = name.indexOf(QStringLiteral(" : "));
    return colon < 0 ? name : name.mid(colon + 3);
}

PhaseDiagramReport::Fluid fluidOf(const CPhaseDiagram& diagram)
{
    const Dictionary& fluid = diagram.thermoModel();
    const FluidType type = fluidTypeOf(fluid);
    PhaseDiagramReport::Fluid reported{diagram.name(),
                                       modelText(fluid),
                                       equationOfStateTitle(type, diagram.equationOfState()),
                                       interactionSourceTitle(type),
                                       type == FluidType::alphaBeta ? QString() : typedPairsText(fluid),
                                       c7plusText(fluid),
                                       criticalPointOf(diagram),
                                       cricondenbarOf(diagram),
                                       cricondenthermOf(diagram),
                                       belowTriplePointNote(diagram, true),
                                       {}};
    for (const IsochorPtr& isochor : diagram.monophasicIsochors()) {
        if (!isochor)
            continue;
        PhaseDiagramReport::Isochore shown{inclusionOf(*isochor), isochor->Th(), isochor->homog(), isochor->Ph(), {}};
        for (const TrappingLinePtr& line : isochor->trappingLines())
            if (line)
                shown.trappingLines.push_back({line->trapCelsius(), line->Ptrap()});
        reported.isochores.push_back(shown);
    }
    return reported;
}

const QStringList& provenanceLines()
{
    static const QStringList lines{
        QStringLiteral("Phase envelopes, isochores and trapping pressures: each fluid's equation of state as listed "
                       "above, with its component data and interaction coefficients."),
        QStringLiteral("Critical point: where the bubble-point and dew-point branches meet; cricondenbar and "
                       "cricondentherm: the highest pressure and the highest temperature of the branches."),
        QStringLiteral("Isochore: the inclusion's fluid at the molar volume it has at its homogenisation temperature "
                       "Th and pressure Ph, on the bubble-point branch for homogenisation to liquid and on the "
                       "dew-point branch to vapour."),
        QStringLiteral("Trapping pressure: the pressure of the homogeneous fluid at the trapping temperature and the "
                       "isochore's molar volume."),
        QStringLiteral("Aqueous isopleths: methane-saturated NaCl brines by Duan and Mao (2006); where a petroleum "
                       "isochore meets an isopleth is the trapping point of co-genetic inclusions."),
        QStringLiteral("Temperatures in \u00b0C, pressures in bar, molalities in mol/kg of water."),
        QStringLiteral("Written by Quorvel %1.").arg(ApplicationVersion),
    };
    return lines;
}

// One line of the text report's fluid block: a title padded to line the values up.
QString textLine(const QString& title, const QString& value)
{
    return QStringLiteral("  %1 : %2\n").arg(padTo(title, 24), value);
}

QString crossingText(const PhaseDiagramReport::Crossing& crossing)
{
    return crossing.at ? QStringLiteral("meets %1 at %2").arg(crossing.isochore, pointText(crossing.at, QString()))
                       : QStringLiteral("does not meet %1: %2").arg(crossing.isochore, crossing.why);
}

QString molalitiesText(const PhaseDiagramReport::AqueousIsopleth& isopleth)
{
    return QStringLiteral("CH4 %1 mol/kg, NaCl %2 mol/kg").arg(number4(isopleth.methane), number4(isopleth.nacl));
}

QString trappingText(const PhaseDiagramReport::TrappingLine& line)
{
    return QStringLiteral("%1 \u00b0C, %2 bar").arg(number2(line.celsius), number2(line.bar));
}

// The rows of a fluid's properties, as title and value.
QList<std::pair<QString, QString>> fluidRows(const PhaseDiagramReport::Fluid& fluid)
{
    QList<std::pair<QString, QString>> rows{{QStringLiteral("Compositional model"), fluid.model},
            {QStringLiteral("Equation of state"), fluid.equationOfState},
            {QStringLiteral("Interaction coefficients"), fluid.interactions},
            {QStringLiteral("Typed kij"), fluid.typedInteractions.isEmpty() ? QStringLiteral("none") : fluid.typedInteractions},
            {QStringLiteral("C7+"), fluid.c7plus},
            {QStringLiteral("Critical point"), pointText(fluid.criticalPoint, QStringLiteral("none: the branches do not meet at one"))},
            {QStringLiteral("Cricondenbar"), pointText(fluid.cricondenbar, QStringLiteral("none"))},
            {QStringLiteral("Cricondentherm"), pointText(fluid.cricondentherm, QStringLiteral("none"))}};
    if (fluid.note)
        rows.append({QStringLiteral("Note"), *fluid.note});
    return rows;
}

}  // namespace

PhaseDiagramReport phaseDiagramReportOf(const CPhaseDiagDocument& document)
{
    PhaseDiagramReport report;
    report.documentName = document.name().isEmpty() ? document.displayName() : document.name();
    for (const PhaseDiagramPtr& diagram : document.phaseDiagrams())
        if (diagram)
            report.fluids.push_back(fluidOf(*diagram));
    for (const AqueousIsoplethPtr& isopleth : document.aqueousIsopleths()) {
        PhaseDiagramReport::AqueousIsopleth shown{isopleth->name, isopleth->methane, isopleth->nacl, {}};
        for (const PhaseDiagramPtr& diagram : document.phaseDiagrams())
            for (const IsochorPtr& isochor : diagram ? diagram->monophasicIsochors() : std::vector<IsochorPtr>{}) {
                if (!isochor)
                    continue;
                const Outcome<aqueous::IsoplethPoint> met = CPhaseDiagDocument::aqueousCrossing(*isochor, *isopleth);
                shown.crossings.push_back({isochor->name(),
                                           met ? std::optional(DiagramPoint{met->T.celsius(), met->P.bar()}) : std::nullopt,
                                           met ? QString() : met.refusal().sentence});
            }
        report.aqueousIsopleths.push_back(shown);
    }
    return report;
}

PhaseDiagramExports::PhaseDiagramExports(const CPhaseDiagDocument& document)
    : mDocument(document),
      mReport(phaseDiagramReportOf(document)),
      mDocumentFolder(document.filePath().isEmpty() ? QString() : QFileInfo(document.filePath()).absolutePath())
{
}

QString PhaseDiagramExports::asciiReport(const QString& date) const
{
    QString out;
    out += QStringLiteral("Phase diagrams of document %1\n").arg(mReport.documentName);
    out += QStringLiteral("Quorvel (%1) report on phase diagrams and trapping pressures\n").arg(ApplicationVersion);
    out += QStringLiteral("Produced at: %1\n").arg(date);
    for (const PhaseDiagramReport::Fluid& fluid : mReport.fluids) {
        out += QStringLiteral("\nFluid: %1\n").arg(fluid.name);
        for (const auto& [title, value] : fluidRows(fluid))
            out += textLine(title, value);
        out += QStringLiteral("  Isochores%1\n").arg(fluid.isochores.empty() ? QStringLiteral(": none") : QString());
        if (!fluid.isochores.empty())
            out += QStringLiteral("    %1 %2 %3 %4\n")
                       .arg(padTo(QStringLiteral("Inclusion"), 24), QStringLiteral("Th (\u00b0C)").rightJustified(10),
                            padTo(QStringLiteral("  Homog."), 9), QStringLiteral("Ph (bar)").rightJustified(10));
        for (const PhaseDiagramReport::Isochore& isochore : fluid.isochores) {
            out += QStringLiteral("    %1 %2 %3 %4\n")
                       .arg(padTo(isochore.inclusion, 24), number2(isochore.Th).rightJustified(10),
                            padTo(QStringLiteral("  ") + homogText(isochore.homog), 9),
                            number2(isochore.Ph).rightJustified(10));
            for (const PhaseDiagramReport::TrappingLine& line : isochore.trappingLines)
                out += QStringLiteral("      Trapping line : %1\n").arg(trappingText(line));
        }
    }
    if (!mReport.aqueousIsopleths.empty())
        out += QStringLiteral("\nAqueous isopleths\n");
    for (const PhaseDiagramReport::AqueousIsopleth& isopleth : mReport.aqueousIsopleths) {
        out += QStringLiteral("  %1 : %2\n").arg(isopleth.name, molalitiesText(isopleth));
        for (const PhaseDiagramReport::Crossing& crossing : isopleth.crossings)
            out += QStringLiteral("    %1\n").arg(crossingText(crossing));
    }
    out += QStringLiteral("\n%1\n").arg(kProvenanceHeading);
    for (const QString& line : provenanceLines())
        out += QStringLiteral("  - %1\n").arg(line);
    return out;
}

QString PhaseDiagramExports::htmlReport(const QString& date, const QString& figure, std::optional<int> figureWidth) const
{
    const auto cell = [](const QString& text) { return QStringLiteral("<td>%1</td>").arg(escapeHTML(text)); };
    QString out;
    const QString title = QStringLiteral("Phase diagrams of document %1").arg(escapeHTML(mReport.documentName));
    out += "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>\n";
    out += "<h1>" + title + "</h1>\n<table border=1 cellspacing=0 cellpadding=4>";
    out += "<tr><td>Document</td><td>Quorvel (" + escapeHTML(ApplicationVersion) +
           ") report on phase diagrams and trapping pressures</td></tr>";
    out += "<tr><td>Produced at:</td><td>" + escapeHTML(date) + "</td></tr></table>\n";
    out += QStringLiteral("<p><img src=\"%1\"%2 alt=\"The phase diagrams\" /></p>\n")
               .arg(QString::fromLatin1(QUrl::toPercentEncoding(figure, "/")),
                    figureWidth ? QStringLiteral(" width=\"%1\"").arg(*figureWidth) : QString());
    for (const PhaseDiagramReport::Fluid& fluid : mReport.fluids) {
        out += "<h2>Fluid " + escapeHTML(fluid.name) + "</h2>\n<table border=1 cellspacing=0 cellpadding=3>\n";
        for (const auto& [rowTitle, value] : fluidRows(fluid))
            out += "<tr>" + cell(rowTitle) + cell(value) + "</tr>\n";
        out += "</table>\n";
        if (fluid.isochores.empty())
            continue;
        out += "<h3>Isochores</h3>\n<table border=1 cellspacing=0 cellpadding=3>\n<tr><th>Inclusion</th><th>Th "
               "(&deg;C)</th><th>Homog.</th><th>Ph (bar)</th><th>Trapping lines</th></tr>\n";
        for (const PhaseDiagramReport::Isochore& isochore : fluid.isochores) {
            QStringList lines;
            for (const PhaseDiagramReport::TrappingLine& line : isochore.trappingLines)
                lines << trappingText(line);
            out += "<tr>" + cell(isochore.inclusion) + cell(number2(isochore.Th)) + cell(homogText(isochore.homog)) +
                   cell(number2(isochore.Ph)) + cell(lines.isEmpty() ? QStringLiteral("none") : lines.join("; ")) + "</tr>\n";
        }
        out += "</table>\n";
    }
    if (!mReport.aqueousIsopleths.empty()) {
        out += "<h2>Aqueous isopleths</h2>\n<table border=1 cellspacing=0 cellpadding=3>\n<tr><th>Isopleth</th>"
               "<th>Molalities</th><th>Trapping points</th></tr>\n";
        for (const PhaseDiagramReport::AqueousIsopleth& isopleth : mReport.aqueousIsopleths) {
            QStringList crossings;
            for (const PhaseDiagramReport::Crossing& crossing : isopleth.crossings)
                crossings << escapeHTML(crossingText(crossing));
            out += "<tr>" + cell(isopleth.name) + cell(molalitiesText(isopleth)) + "<td>" +
                   (crossings.isEmpty() ? QStringLiteral("no isochore") : crossings.join("<br>")) + "</td></tr>\n";
        }
        out += "</table>\n";
    }
    out += "<h2 id=\"provenance\">" + kProvenanceHeading + "</h2>\n<ul>\n";
    for (const QString& line : provenanceLines())
        out += "<li>" + escapeHTML(line) + "</li>\n";
    out += "</ul>\n</body></html>";
    return out;
}

QString PhaseDiagramExports::latexReport(const QString& date, const QString& figure) const
{
    const auto words = [](const QString& text) { return breakableLaTeX(text, kLongestUnbrokenWord); };
    QString out;
    out += "\\documentclass[oneside,11pt,a4paper]{article}\n";
    out += "\\usepackage{graphicx}\n\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n";
    out += "\\usepackage{textcomp}\n\\usepackage{array}\n\\usepackage{longtable}\n";
    out += "\\IfFileExists{lmodern.sty}{\\usepackage{lmodern}}{}\n";
    out += "\\newcommand{\\wb}{\\penalty500\\relax}\n";
    out += "\\newcolumntype{L}[1]{>{\\raggedright\\arraybackslash}p{#1\\linewidth}}\n";
    out += "\\setlength{\\tabcolsep}{3pt}\n";
    out += "\\begin{document}\n";
    out += latexTitleBlock("Phase diagrams of document " + words(mReport.documentName),
                           QStringLiteral("Quorvel (%1) report on phase diagrams and trapping pressures").arg(ApplicationVersion), date);
    out += "\\raggedright\n";
    out += "\\begin{center}\\includegraphics[width=0.9\\linewidth]{" + figure + "}\\end{center}\n";
    for (const PhaseDiagramReport::Fluid& fluid : mReport.fluids) {
        out += "\\section{Fluid " + words(fluid.name) + "}\n\\begin{longtable}{L{0.27}L{0.68}}\n";
        for (const auto& [rowTitle, value] : fluidRows(fluid))
            out += words(rowTitle) + " & " + words(value) + " \\\\\n";
        out += "\\end{longtable}\n";
        if (fluid.isochores.empty())
            continue;
        out += "\\subsection{Isochores}\n\\begin{longtable}{L{0.3}L{0.12}L{0.12}L{0.12}L{0.28}}\n\\hline\n";
        out += "Inclusion & Th (\\textdegree{}C) & Homog. & Ph (bar) & Trapping lines \\\\\n\\hline\n\\endhead\n";
        for (const PhaseDiagramReport::Isochore& isochore : fluid.isochores) {
            QStringList lines;
            for (const PhaseDiagramReport::TrappingLine& line : isochore.trappingLines)
                lines << words(trappingText(line));
            out += words(isochore.inclusion) + " & " + number2(isochore.Th) + " & " + homogText(isochore.homog) + " & " +
                   number2(isochore.Ph) + " & " + (lines.isEmpty() ? QStringLiteral("none") : lines.join("; ")) + " \\\\\n";
        }
        out += "\\hline\n\\end{longtable}\n";
    }
    if (!mReport.aqueousIsopleths.empty()) {
        out += "\\section{Aqueous isopleths}\n\\begin{longtable}{L{0.3}L{0.25}L{0.4}}\n\\hline\n";
        out += "Isopleth & Molalities & Trapping points \\\\\n\\hline\n\\endhead\n";
        for (const PhaseDiagramReport::AqueousIsopleth& isopleth : mReport.aqueousIsopleths) {
            QStringList crossings;
            for (const PhaseDiagramReport::Crossing& crossing : isopleth.crossings)
                crossings << words(crossingText(crossing));
            out += words(isopleth.name) + " & " + words(molalitiesText(isopleth)) + " & " +
                   (crossings.isEmpty() ? QStringLiteral("no isochore") : crossings.join("\\newline ")) + " \\\\\n";
        }
        out += "\\hline\n\\end{longtable}\n";
    }
    out += "\\section{" + kProvenanceHeading + "}\n\\begin{itemize}\n";
    for (const QString& line : provenanceLines())
        out += "\\item " + words(line) + "\n";
    out += "\\end{itemize}\n\\end{document}\n";
    return out;
}

bool PhaseDiagramExports::writeFigure(const QString& path, const QString& extension) const
{
    CPlotView* view = mDocument.plotView();
    if (!view)
        return false;
    // The figure is a file, like the tables beside it: its axes keep '.'.
    const bool pointMark = view->drawing().pointDecimalMark();
    view->drawing().setPointDecimalMark(true);
    QByteArray figure;
    if (extension == QLatin1String("pdf")) {
        figure = view->pdfData();
    } else {
        const double scale = double(kFigureWidth) / std::max(1, view->width());
        QImage image(kFigureWidth, int(view->height() * scale), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        view->drawForOutput(painter);
        painter.end();
        QBuffer buffer(&figure);
        image.save(&buffer, "PNG");
    }
    view->drawing().setPointDecimalMark(pointMark);
    return writeReportFile(path, figure);
}

QString PhaseDiagramExports::proposedName(const QString& extension) const
{
    const QString base = mDocumentFolder.isEmpty() ? mReport.documentName
                                                   : mDocumentFolder + QLatin1Char('/') + mReport.documentName;
    return withoutExtension(base) + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
}

void PhaseDiagramExports::exportToASCII()
{
    const QString extension = QStringLiteral("txt");
    const QString chosen =
        FileChooser::current().chooseFileToSave(QObject::tr("Export as Text"), proposedName(extension), {extension});
    if (chosen.isEmpty())
        return;
    writeReportFile(pathWithExtension(chosen, extension), asciiReport(reportDateText()).toUtf8());
}

void PhaseDiagramExports::exportToLaTeX()
{
    const QString folder = FileChooser::current().chooseFileToSave(QObject::tr("Export as LaTeX"), proposedName());
    if (folder.isEmpty())
        return;
    const QString reportPath = latexReportPath(folder);
    if (!reportNameFits(folder) || !reportNameFits(reportPath) || !prepareReportFolder(folder))
        return;
    const QString figure = kFigureName + QStringLiteral(".pdf");
    if (!writeFigure(folder + QLatin1Char('/') + figure, QStringLiteral("pdf")))
        return;
    int unmapped = 0;
    const QByteArray report = withinMacRoman(latexReport(reportDateText(), figure), &unmapped).toUtf8();
    writeAndOpenLaTeXReport(reportPath, report, unmapped);
}

void PhaseDiagramExports::exportToHTML()
{
    const QString extension = QStringLiteral("html");
    QString page =
        FileChooser::current().chooseFileToSave(QObject::tr("Export as HTML"), proposedName(extension), {extension});
    if (page.isEmpty())
        return;
    page = pathWithExtension(page, extension);
    const QString figures = withoutExtension(page);
    const QString figure = QFileInfo(figures).fileName() + QLatin1Char('/') + kFigureName + QStringLiteral(".png");
    if (!reportNameFits(page) || !prepareReportFolder(figures)
        || !writeFigure(figures + QLatin1Char('/') + kFigureName + QStringLiteral(".png"), QStringLiteral("png")))
        return;
    if (!writeReportFile(page, htmlReport(reportDateText(), figure).toUtf8()))
        return;
    openReport(page);
}

void PhaseDiagramExports::printReport(QPainter& painter, const QString& figuresFolder) const
{
    auto* pages = dynamic_cast<QPagedPaintDevice*>(painter.device());
    if (!pages || !prepareReportFolder(figuresFolder))
        return;
    const QString figure = QFileInfo(figuresFolder).fileName() + QLatin1Char('/') + kFigureName + QStringLiteral(".png");
    if (!writeFigure(figuresFolder + QLatin1Char('/') + kFigureName + QStringLiteral(".png"), QStringLiteral("png")))
        return;
    // The figure as wide as the paper less a margin, in the CSS pixels (1/96 inch) the layout takes.
    constexpr double kCssPixelsPerInch = 96, kFigureShareOfPage = 0.9;
    const int figureWidth = int(pages->width() / double(std::max(1, pages->logicalDpiX())) * kCssPixelsPerInch
                                * kFigureShareOfPage);
    printHtmlReport(painter, *pages, htmlReport(reportDateText(), figure, figureWidth), figuresFolder);
}

}  // namespace quorvel
