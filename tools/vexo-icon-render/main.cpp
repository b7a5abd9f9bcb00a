// Renders the program's icon, its own product logo, to PNG files for the desktop's
// icon theme: vexo-icon-render OUTPUT_FOLDER SIZE... writes OUTPUT_FOLDER/SIZE.png
// for each size. Runs at build time, headless.

#include "ui/widgets/Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: vexo-icon-render OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    const QDir folder(arguments.at(1));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }
    for (const QString &text : arguments.mid(2)) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size < 8 || size > 1024) {
            std::fprintf(stderr, "not an icon size: %s\n", qPrintable(text));
            return 2;
        }
        const QString file = folder.filePath(QStringLiteral("%1.png").arg(size));
        if (!Pictures::productLogo(QSize(size, size)).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
