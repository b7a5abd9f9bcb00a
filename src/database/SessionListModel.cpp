#include "database/SessionListModel.h"

#include "core/CatalogueRows.h"
#include "core/MessageCatalogue.h"
#include "database/SessionRow.h"
#include "database/SessionStore.h"
#include "database/SessionTexts.h"

QString TSessionListModel::ShownTitle(const QString &sTitle)
{
    if (sTitle.size() <= kShownTitleLength)
        return sTitle;
    return sTitle.left(kShownTitleLength) + QStringLiteral("...");
}

TSessionListModel::TSessionListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int TSessionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sessions.size());
}

int TSessionListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TSessionListModel::cellText(int row, int column) const
{
    if (row < 0 || row >= m_sessions.size())
        return {};
    const TSessionInfo &s = m_sessions.at(row);
    switch (column) {
    case TitleColumn:
        return ShownTitle(s.sShowTitle);
    case DateTimeColumn:
        return SessionTexts::DateTimeText(s.dtDateTime, m_iLNG);
    case ReportIdColumn:
        return s.sReportID;
    case FullTitleColumn:
        return s.sShowTitle;
    case NumberColumn:
        return s.sShowNumber;
    case TimeCodeStartColumn:
        return s.sTimeCodeStart;
    case TimeCodeEndColumn:
        return s.sTimeCodeEnd;
    default:
        return {};
    }
}

QVariant TSessionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return cellText(index.row(), index.column());
}

QVariant TSessionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == TitleColumn ? Catalogue::Text(Catalogue::SessionList, m_iLNG) : QString();
}

bool TSessionListModel::Refresh(SessionStore &database, const TSqlFilter &filter)
{
    TdbResultSet result;
    const bool bFound = database.RetreiveSessionList(result, filter);
    QList<TSessionInfo> sessions;
    sessions.reserve(result.rowCount());
    for (result.first(); !result.atEnd(); result.next())
        sessions.append(SessionRow::Read(result));
    setSessions(std::move(sessions));
    return bFound;
}

void TSessionListModel::setSessions(QList<TSessionInfo> sessions)
{
    beginResetModel();
    m_sessions = std::move(sessions);
    endResetModel();
}

void TSessionListModel::clear()
{
    setSessions({});
}

int TSessionListModel::rowOf(const QString &sReportID) const
{
    for (int row = 0; row < m_sessions.size(); ++row) {
        if (m_sessions.at(row).sReportID == sReportID)
            return row;
    }
    return -1;
}

void TSessionListModel::setLanguage(int iLNG)
{
    m_iLNG = iLNG;
    emit headerDataChanged(Qt::Horizontal, TitleColumn, TitleColumn);
    if (!m_sessions.isEmpty())
        emit dataChanged(index(0, DateTimeColumn), index(int(m_sessions.size()) - 1, DateTimeColumn));
}

QString TSessionListModel::hintText(int row) const
{
    const auto line = [this](int entry, const QString &value) {
        return Catalogue::Text(entry, m_iLNG) + value + QStringLiteral("  ");
    };
    return QStringList{line(Catalogue::SessionNameHintLabel, cellText(row, FullTitleColumn)),
                       line(Catalogue::SessionIdHintLabel, cellText(row, NumberColumn)),
                       line(Catalogue::AlignedTcStartLabel, cellText(row, TimeCodeStartColumn)),
                       line(Catalogue::AlignedTcEndLabel, cellText(row, TimeCodeEndColumn))}
        .join(QLatin1Char('\n'));
}
