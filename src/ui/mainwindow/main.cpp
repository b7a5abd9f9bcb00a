#include "ui/mainwindow/FormMain.h"
#include "ui/mainwindow/FormSplash.h"

#include <QApplication>
#include <QByteArrayView>
#include <QCommandLineParser>

namespace {

// The window takes no options; asked for help or its version on a console, the
// program answers there and exits, without needing a display for it.
bool asksHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument == "-h" || argument == "--help" || argument == "--help-all" || argument == "-v"
            || argument == "--version")
            return true;
    }
    return false;
}

// Prints the help or the version, or what is wrong with the command line, and exits.
void answerOnTheConsole(int argc, char *argv[])
{
    QCoreApplication console(argc, argv);
    // On the console the program goes by its command's name.
    QCoreApplication::setApplicationName(QStringLiteral("vexo-logging"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXO_VERSION_STRING));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Logs the measurements of a hardware loudness meter, connected through a serial\n"
                       "port or over Telnet, into SQLite session databases, and browses, charts and\n"
                       "exports the stored sessions as CSV files and PDF reports. Started without\n"
                       "options, it opens its main window."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(console);
}

} // namespace

int main(int argc, char *argv[])
{
    if (asksHelpOrVersion(argc, argv))
        answerOnTheConsole(argc, argv);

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
