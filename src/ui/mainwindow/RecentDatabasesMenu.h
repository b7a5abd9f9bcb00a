#pragma once

// "Recent databases" in the File menu: the known database files (the settings'
// slLocalDB), so the operator changes database without the management window. The
// file in use (or the last one, while the database server is in use) comes first, checked
// only when it is the database in use, then those used before it in this run, latest
// first, then the other known files in their order; at most kMaxEntries, and files
// removed from the list are left out. The submenu can be used while "Manage
// Databases..." can.

#include <QObject>
#include <QStringList>

class QAction;
class QMenu;
struct TSettings;

class RecentDatabasesMenu : public QObject
{
    Q_OBJECT

public:
    // How many files the submenu lists at most.
    static constexpr int kMaxEntries = 9;

    // Puts the submenu into `fileMenu` before `before`; it is enabled with `manage`.
    RecentDatabasesMenu(QMenu &fileMenu, QAction *before, const QAction &manage, const TSettings &settings,
                        QObject *parent = nullptr);

    // The file became the database in use (an empty name is no file).
    void noteUsed(const QString &sFile);
    // The files in the order the submenu lists them.
    QStringList entries() const;
    // The submenu's title in the language chosen.
    void retranslate();
    QMenu *menu() const { return m_menu; }

signals:
    void databaseChosen(const QString &sFile);

private:
    void rebuild();
    // The file that is the database in use; empty when none is.
    QString fileInUse() const;

    const TSettings &m_settings;
    const QAction &m_manage;
    QMenu *m_menu;
    // Used during this run, the latest first.
    QStringList m_slUsed;
};
