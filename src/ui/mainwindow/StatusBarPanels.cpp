/*
 * Makes four framed labels in the status bar and sets their text by index. Panel 0 stretches on
 * the left. Panels 1 to 3 are permanent, fixed-width and centred at the right, and panel 1 cuts
 * its text as a path.
 */
#include "ui/mainwindow/StatusBarPanels.h"

#include "ui/widgets/ElidedLabel.h"

#include <QDir>
#include <QStatusBar>

TStatusBarPanels::TStatusBarPanels(QStatusBar &bar)
{
    bar.setObjectName(QStringLiteral("StatusBar"));
    bar.setSizeGripEnabled(true);
    // Pixel widths for panels 1 to 3; panel 0's entry is unused because that panel stretches
    // instead.
    const int widths[4] = {0, 200, 150, 200};
    for (int panel = 0; panel < 4; ++panel) {
        // The database panel holds paths, whose file name matters most.
        auto *label = new ElidedLabel(panel == 1 ? ElidedText::TCut::Path : ElidedText::TCut::End, &bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        if (panel == 0) {
            bar.addWidget(label, 1);
        } else {
            label->setFixedWidth(widths[panel]);
            label->setAlignment(Qt::AlignCenter);
            bar.addPermanentWidget(label);
        }
        m_panels[panel] = label;
    }
}

void TStatusBarPanels::setText(int panel, const QString &text)
{
    // Indexes outside 0 to 3 are ignored here, and text and shownText return an empty string for
    // them.
    if (panel >= 0 && panel < 4)
        m_panels[panel]->setText(text);
}

void TStatusBarPanels::setDatabaseFile(const QString &sPath)
{
    setText(1, QDir::toNativeSeparators(sPath));
}

QString TStatusBarPanels::text(int panel) const
{
    return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString();
}

QString TStatusBarPanels::shownText(int panel) const
{
    // Asks the label for what it displays, which is kept apart from the full text that text
    // returns.
    return panel >= 0 && panel < 4 ? m_panels[panel]->shownText() : QString();
}
