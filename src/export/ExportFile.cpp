#include "export/ExportFile.h"

ExportFile::ExportFile(const QString &sFileName)
    : m_file(sFileName)
{
}

bool ExportFile::open()
{
    // The exports write large pieces: a buffer would only hold back the reason of a
    // failed write until the file is committed.
    return m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool ExportFile::write(QByteArrayView data)
{
    // A write the system takes only in part (the disk fills up) is tried again with
    // the rest, which fails with the reason.
    while (!data.isEmpty()) {
        const qint64 written = m_file.write(data.data(), data.size());
        if (written <= 0)
            return false;
        data = data.sliced(written);
    }
    return true;
}

bool ExportFile::commit()
{
    return m_file.commit();
}
