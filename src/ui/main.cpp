#include "ui/FormMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexo Logging"));
    QApplication::setApplicationVersion(QStringLiteral(VEXO_VERSION_STRING));

    // The main window comes first: it owns the settings, the database and the log
    // that every other window works on.
    TfrmMain frmMain;
    frmMain.show();
    return app.exec();
}
