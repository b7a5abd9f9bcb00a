#include "export/CsvExport.h"

#include "core/CatalogueRows.h"
#include "core/DataSelection.h"
#include "core/MessageCatalogue.h"
#include "database/LoadedSession.h"
#include "database/SessionCells.h"
#include "database/SessionTexts.h"

#include <QByteArray>
#include <QFile>

namespace CsvExport {

namespace {

// Written to the file whenever this much has gathered; a failed write ends the export
// with everything before it on disk.
constexpr qsizetype kChunkBytes = 64 * 1024;

class ChunkedWriter
{
public:
    explicit ChunkedWriter(QFile &file)
        : m_file(file)
    {
        m_buffer.reserve(kChunkBytes + 4096);
    }

    bool add(const QString &sText)
    {
        m_buffer += sText.toLatin1();
        return m_buffer.size() < kChunkBytes || flush();
    }

    bool flush()
    {
        const bool bWritten = m_file.write(m_buffer) == m_buffer.size() && m_file.flush();
        m_buffer.clear();
        return bWritten;
    }

private:
    QFile &m_file;
    QByteArray m_buffer;
};

QString instrumentTypeName(const QString &sInstrument)
{
    return sInstrument.section(QLatin1Char('|'), 0, 0);
}

} // namespace

QString ConvertDecimalChar(const QString &sText, const QString &sDecimalChar)
{
    QString result;
    result.reserve(sText.size());
    for (const QChar c : sText) {
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            result += sDecimalChar;
        else
            result += c;
    }
    return result;
}

bool ExportSessionCSV(const QString &sFileName, const TLoadedSession &session, const TSessionTexts &texts,
                      const TDataOptions &dataOptions, const TCSVOptions &options, int iLNG)
{
    QFile file(sFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ChunkedWriter writer(file);
    const QString &separator = options.sCSVSeparationChar;

    if (options.bCSVSessionInfo) {
        static constexpr int kSessionLabels[] = {
            Catalogue::ShowTitleLabel, Catalogue::ShowNumberLabel, Catalogue::OperatorNameLabel, Catalogue::FormatLabel,
            Catalogue::TcStartLabel,   Catalogue::TcEndLabel,      Catalogue::NotesLabel,
        };
        QStringList lines;
        for (int i = 0; i < int(std::size(kSessionLabels)); ++i)
            lines << Catalogue::Text(kSessionLabels[i], iLNG) + separator + texts.sessionInfo.value(i + 1).sValue;
        // The configuration rows carry their own labels, in the order of the block.
        for (int row = 1; row < texts.configuration.size(); ++row) {
            const TSessionTextRow &line = texts.configuration.at(row);
            lines << line.sLabel + separator + (row == 1 ? instrumentTypeName(line.sValue) : line.sValue);
        }
        for (const QString &line : lines) {
            if (!writer.add(line + QLatin1String("\r\n")))
                return false;
        }
    }

    QString lineEnd;
    if (options.bCSVCR)
        lineEnd += QLatin1Char('\r');
    if (options.bCSVLF)
        lineEnd += QLatin1Char('\n');

    const QList<DataSelection::TDataColumn> columns = DataSelection::DataColumns(dataOptions);
    QString line;
    for (const DataSelection::TDataColumn &column : columns)
        line += ConvertDecimalChar(Catalogue::Text(column.iHeaderEntry, iLNG), options.sCSVDecimalChar) + separator;
    if (!writer.add(line + lineEnd))
        return false;

    const TSessionSamples &samples = session.samples;
    for (int row = 0; row < samples.size(); ++row) {
        line.clear();
        for (const DataSelection::TDataColumn &column : columns) {
            line += ConvertDecimalChar(SessionCells::Text(samples, row, column.kind), options.sCSVDecimalChar);
            line += separator;
        }
        line += lineEnd;
        if (!writer.add(line))
            return false;
    }
    return writer.flush();
}

} // namespace CsvExport
