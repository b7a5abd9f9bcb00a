/*
 * Embeds a page's content in a frameless, unfocusable scroll area that a margin-free layout
 * stretches over the whole page.
 */
#include "ui/widgets/ScrollingPage.h"

#include <QScrollArea>
#include <QVBoxLayout>

QScrollArea *ScrollingPage::wrap(QWidget *page, QWidget *content)
{
    auto *scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content grows with the viewport and scrolls only when the viewport is smaller than the
    // content.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto *whole = new QVBoxLayout(page);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(scroll);
    return scroll;
}
