#pragma once

// The file an export writes: made beside the target under a name of its own, and put
// in the target's place by commit() once it is complete. An export that fails before
// (or an object destroyed without commit()) removes it, so the target is left as it
// was, or absent, and never holds a part of a new file. Every write goes to the
// system whole and at once, so a failure is reported with the system's reason.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

class ExportFile
{
public:
    explicit ExportFile(const QString &sFileName);

    // Creates the file beside the target. False when it cannot be created.
    bool open();
    // False when not all of it could be written; nothing more is written then.
    bool write(QByteArrayView data);
    // Puts the complete file in the target's place. False when that failed.
    bool commit();
    // Why open(), write() or commit() failed.
    QString errorString() const { return m_file.errorString(); }

private:
    QSaveFile m_file;
};
