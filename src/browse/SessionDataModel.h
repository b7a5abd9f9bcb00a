#pragma once

// The samples of the loaded session as the data grid shows them: "#" (the sample's
// number in its session, also when a filter kept only some) and the timecode, then one column per value the data selection shows. The texts are made
// when a cell is asked for (levels with one decimal, "." always), so a day of samples
// costs no more than its compact model.
//
// The model reads samples it does not own. Whoever changes them hides them first
// (showSamples(nullptr)) and shows them again afterwards, so no view reads them
// half changed.

#include "settings/DataSelection.h"
#include "settings/OptionRecords.h"

#include <QAbstractTableModel>
#include <QList>

class TSessionSamples;

class TSessionDataModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TSessionDataModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The columns of the data selection, headed in the language.
    void setColumns(const TDataOptions &options, int iLNG);
    // nullptr shows no rows.
    void showSamples(const TSessionSamples *samples);
    const TSessionSamples *samples() const { return m_samples; }

    DataSelection::DataColumn columnKind(int column) const { return m_columns.at(column).kind; }
    QString cellText(int row, int column) const;
    // The row of the first sample with this timecode, or -1.
    int rowOfTimeCode(const QString &sTimeCode) const;

private:
    QList<DataSelection::TDataColumn> m_columns;
    QStringList m_headers;
    const TSessionSamples *m_samples = nullptr;
};
