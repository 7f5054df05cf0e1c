#pragma once
// Puts the process under a locale whose decimal mark is a comma (the C library's and Qt's
// default locale alike) for the life of the object, and brings the earlier ones back after.
// A test that needs it skips, saying why, where the machine has no such locale
// (scripts/install-deps generates de_DE.UTF-8).

#include <QLocale>
#include <QString>

#include <clocale>
#include <string>

namespace quorvel {

class CommaLocale {
public:
    static constexpr const char* kName = "de_DE.UTF-8";

    CommaLocale() : mPrevious(std::setlocale(LC_ALL, nullptr)), mPreviousQt(QLocale())
    {
        if (!std::setlocale(LC_ALL, kName))
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        mActive = true;
    }
    ~CommaLocale()
    {
        if (!mActive)
            return;
        std::setlocale(LC_ALL, mPrevious.c_str());
        QLocale::setDefault(mPreviousQt);
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    [[nodiscard]] bool active() const { return mActive; }
    [[nodiscard]] QString why() const
    {
        return QStringLiteral("no locale %1 on this machine (scripts/install-deps makes it)").arg(kName);
    }

private:
    std::string mPrevious;
    QLocale mPreviousQt;
    bool mActive = false;
};

}  // namespace quorvel
