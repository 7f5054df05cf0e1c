#pragma once
// A sentence written with '.' as its decimal mark, as the reader's locale writes it: what an
// alert or a note shows on screen.

#include <QLocale>
#include <QRegularExpression>
#include <QString>

namespace quorvel::test {

inline QString inReadersLocale(QString sentence)
{
    static const QRegularExpression decimalMark(QStringLiteral("(\\d)\\.(\\d)"));
    return sentence.replace(decimalMark, QStringLiteral("\\1") + QLocale().decimalPoint() + QStringLiteral("\\2"));
}

}  // namespace quorvel::test
