#pragma once

// Reads a PDF file back with poppler's command-line tools, as a reader would see it,
// and has qpdf check its structure, as a stricter reader would.

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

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

// A word of a page and where it stands, in points from the page's top left corner.
struct Word
{
    QString text;
    QRectF box;
};

// The words of one page (from 1), in reading order.
inline QList<Word> words(const QString &sFile, int page)
{
    const QString number = QString::number(page);
    QXmlStreamReader html(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), number,
                                                            QStringLiteral("-l"), number, sFile, QStringLiteral("-")}));
    QList<Word> found;
    while (!html.atEnd()) {
        if (html.readNext() != QXmlStreamReader::StartElement || html.name() != QLatin1String("word"))
            continue;
        const QXmlStreamAttributes a = html.attributes();
        const QPointF topLeft(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble());
        const QPointF bottomRight(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble());
        found.append({html.readElementText(), QRectF(topLeft, bottomRight)});
    }
    return found;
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

// The addresses of the links on each page (from the first), in the page's order of
// annotations, as qpdf reads them; empty when qpdf cannot read the file.
inline QList<QStringList> links(const QString &sFile)
{
    const QJsonObject json = QJsonDocument::fromJson(
                                 run(QStringLiteral("qpdf"),
                                     {QStringLiteral("--json=2"), QStringLiteral("--json-key=pages"),
                                      QStringLiteral("--json-key=qpdf"), sFile})
                                     .toUtf8())
                                 .object();
    const QJsonObject objects = json.value(QLatin1String("qpdf")).toArray().at(1).toObject();
    const auto resolved = [&objects](const QJsonValue &value) {
        return value.isString() && value.toString().endsWith(QLatin1String(" R"))
                   ? objects.value(QLatin1String("obj:") + value.toString()).toObject().value(QLatin1String("value"))
                   : value;
    };
    QList<QStringList> pages;
    for (const QJsonValue &page : json.value(QLatin1String("pages")).toArray()) {
        QStringList addresses;
        const QJsonObject dictionary = resolved(page.toObject().value(QLatin1String("object"))).toObject();
        for (const QJsonValue &annotation : resolved(dictionary.value(QLatin1String("/Annots"))).toArray()) {
            const QJsonObject action = resolved(resolved(annotation).toObject().value(QLatin1String("/A"))).toObject();
            // qpdf marks a text string "u:".
            addresses << action.value(QLatin1String("/URI")).toString().mid(2);
        }
        pages << addresses;
    }
    return pages;
}

// The raw bytes, for what the tools do not show (link annotations).
inline QByteArray bytes(const QString &sFile)
{
    QFile file(sFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace PdfReadBack
