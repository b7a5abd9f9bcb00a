/*
 * Builds the menu bar and the popups from two helpers that give each menu and item its object name
 * and an empty text. The texts are filled in only by retranslate, so the constructor must run
 * before it.
 */
#include "ui/mainwindow/MainMenu.h"

#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/widgets/StyledMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// The menu is only created and parented here; the caller decides whether it goes into the bar.
QMenu *menu(QWidget *parent, const char *name)
{
    auto *m = new StyledMenu(parent);
    m->setObjectName(QLatin1String(name));
    return m;
}

QAction *item(QMenu *m, const char *name, const QKeySequence &shortcut = {})
{
    // The text stays empty until retranslate writes it.
    QAction *action = m->addAction(QString());
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    // The shortcuts work wherever the focus is in the main window.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

} // namespace

QString TMainMenu::Title(const QString &sText)
{
    QString title = sText;
    // Doubling each ampersand keeps it literal, and the leading one makes the first letter the
    // mnemonic. For example, "Tools & More" becomes "&Tools && More", which Alt+T opens.
    title.replace(u'&', QStringLiteral("&&"));
    return QLatin1Char('&') + title;
}

TMainMenu::TMainMenu(QMainWindow &window)
{
    QMenuBar *bar = window.menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));

    mnuFiles = menu(bar, "mnuFiles");
    mnuInstrumentSelect = item(mnuFiles, "mnuInstrumentSelect", QKeySequence(Qt::ALT | Qt::Key_I));
    mnuDBSelect = item(mnuFiles, "mnuDBSelect", QKeySequence(Qt::ALT | Qt::Key_D));
    mnuFiles->addSeparator();
    mnuExit = item(mnuFiles, "mnuExit");
    // This replaces the single shortcut item() set, so Exit answers to both keys.
    mnuExit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::ALT | Qt::Key_F4)});
    bar->addMenu(mnuFiles);

    mnuTools = menu(bar, "mnuTools");
    mnuOptions = item(mnuTools, "mnuOptions");
    mnuTools->addSeparator();
    mnuTCControl = item(mnuTools, "mnuTCControl", QKeySequence(Qt::CTRL | Qt::Key_T));
    bar->addMenu(mnuTools);

    mnuHelp = menu(bar, "mnuHelp");
    mnuLicense = item(mnuHelp, "mnuLicense");
    // This text holds only until retranslate replaces it with the translated one.
    mnuLicense->setText(QStringLiteral("Licenses..."));
    mnuShowLog = item(mnuHelp, "mnuShowLog");
    mnuHelp->addSeparator();
    mnuAbout = item(mnuHelp, "mnuAbout", QKeySequence(Qt::Key_F1));
    bar->addMenu(mnuHelp);

    // The popups are parented to the window and are not added to the bar.
    popTab = menu(&window, "popTab");
    popTabClose = item(popTab, "popTabClose", QKeySequence(Qt::CTRL | Qt::Key_W));
    // The popup is seldom open: the window carries the shortcut.
    window.addAction(popTabClose);
    popExportChart = menu(&window, "popExportChart");
    popExportToPDF = item(popExportChart, "popExportToPDF");
    popExportToPDFFullPage = item(popExportChart, "popExportToPDFFullPage");
    popCopyChartClipBrd = item(popExportChart, "popCopyChartClipBrd");
}

void TMainMenu::retranslate(int iLNG)
{
    const auto text = [iLNG](int entry) { return Catalogue::Text(entry, iLNG); };
    mnuFiles->setTitle(Title(text(Catalogue::FileMenu)));
    mnuInstrumentSelect->setText(text(Catalogue::ManageInstruments));
    mnuDBSelect->setText(text(Catalogue::ManageDatabases));
    mnuExit->setText(text(Catalogue::Exit));
    mnuTools->setTitle(Title(text(Catalogue::ToolsMenu)));
    mnuOptions->setText(text(Catalogue::Options));
    mnuTCControl->setText(text(Catalogue::TimecodeControl));
    mnuHelp->setTitle(Title(text(Catalogue::HelpMenu)));
    mnuAbout->setText(text(Catalogue::About));
    // These keep the main window's translation context, where their Danish is.
    mnuLicense->setText(QCoreApplication::translate("TfrmMain", "Licenses..."));
    mnuShowLog->setText(QCoreApplication::translate("TfrmMain", "Show &Log..."));
    popExportToPDF->setText(text(Catalogue::ExportToPdf));
    popExportToPDFFullPage->setText(text(Catalogue::ExportToPdfFullPage));
    popCopyChartClipBrd->setText(text(Catalogue::CopyChartToClipboard));
    popTabClose->setText(text(Catalogue::CloseTab));
}
