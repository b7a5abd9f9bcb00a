#pragma once

// The main window's status bar: four panels. Panel 0 is empty and takes the width
// the others leave; panel 1 (200 pixels) shows the database file or server, panel 2
// (150) the selected instrument's serial number and panel 3 (200) its host name, all
// centred. A text a panel cannot show whole is cut with "…" (a path in its middle,
// so its start and its file name stay) and shows whole in the panel's tool tip.

#include <QString>

class ElidedLabel;
class QStatusBar;

class TStatusBarPanels
{
public:
    explicit TStatusBarPanels(QStatusBar &bar);

    void setText(int panel, const QString &text);
    // The database file in panel 1, in the separators of the platform.
    void setDatabaseFile(const QString &sPath);
    // The whole text of a panel, as it was set.
    QString text(int panel) const;
    // The text as the panel shows it in its width.
    QString shownText(int panel) const;

private:
    ElidedLabel *m_panels[4];
};
