// Writes the application's icon as PNG images for the icon theme:
// <folder>/<size>x<size>/apps/quorvel.png for each size given.
#include "platform/ApplicationIcon.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER SIZE...\n", argv[0]);
        return EXIT_FAILURE;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        if (size <= 0 || !QDir().mkpath(apps) || !quorvel::applicationIconImage(size).save(apps + "/quorvel.png")) {
            std::fprintf(stderr, "cannot write the %s-pixel icon into %s\n", argv[i], argv[1]);
            return EXIT_FAILURE;
        }
    }
    return EXIT_SUCCESS;
}
