/*
 * Draws the session list's rows from values read in other columns of the same row: the report id
 * checked against the logged session, the being-logged and waiting flags, and, for the title cell,
 * the date. SessionListCellLook picks the colours, and a waiting row that is not focused takes
 * yellow over them. helpEvent gives waiting rows their tool tip.
 */
#include "ui/pages/SessionListDelegate.h"

#include "browse/SessionListModel.h"
#include "settings/ColorMath.h"
#include "settings/ColorText.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int kTextPointSize = 8;
constexpr int kDatePointSize = 6;
constexpr int kTextIndent = 5;
constexpr int kDateIndent = 3;

// Colours are converted as they are, without the system colour resolution the data grid uses.
QColor qColor(TColor color)
{
    return ColorText::toQColor(color);
}

} // namespace

// The combined case is tested first, so the focused logged row keeps its lime fill and only its
// border turns navy.
TSessionListLook SessionListCellLook(bool bSelectedFocused, bool bLogged)
{
    using ColorMath::Border;
    using ColorMath::Tint;
    if (bSelectedFocused && bLogged)
        return {Tint(Colors::clLime), Border(Colors::clNavy)};
    if (bSelectedFocused)
        return {Tint(Colors::clNavy), Border(Colors::clNavy)};
    if (bLogged)
        return {Tint(Colors::clLime), Border(Colors::clLime)};
    return {};
}

TSessionListDelegate::TSessionListDelegate(std::function<QString()> loggedSession, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_loggedSession(std::move(loggedSession))
{
}

void TSessionListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QAbstractItemModel *model = index.model();
    // Asked on every paint, so a row's tint follows the logged session as it changes. An empty
    // function means no session is logged here.
    const QString sLogged = m_loggedSession ? m_loggedSession() : QString();
    const QString sReportID = model->index(index.row(), TSessionListModel::ReportIdColumn).data().toString();
    const bool bSelectedFocused = option.state.testFlag(QStyle::State_Selected)
                                  && option.state.testFlag(QStyle::State_HasFocus);
    // Either the session logged here or one whose row the model flags as being logged.
    const bool bLogged = (!sLogged.isEmpty() && sReportID == sLogged)
                         || model->index(index.row(), TSessionListModel::BeingLoggedColumn).data().toBool();
    const bool bWaiting = model->index(index.row(), TSessionListModel::WaitingColumn).data().toBool();
    TSessionListLook look = SessionListCellLook(bSelectedFocused, bLogged);
    if (bWaiting && !bSelectedFocused)
        look = {ColorMath::Tint(Colors::clYellow), ColorMath::Border(Colors::clOlive)};

    painter->save();
    // Fills the whole cell first so the one-pixel margin around the box is white.
    painter->fillRect(option.rect, Qt::white);
    const QRect box = option.rect.adjusted(1, 1, -1, -1);
    painter->setPen(qColor(look.clBorder));
    painter->setBrush(qColor(look.clFill));
    painter->drawRect(box.adjusted(0, 0, -1, -1));

    painter->setPen(Qt::black);
    QFont font = option.font;
    font.setPointSize(kTextPointSize);
    font.setBold(false);
    QRect textRect = option.rect.adjusted(kTextIndent, 0, -kDateIndent, 0);

    if (index.column() == TSessionListModel::TitleColumn) {
        QFont dateFont = font;
        dateFont.setPointSize(kDatePointSize);
        dateFont.setBold(true);
        painter->setFont(dateFont);
        const QString sDate = model->index(index.row(), TSessionListModel::DateTimeColumn).data().toString();
        painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, sDate);
        // The title gives way to the date rather than running under it.
        textRect.setRight(textRect.right() - QFontMetrics(dateFont).horizontalAdvance(sDate) - kDateIndent);
    }
    font.setItalic(bWaiting);
    painter->setFont(font);
    // Elided to the width left, so a long title ends in an ellipsis instead of being clipped.
    const QString sText = QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, sText);
    painter->restore();
}

bool TSessionListDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    // Only tool tips of waiting rows are handled here; any other help event goes to the base
    // delegate.
    if (event->type() == QEvent::ToolTip && index.isValid()
        && index.model()->index(index.row(), TSessionListModel::WaitingColumn).data().toBool()) {
        QToolTip::showText(event->globalPos(),
                           tr("Waits in the local spool; sent to the database server when it answers."), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
