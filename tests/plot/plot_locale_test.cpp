// Under a locale whose decimal mark is a comma, the plot shows its numbers with that mark
// (tick labels, the status line, whose numbers a "; " keeps apart), while the curve data
// it exports keep '.' and read back as the numbers drawn.
#include "support/InteractivePlot.h"
#include "support/PaintRecorder.h"
#include "support/comma_locale.h"

#include "plot/CGraphCurve.h"
#include "plot/CGraphPoint.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>

using namespace quorvel;
using quorvel::test::InteractivePlot;
using quorvel::test::PaintRecorder;

namespace {

QStringList drawnTexts(quorvel::test::ProbeView& view)
{
    PaintRecorder device(view.width(), view.height());
    QPainter painter(&device);
    view.drawView(painter);
    painter.end();
    QStringList texts;
    for (const auto& t : device.texts)
        texts << t.text;
    return texts;
}

}  // namespace

TEST(PlotLocale, TickLabelsShowTheLocalesMarkAndNoNegativeZero)
{
    const CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << comma.why().toStdString();
    quorvel::test::ProbeView view(QRect(0, 0, 640, 480));
    view.setLabels(QStringLiteral("Alpha"), QStringLiteral("Beta"));
    view.setDefaultXYRange(-1, 1, -0.5f, 0.5f);
    view.setTicksNumber(5, 5);
    view.setTicksDigits(1, 2);
    const QStringList texts = drawnTexts(view);
    for (const char* label : {"-1,0", "0,0", "1,0", "-0,40", "0,00", "0,40"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(label))) << label << " among " << texts.join(u' ').toStdString();
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(QLatin1Char('.'))) << text.toStdString();
        EXPECT_FALSE(text.startsWith(QLatin1String("-0,0")) && text.count(QLatin1Char('0')) == text.size() - 2)
            << text.toStdString();
    }
}

TEST(PlotLocale, StatusLineSeparatesItsNumbersWithASemicolon)
{
    const CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << comma.why().toStdString();
    InteractivePlot plot;
    auto point = CGraphPoint::newGraphPoint(7.5f, 12.5f);
    plot.view->mouse().adjustSelectionPoint(*point);
    plot.view->mouse().updateStatusMessage();
    EXPECT_EQ(plot.status(), QStringLiteral("T = 7,5; P = 12,5"));
}

TEST(PlotLocale, ExportedCurveDataReadBackAsTheNumbersDrawn)
{
    const CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << comma.why().toStdString();
    const std::vector<std::pair<double, double>> points = {{123.5, 12.25}, {-0.001, 3.5e12}, {1e-3, -42}};
    CGraphCurve curve;
    for (const auto& [x, y] : points)
        curve.addPoint(static_cast<float>(x), static_cast<float>(y), false);
    const QList<QByteArray> lines = curve.exportText().split('\n');
    ASSERT_GE(lines.size(), static_cast<qsizetype>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QList<QByteArray> fields = lines[static_cast<qsizetype>(i)].trimmed().split('\t');
        ASSERT_EQ(fields.size(), 2) << lines[static_cast<qsizetype>(i)].toStdString();
        const double expected[] = {static_cast<float>(points[i].first), static_cast<float>(points[i].second)};
        for (int k = 0; k < 2; ++k) {
            const QByteArray field = fields[k].trimmed();
            double read = 0;
            const auto result = std::from_chars(field.constData(), field.constData() + field.size(), read);
            EXPECT_EQ(result.ptr, field.constData() + field.size()) << field.toStdString();
            EXPECT_NEAR(read, expected[k], std::abs(expected[k]) * 1e-6) << field.toStdString();
        }
    }
}
