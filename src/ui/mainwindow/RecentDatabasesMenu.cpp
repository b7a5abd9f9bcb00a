/*
 * Keeps the File menu's recent-databases submenu and reports a picked file through databaseChosen.
 * The submenu is rebuilt each time the File menu is about to show, from the settings and the files
 * used in this run. The settings and the manage action are held by reference, so both must outlive
 * this object.
 */
#include "ui/mainwindow/RecentDatabasesMenu.h"

#include "settings/SettingsFile.h"
#include "ui/widgets/StyledMenu.h"

#include <QAction>
#include <QDir>
#include <QMenu>

RecentDatabasesMenu::RecentDatabasesMenu(QMenu &fileMenu, QAction *before, const QAction &manage,
                                         const TSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_manage(manage)
    , m_menu(new StyledMenu(&fileMenu))
{
    m_menu->setObjectName(QStringLiteral("mnuRecentDB"));
    fileMenu.insertMenu(before, m_menu);
    retranslate();
    // Rebuilding on the parent menu's aboutToShow keeps the entries, ticks and enabled state
    // current each time the File menu opens.
    connect(&fileMenu, &QMenu::aboutToShow, this, &RecentDatabasesMenu::rebuild);
}

void RecentDatabasesMenu::retranslate()
{
    m_menu->setTitle(tr("Recent databases"));
}

void RecentDatabasesMenu::noteUsed(const QString &sFile)
{
    if (sFile.isEmpty())
        return;
    // Removing before prepending keeps each file once, so using a file again moves it to the
    // front: using A, then B, then A gives A, B.
    m_slUsed.removeAll(sFile);
    m_slUsed.prepend(sFile);
}

QStringList RecentDatabasesMenu::entries() const
{
    QStringList files;
    const auto add = [&](const QString &sFile) {
        // Only files still in slLocalDB are listed, each once, so a file used earlier and since
        // removed from the list drops out.
        if (m_settings.slLocalDB.contains(sFile) && !files.contains(sFile))
            files << sFile;
    };
    for (const QString &sFile : m_slUsed)
        add(sFile);
    add(m_settings.sDatabaseFileName);
    for (const QString &sFile : m_settings.slLocalDB)
        add(sFile);
    // The list is cut to kMaxEntries, which keeps the &1 to &9 keyboard labels unique.
    return files.mid(0, kMaxEntries);
}

QString RecentDatabasesMenu::fileInUse() const
{
    // While the server is in use the last file is only a recent one: not ticked, and
    // chosen like any other.
    return m_settings.bDatabaseServerInUse ? QString() : m_settings.sDatabaseFileName;
}

void RecentDatabasesMenu::rebuild()
{
    m_menu->clear();
    const QStringList files = entries();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &sFile = files.at(i);
        // "&1" to "&9" reach the entries from the keyboard; an "&" of the name is shown.
        QString sShown = QDir::toNativeSeparators(sFile);
        // Doubling '&' makes it show as itself rather than mark a mnemonic.
        sShown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *entry = m_menu->addAction(QStringLiteral("&%1  %2").arg(i + 1).arg(sShown));
        entry->setCheckable(true);
        entry->setChecked(sFile == fileInUse());
        connect(entry, &QAction::triggered, this, [this, sFile] {
            // Picking the ticked file emits nothing, so the database already in use is not chosen
            // again.
            if (sFile != fileInUse())
                emit databaseChosen(sFile);
        });
    }
    // The submenu is disabled while the manage action is, and when there is nothing to list.
    m_menu->menuAction()->setEnabled(m_manage.isEnabled() && !files.isEmpty());
}
