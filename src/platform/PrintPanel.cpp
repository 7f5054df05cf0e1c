/*
 * Runs a print panel that can be replaced: current() answers the panel given to setCurrent, else a
 * shared DialogPrintPanel built on QPrintDialog. printWithPanel runs the panel on a new QPrinter,
 * then paints through the caller's draw function. The helpers below scale a painter so that
 * content fits one page.
 */
#include "platform/PrintPanel.h"

#include "platform/AlertService.h"
#include "platform/DialogWindows.h"

#include <QObject>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace quorvel {

namespace {
PrintPanel* installed = nullptr;
}  // namespace

PrintPanel& PrintPanel::current()
{
    static DialogPrintPanel dialog;
    // After setCurrent(nullptr), the dialog panel answers again.
    return installed ? *installed : dialog;
}

void PrintPanel::setCurrent(PrintPanel* panel)
{
    installed = panel;
}

bool DialogPrintPanel::runModal(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, windowForDialog(parent));
    keepWithWindow(&dialog, dialog.parentWidget());
    return dialog.exec() == QDialog::Accepted;
}

bool printWithPanel(const QString& documentName, QWidget* parent, const std::function<void(QPainter&)>& draw)
{
    QPrinter printer;
    printer.setDocName(documentName);
    if (!PrintPanel::current().runModal(printer, parent))
        return false;
    QPainter painter;
    // Cancelling the panel returns false quietly; only a printer that refuses to start painting
    // shows an alert.
    if (!painter.begin(&printer)) {
        showTitledAlert(QObject::tr("Alert"),
                        QObject::tr("The document \u201c%1\u201d could not be printed.").arg(documentName));
        return false;
    }
    draw(painter);
    return painter.end();
}

void scalePainterToPage(QPainter& painter, const QSize& size)
{
    // An empty size would divide by zero below.
    if (size.isEmpty())
        return;
    const QRect page = painter.viewport();
    // The smaller ratio keeps the aspect and fits both sides: a 600x800 page and a 1200x400 widget
    // give min(0.5, 2.0) = 0.5.
    const double scale = std::min(double(page.width()) / size.width(), double(page.height()) / size.height());
    painter.scale(scale, scale);
}

void drawWidgetOnOnePage(QPainter& painter, QWidget& widget)
{
    // Save and restore keep the scale from carrying over to later drawing.
    painter.save();
    scalePainterToPage(painter, widget.size());
    widget.render(&painter);
    painter.restore();
}

}  // namespace quorvel
