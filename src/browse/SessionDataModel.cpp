/*
 * Presents samples the model borrows as a flat Qt table. The rows come from the samples, and the
 * columns and their headers come from the data selection given to setColumns. Each cell's text is
 * made on request by SessionCells, except the Number column, which shows the sample's own iNumber.
 * setColumns and showSamples both reset the whole model, so attached views rebuild after either.
 */
#include "browse/SessionDataModel.h"

#include "browse/SessionCells.h"
#include "store/SessionSamples.h"
#include "text/MessageCatalogue.h"

TSessionDataModel::TSessionDataModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // Default options with English headers give the model columns before any settings are applied.
    setColumns(TDataOptions{}, Catalogue::kEnglish);
}

int TSessionDataModel::rowCount(const QModelIndex &parent) const
{
    // With no samples shown there are no rows; a valid parent has none because the table is flat.
    return parent.isValid() || !m_samples ? 0 : m_samples->size();
}

int TSessionDataModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString TSessionDataModel::cellText(int row, int column) const
{
    // An out-of-range row or column gives empty text instead of reaching at().
    if (!m_samples || row < 0 || row >= m_samples->size() || column < 0 || column >= m_columns.size())
        return {};
    // The grid numbers each sample within its session, also when a filter left out
    // the samples before it; the exports number the rows they write.
    if (m_columns.at(column).kind == DataSelection::DataColumn::Number)
        return QString::number(m_samples->at(row).iNumber);
    return SessionCells::Text(*m_samples, row, m_columns.at(column).kind);
}

QVariant TSessionDataModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return cellText(index.row(), index.column());
}

QVariant TSessionDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return {};
    return m_headers.at(section);
}

void TSessionDataModel::setColumns(const TDataOptions &options, int iLNG)
{
    beginResetModel();
    m_columns = DataSelection::DataColumns(options);
    m_headers.clear();
    for (const DataSelection::TDataColumn &column : std::as_const(m_columns))
        m_headers.append(Catalogue::Text(column.iHeaderEntry, iLNG));
    endResetModel();
}

void TSessionDataModel::showSamples(const TSessionSamples *samples)
{
    beginResetModel();
    m_samples = samples;
    endResetModel();
}

int TSessionDataModel::rowOfTimeCode(const QString &sTimeCode) const
{
    // -1 as well while no samples are shown.
    return m_samples ? m_samples->findTimeCode(sTimeCode) : -1;
}
