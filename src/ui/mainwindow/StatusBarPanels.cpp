#include "ui/mainwindow/StatusBarPanels.h"

#include <QLabel>
#include <QStatusBar>

TStatusBarPanels::TStatusBarPanels(QStatusBar &bar)
{
    bar.setObjectName(QStringLiteral("StatusBar"));
    bar.setSizeGripEnabled(true);
    const int widths[4] = {0, 200, 150, 200};
    for (int panel = 0; panel < 4; ++panel) {
        auto *label = new QLabel(&bar);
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
    if (panel < 0 || panel >= 4)
        return;
    m_panels[panel]->setText(text);
    // A narrow window cuts a long text (a path) short; its tip shows all of it.
    m_panels[panel]->setToolTip(text);
}

QString TStatusBarPanels::text(int panel) const
{
    return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString();
}
