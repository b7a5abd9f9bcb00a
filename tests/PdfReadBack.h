#pragma once

// Reads a PDF file back with poppler's command-line tools, as a reader would see it,
// and has qpdf check its structure, as a stricter reader would.

#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace PdfReadBack {

inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdfinfo's fields by name ("Pages", "Title", "Author" ...).
inline QMap<QString, QString> info(const QString &sFile)
{
    QMap<QString, QString> fields;
    for (const QString &line : run(QStringLiteral("pdfinfo"), {sFile}).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return fields;
}

// The text of one page (from 1), or of the whole document for page 0, in reading
// order with each table row on its own line.
inline QString text(const QString &sFile, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return run(QStringLiteral("pdftotext"), arguments << sFile << QStringLiteral("-"));
}

// A word of a page as a reader finds it, with its box in points from the top left.
struct Word
{
    QString sText;
    QRectF box;
};

// The words of one page (from 1), in reading order.
inline QList<Word> words(const QString &sFile, int page)
{
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                              QStringLiteral("-l"), QString::number(page), sFile, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> result;
    for (const QRegularExpressionMatch &match : word.globalMatch(html)) {
        QString sText = match.captured(5);
        sText.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        result.append({sText, QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                     QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
    }
    return result;
}

// One page rendered at the resolution.
inline QImage render(const QString &sFile, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"), QString::number(dpi),
         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), sFile, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// What qpdf finds wrong with the file's structure (cross-references, objects,
// streams); empty when it finds nothing.
inline QString structureProblems(const QString &sFile)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), sFile});
    if (!process.waitForFinished(120000))
        return QStringLiteral("qpdf did not finish");
    const QString output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? QString() : output;
}

// The raw bytes, for what the tools do not show (link annotations).
inline QByteArray bytes(const QString &sFile)
{
    QFile file(sFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace PdfReadBack
