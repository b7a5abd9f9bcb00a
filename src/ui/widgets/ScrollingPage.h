#pragma once

class QScrollArea;
class QWidget;

namespace ScrollingPage {

// Puts `content` into a frameless scroll area that fills `page`, so a window too small
// for what the page holds scrolls instead of crushing it. The area itself takes no
// focus: Tab goes from control to control of the content, and the area scrolls each
// one into view as it gets the focus.
QScrollArea *wrap(QWidget *page, QWidget *content);

} // namespace ScrollingPage
