#include "ui/platform/Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>

#include <functional>
#include <vector>

namespace Mnemonics {

namespace {

// One caption of a window or menu, read and written where it lives.
struct Caption
{
    QObject *owner;
    std::function<QString()> get;
    std::function<void(const QString &)> set;
};

// The caption as this file last marked it, kept on its owner: a mark the program or a
// translation wrote itself is told from one given here, and wins over it.
constexpr const char *kGivenProperty = "vexoGivenCaption";

bool isGiven(const Caption &caption, const QString &sText)
{
    return caption.owner->property(kGivenProperty).toString() == sText;
}

void setGiven(const Caption &caption, const QString &sText)
{
    caption.set(sText);
    caption.owner->setProperty(kGivenProperty, sText);
}

// The index of the mark of a caption's mnemonic, or -1.
qsizetype markAt(const QString &sCaption)
{
    for (qsizetype i = 0; i + 1 < sCaption.size(); ++i) {
        if (sCaption.at(i) != u'&')
            continue;
        if (sCaption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

bool isWordStart(const QString &sCaption, qsizetype i)
{
    return i == 0 || !sCaption.at(i - 1).isLetterOrNumber();
}

// The letters a scope's captions must avoid (held around it, where the keys reach
// too) and those it should avoid if it can (held by a group beside it, which a key
// then reaches first but not only).
struct Letters
{
    QString sFirm;
    QString sUsed;
};

// The letters a caption may take, each at the place it would be marked, in the order
// it prefers them: a word's first letter before the others, and a letter that is
// only used before none at all.
struct Choice
{
    QChar letter;
    qsizetype at;
};

std::vector<Choice> choicesOf(const QString &sCaption, const QString &sBarred, const QString &sUsed)
{
    std::vector<Choice> choices;
    QString sSeen;
    for (const bool bUsed : {false, true}) {
        for (const bool bWordStarts : {true, false}) {
            for (qsizetype i = 0; i < sCaption.size(); ++i) {
                const QChar ch = sCaption.at(i);
                if (ch == u'&') {
                    ++i; // the second half of a plain ampersand
                    continue;
                }
                const QChar letter = ch.toLower();
                if (!ch.isLetterOrNumber() || isWordStart(sCaption, i) != bWordStarts || sBarred.contains(letter)
                    || sUsed.contains(letter) != bUsed || sSeen.contains(letter))
                    continue;
                sSeen += letter;
                choices.push_back({letter, i});
            }
        }
    }
    return choices;
}

// Gives the captions letters that are not among the firm ones, and not among the used
// ones while a free letter is left; returns the letters they hold. A caption whose
// letters are all held takes one from a caption that can move to another: the letters
// are matched to the captions, not handed out first come.
QString give(const std::vector<Caption> &captions, Letters &letters)
{
    QString sOwn;
    std::vector<const Caption *> waiting;
    // Letters written with the captions win in order, then those given before; a
    // second holder of one gives it up.
    for (const bool bGiven : {false, true}) {
        for (const Caption &caption : captions) {
            const QString sText = caption.get();
            const QChar letter = letterOf(sText);
            if (letter.isNull()) {
                if (!bGiven)
                    waiting.push_back(&caption);
            } else if (isGiven(caption, sText) != bGiven) {
                continue;
            } else if (letters.sFirm.contains(letter) || sOwn.contains(letter)) {
                setGiven(caption, QString(sText).remove(markAt(sText), 1));
                waiting.push_back(&caption);
            } else {
                sOwn += letter;
            }
        }
    }

    std::vector<std::vector<Choice>> choices;
    for (const Caption *caption : waiting)
        choices.push_back(choicesOf(caption->get(), letters.sFirm + sOwn, letters.sUsed));
    // The caption (by its place in waiting) and choice each letter went to.
    QHash<QChar, std::pair<std::size_t, std::size_t>> holders;
    std::function<bool(std::size_t, QString &)> seat = [&](std::size_t iCaption, QString &sTried) {
        // A free letter first; another caption gives up its letter only for one that
        // has none left.
        for (std::size_t iChoice = 0; iChoice < choices[iCaption].size(); ++iChoice) {
            const QChar letter = choices[iCaption][iChoice].letter;
            if (!holders.contains(letter) && !sTried.contains(letter)) {
                holders.insert(letter, {iCaption, iChoice});
                return true;
            }
        }
        for (std::size_t iChoice = 0; iChoice < choices[iCaption].size(); ++iChoice) {
            const QChar letter = choices[iCaption][iChoice].letter;
            if (sTried.contains(letter))
                continue;
            sTried += letter;
            const auto holder = holders.constFind(letter);
            if (holder == holders.cend() || seat(holder->first, sTried)) {
                holders.insert(letter, {iCaption, iChoice});
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        QString sTried;
        seat(i, sTried);
    }
    for (auto held = holders.cbegin(); held != holders.cend(); ++held) {
        const auto [iCaption, iChoice] = held.value();
        QString sText = waiting[iCaption]->get();
        setGiven(*waiting[iCaption], sText.insert(choices[iCaption][iChoice].at, u'&'));
        sOwn += held.key();
    }
    letters.sUsed += sOwn;
    return sOwn;
}

// What a scope holds apart from its own controls: the pages of stacked widgets (or of
// tabs), of which one shows at a time, and the group boxes with a title, whose
// captions may repeat those of a group beside them when the letters run out (a title
// of its own leads into each).
enum class TScope { None, Page, Group };

TScope scopeKind(const QWidget &widget)
{
    if (qobject_cast<QStackedWidget *>(widget.parentWidget()))
        return TScope::Page;
    if (auto *group = qobject_cast<const QGroupBox *>(&widget); group && !group->title().isEmpty())
        return TScope::Group;
    return TScope::None;
}

// The outermost scope below `scope` that holds the widget (the widget itself if it is
// one), or null when the widget lies directly in scope.
QWidget *scopeOf(QWidget *widget, const QWidget &scope)
{
    QWidget *outermost = nullptr;
    for (QWidget *at = widget; at && at != &scope; at = at->parentWidget())
        if (scopeKind(*at) != TScope::None)
            outermost = at;
    return outermost;
}

void captionOf(QWidget *widget, std::vector<Caption> &captions)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (!button->text().isEmpty())
            captions.push_back({button, [button] { return button->text(); },
                                [button](const QString &sText) { button->setText(sText); }});
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        if (!group->title().isEmpty())
            captions.push_back(
                {group, [group] { return group->title(); }, [group](const QString &sText) { group->setTitle(sText); }});
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        // A label speaks for its field only when it has one; rich text shows no mark.
        if (label->buddy() && !label->text().isEmpty() && label->textFormat() != Qt::RichText)
            captions.push_back(
                {label, [label] { return label->text(); }, [label](const QString &sText) { label->setText(sText); }});
    }
}

void collectActions(const QList<QAction *> &actions, std::vector<Caption> &captions)
{
    for (QAction *action : actions) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        captions.push_back(
            {action, [action] { return action->text(); }, [action](const QString &sText) { action->setText(sText); }});
    }
}

// Gives the menu's letters again when its items change; its own changes come back
// here while it works and are let pass.
class MenuKeeper : public QObject
{
public:
    static constexpr const char *kName = "vexoMnemonicKeeper";

    explicit MenuKeeper(QMenu &menu)
        : QObject(&menu)
        , m_menu(menu)
    {
        setObjectName(QLatin1String(kName));
        menu.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_menu && !m_bBusy
            && (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged)) {
            m_bBusy = true;
            assign(m_menu);
            m_bBusy = false;
        }
        return false;
    }

private:
    QMenu &m_menu;
    bool m_bBusy = false;
};

// Gives a window's letters again once it is shown or has taken a new language: a
// window may set its captions as it shows, or relabel itself on the change.
class WindowKeeper : public QObject
{
public:
    static constexpr const char *kName = "vexoMnemonicWindowKeeper";

    explicit WindowKeeper(QWidget &window)
        : QObject(&window)
        , m_window(window)
    {
        setObjectName(QLatin1String(kName));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Queued: the window sets its captions after the event reaches the filter.
        if (watched == &m_window && (event->type() == QEvent::Show || event->type() == QEvent::LanguageChange))
            QMetaObject::invokeMethod(
                this, [this] { assign(m_window); }, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget &m_window;
};

} // namespace

QChar letterOf(const QString &sCaption)
{
    const qsizetype at = markAt(sCaption);
    return at < 0 ? QChar() : sCaption.at(at + 1).toLower();
}

QString plain(const QString &sCaption)
{
    QString sText;
    sText.reserve(sCaption.size());
    for (qsizetype i = 0; i < sCaption.size(); ++i) {
        if (sCaption.at(i) == u'&' && i + 1 < sCaption.size())
            ++i;
        sText += sCaption.at(i);
    }
    return sText;
}

namespace {

// The captions of the window's widgets in scope, in the order they were made; a page
// or group within it gives its own, its title being one of the scope's.
void assignWithin(QWidget &window, QWidget &scope, std::vector<Caption> captions, Letters &letters)
{
    std::vector<QWidget *> inner;
    for (QWidget *widget : scope.findChildren<QWidget *>()) {
        if (widget->window() != &window)
            continue;
        QWidget *within = scopeOf(widget, scope);
        if (within == widget)
            inner.push_back(widget);
        if (within == nullptr || (within == widget && scopeKind(*widget) == TScope::Group))
            captionOf(widget, captions);
    }
    const QString sOwn = give(captions, letters);
    const QString sFirm = letters.sFirm + sOwn;
    for (QWidget *widget : inner) {
        if (scopeKind(*widget) == TScope::Page) {
            Letters page{sFirm, QString()};
            assignWithin(window, *widget, {}, page);
        } else {
            Letters group{sFirm, letters.sUsed};
            assignWithin(window, *widget, {}, group);
            letters.sUsed = group.sUsed;
        }
    }
}

} // namespace

void assign(QWidget &window)
{
    std::vector<Caption> captions;
    // The menu bar's titles come first: Alt and a letter open a menu before anything else.
    if (auto *main = qobject_cast<QMainWindow *>(&window); main && main->menuWidget())
        if (auto *bar = qobject_cast<QMenuBar *>(main->menuWidget()))
            collectActions(bar->actions(), captions);
    Letters letters;
    assignWithin(window, window, std::move(captions), letters);
}

void assign(QMenu &menu)
{
    std::vector<Caption> captions;
    collectActions(menu.actions(), captions);
    Letters letters;
    give(captions, letters);
}

void keep(QMenu &menu)
{
    if (menu.findChild<QObject *>(QLatin1String(MenuKeeper::kName), Qt::FindDirectChildrenOnly))
        return;
    new MenuKeeper(menu);
    assign(menu);
}

void keep(QWidget &window)
{
    if (!window.findChild<QObject *>(QLatin1String(WindowKeeper::kName), Qt::FindDirectChildrenOnly))
        new WindowKeeper(window);
    assign(window);
}

} // namespace Mnemonics
