#pragma once
// Numbers as the screen shows them. Fields, tables, the status line and the log write their
// numbers with the decimal mark of the user's locale (QLocale); a test writes what it expects
// with '.' (a literal, QString::asprintf) and compares it as shown, whatever locale it runs in.

#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <limits>

namespace quorvel {

// The text with each '.' between two digits written as the locale's decimal mark.
inline QString onScreen(const QString& pointText)
{
    static const QRegularExpression decimalPoint(QStringLiteral("(?<=\\d)\\.(?=\\d)"));
    QString text = pointText;
    return text.replace(decimalPoint, QLocale().decimalPoint());
}
inline QString onScreen(const char* pointText) { return onScreen(QString::fromUtf8(pointText)); }
inline QStringList onScreen(const QStringList& pointTexts)
{
    QStringList shown;
    for (const QString& text : pointTexts)
        shown.append(onScreen(text));
    return shown;
}

// An alert as shown: its numbers with the locale's decimal mark, but the text the user typed,
// which it quotes (\u201ctyped\u201d), as it was typed.
inline QString onScreenQuoting(const QString& pointText, const QString& typed)
{
    const QString quoted = QChar(0x201c) + typed + QChar(0x201d);
    QStringList parts = pointText.split(quoted);
    for (QString& part : parts)
        part = onScreen(part);
    return parts.join(quoted);
}

// The number a text on screen shows, with the locale's decimal mark or, as typed, with '.';
// NaN when it is none.
inline double screenNumber(const QString& text)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);  // "0.6" is no 6 under a comma locale
    bool ok = false;
    double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace quorvel
