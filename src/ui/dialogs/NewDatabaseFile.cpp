#include "ui/dialogs/NewDatabaseFile.h"

#include "access/CurrentStore.h"
#include "store/dbSQLite.h"
#include "text/CatalogueRows.h"
#include "text/ExceptionText.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/platform/DialogSeam.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

using namespace DialogSeam;

namespace {

// Asked before a new database replaces a file of the same name. The replacement
// happens only once the new database exists, so a refusal or a failure leaves the
// operator's file as it was.
QString replaceQuestion(const QString &sFileName)
{
    return QCoreApplication::translate("TfrmDBSelect",
                                       "The file \"%1\" already exists.\r\rDo you want to replace it with a new, empty "
                                       "database? Everything it holds will be lost.")
        .arg(sFileName);
}

bool replaceDatabase(CurrentStore &current, const QString &sFileName, QString &sError)
{
    // The new database is made beside the old file and moved over it in one step,
    // so the old file is gone only once its replacement exists.
    QString sTemporary;
    for (int i = 0; sTemporary.isEmpty() || QFileInfo::exists(sTemporary); ++i)
        sTemporary = sFileName + QStringLiteral(".new%1").arg(i);
    {
        TdbSQLite file;
        if (file.CreateSQLiteDB(sTemporary) != TCreateDBResult::Created) {
            sError = file.lastError();
            return false;
        }
    }
    // Nothing may keep the old file open while it is replaced.
    if (current.location() == StoreLocation::file(sFileName))
        current.store().close();
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(sTemporary.toStdU16String()),
                            std::filesystem::path(sFileName.toStdU16String()), error);
    if (error) {
        sError = QString::fromStdString(error.message());
        QFile::remove(sTemporary);
        return false;
    }
    return true;
}

} // namespace

namespace NewDatabaseFile {

bool create(QWidget &parent, CurrentStore &current, const QString &sFileName, int iLNG,
            const std::function<void(const QString &)> &logError)
{
    bool bCreated = false;
    QString sError;
    TdbSQLite file;
    switch (file.CreateSQLiteDB(sFileName)) {
    case TCreateDBResult::Created:
        bCreated = true;
        break;
    case TCreateDBResult::FileExists:
        if (ShowMessageDialog(&parent, replaceQuestion(sFileName), TMsgDlgType::Confirmation, mbYes | mbNo, iLNG)
            != mbYes)
            return false;
        bCreated = replaceDatabase(current, sFileName, sError);
        break;
    case TCreateDBResult::Failed:
        sError = file.lastError();
        break;
    }
    if (bCreated)
        return true;
    // The database's own words tell the operator (and whoever reads the log) why.
    if (!sError.isEmpty()) {
        logError(QStringLiteral("Could not create the database ") + sFileName + QStringLiteral(": ") + sError);
        ShowMessageDialog(&parent, ExceptionText::Text(sError, iLNG), TMsgDlgType::Error, mbOK, iLNG);
    }
    ShowMessageDialog(&parent, Catalogue::Format(Catalogue::CouldNotCreateDatabase, iLNG, {sFileName}),
                      TMsgDlgType::Error, mbOK, iLNG);
    return false;
}

} // namespace NewDatabaseFile
