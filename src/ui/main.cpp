#include "ui/FormMain.h"
#include "ui/FormSplash.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexo Logging"));
    QApplication::setApplicationVersion(QStringLiteral(VEXO_VERSION_STRING));

    // The main window comes first: it owns the settings, the database, the log and
    // every dialog, each made once with it.
    TfrmMain frmMain;
    TfrmSplash frmSplash;
    frmSplash.ShowSplash();
    frmMain.show();
    return app.exec();
}
