#pragma once
// The report of a phase-diagram document, the trapping pressures handed on: each fluid with
// its equation of state, the source of its interaction coefficients and its C7+; each
// envelope's critical point, cricondenbar and cricondentherm; each isochore's inclusion, Th,
// homogenisation and Ph; each trapping line's temperature and pressure; each aqueous
// isopleth's molalities and where it meets the isochores; the program's version and the date.
// As plain text, a LaTeX folder and an HTML page, each with the plot as a figure, and laid out
// for printing with the plot. Every number is written with '.'; every file atomically.

#include "app/CPhaseDiagDocument.h"

#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace quorvel {

// What the report says, gathered once from the document (degrees Celsius and bar).
struct PhaseDiagramReport
{
    struct TrappingLine
    {
        double celsius = 0;
        double bar = 0;
    };
    struct Isochore
    {
        QString inclusion;  // its name, or its Th and homogenisation when it was calculated without one
        double Th = 0;
        Homogenisation homog = Homogenisation::toLiquid;
        double Ph = 0;
        std::vector<TrappingLine> trappingLines;
    };
    struct Fluid
    {
        QString name;
        QString model;              // the compositional model
        QString equationOfState;
        QString interactions;       // where the kij come from
        QString typedInteractions;  // the pairs typed in place of the correlation's, empty when none
        QString c7plus;             // the heavy part as the fluid holds it
        std::optional<DiagramPoint> criticalPoint, cricondenbar, cricondentherm;
        std::optional<QString> note;  // what the envelope shows that holds no liquid (a pure species below its triple point)
        std::vector<Isochore> isochores;
    };
    struct Crossing
    {
        QString isochore;  // the isochore's full name
        std::optional<DiagramPoint> at;
        QString why;  // why they do not meet
    };
    struct AqueousIsopleth
    {
        QString name;
        double methane = 0;
        double nacl = 0;
        std::vector<Crossing> crossings;
    };

    QString documentName;
    std::vector<Fluid> fluids;
    std::vector<AqueousIsopleth> aqueousIsopleths;
};

[[nodiscard]] PhaseDiagramReport phaseDiagramReportOf(const CPhaseDiagDocument& document);

class PhaseDiagramExports
{
public:
    explicit PhaseDiagramExports(const CPhaseDiagDocument& document);

    void exportToASCII();
    void exportToLaTeX();
    void exportToHTML();

    // The contents, for a date text; the figure is named by its path relative to the report. The
    // HTML figure may be given a width (in CSS pixels) to fit a page; otherwise its own.
    QString asciiReport(const QString& date) const;
    QString latexReport(const QString& date, const QString& figure) const;
    QString htmlReport(const QString& date, const QString& figure, std::optional<int> figureWidth = std::nullopt) const;

    // The report laid out on the painter's pages with the plot, its figure written into the folder.
    void printReport(QPainter& painter, const QString& figuresFolder) const;

    const PhaseDiagramReport& contents() const { return mReport; }

private:
    // Writes the plot into the file as "pdf" or "png"; false (reported) when it cannot.
    bool writeFigure(const QString& path, const QString& extension) const;
    QString proposedName(const QString& extension = QString()) const;

    const CPhaseDiagDocument& mDocument;
    PhaseDiagramReport mReport;
    QString mDocumentFolder;  // empty for an untitled document
};

}  // namespace quorvel
