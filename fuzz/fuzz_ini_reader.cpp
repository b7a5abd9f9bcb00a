// Reads arbitrary bytes as the settings file: the reader must never crash or read out
// of bounds, whatever a damaged or hand-edited file holds.

#include "settings/SettingsFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("VexoLogging.INI"));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    TSettings settings;
    qsizetype logged = 0;
    settings.ReadIni(path, 1, [&logged](const QString &line) { logged += line.size(); });
    return 0;
}
