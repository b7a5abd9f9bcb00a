// The station's letterhead from its settings on the PDF report and the chart document:
// its texts in the footer, its logo as a PNG or SVG file, and a logo file that cannot
// be read, which leaves the logo out of a document that is still written.

#include "ExportFixture.h"
#include "PdfReadBack.h"

#include "browse/SessionTexts.h"
#include "export/ChartPdf.h"
#include "export/ExportOptions.h"
#include "export/PdfReport.h"
#include "settings/SettingsFile.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Document { Report, Chart };

// Written through the settings file, so the keys are what the documents are made from.
TExportOptions optionsFromSettingsFile(const QTemporaryDir &dir, const TOrganisation &organisation)
{
    const QString sINI = dir.filePath(QStringLiteral("settings.ini"));
    TSettings written;
    written.rOrganisation = organisation;
    // The user text block has texts of its own; it is not the letterhead.
    written.rPDFOptions.slUserText = {QStringLiteral("Studio 4")};
    if (!written.WriteIni(sINI, 1, 0))
        return {};
    TSettings read;
    read.ReadIni(sINI, 1);
    return TExportOptions::FromSettings(read);
}

ExportResult write(Document document, const QString &sFile, const TExportOptions &options)
{
    const TLoadedSession session = ExportFixture::inMemory(3);
    const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, options.DataOptions,
                                                    options.iLNG);
    if (document == Document::Report)
        return PdfReport::ExportSessionPDF(sFile, session, texts, options);
    return ChartPdf::ExportChartPDF(sFile, ChartPdf::TLayout::SidePanel, texts, options.rPDFOptions,
                                    options.rOrganisation, options.iLNG, [](QPainter &, const QRectF &) {});
}

// Pixels of a pure blue, the colour of the test logos and of nothing else on a page.
int bluePixels(const QImage &page)
{
    int count = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            count += c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    }
    return count;
}

} // namespace

class TestLetterhead : public QObject
{
    Q_OBJECT

private slots:
    void textsFromSettings_data()
    {
        QTest::addColumn<Document>("document");
        QTest::newRow("report") << Document::Report;
        QTest::newRow("chart") << Document::Chart;
    }

    // The station's texts replace the program's own; a text left empty leaves no trace.
    void textsFromSettings()
    {
        QFETCH(Document, document);
        QTemporaryDir dir;
        TOrganisation organisation;
        organisation.sName = QStringLiteral("Nordlys Radio");
        organisation.sAddress = QStringLiteral("Havnegade 7, 8000 Aarhus C");
        organisation.sPhone = QStringLiteral("+45 86 12 34 56");
        organisation.sWeb = QStringLiteral("nordlys.example");
        organisation.sMail.clear();
        const QString sFile = dir.filePath(QStringLiteral("letterhead.pdf"));
        const ExportResult result = write(document, sFile, optionsFromSettingsFile(dir, organisation));
        QVERIFY2(result, qPrintable(result.sError));
        QCOMPARE(result.sWarning, QString());

        const QString page = PdfReadBack::text(sFile, 1);
        for (const QString &sText : {organisation.sName, organisation.sAddress, organisation.sPhone, organisation.sWeb})
            QVERIFY2(page.contains(sText), qPrintable(sText + QStringLiteral(" not in:\n") + page));
        // The built-in logo, drawn while no logo file is set, writes its name alone.
        for (const char *sDefault : {"Orvane Ltd.", "Sample Street", "Nowhere", "orvane.example"})
            QVERIFY2(!page.contains(QLatin1String(sDefault)), qPrintable(page));
        QCOMPARE(PdfReadBack::links(sFile).value(0), QStringList{QStringLiteral("https://nordlys.example")});
    }

    // With no settings of its own a station prints what the documents have always
    // carried.
    void defaultsAreTheProgramsTexts()
    {
        QTemporaryDir dir;
        const QString sFile = dir.filePath(QStringLiteral("default.pdf"));
        QVERIFY(write(Document::Report, sFile, TExportOptions::FromSettings(TSettings())));
        const QString page = PdfReadBack::text(sFile, 1);
        QVERIFY2(page.contains(QStringLiteral("Sample Street 0, DK-0000 Nowhere")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("www.orvane.example")));
    }

    void logoFile_data()
    {
        QTest::addColumn<Document>("document");
        QTest::addColumn<QString>("sLogo");
        QTest::addColumn<bool>("bDrawn");
        // clang-format off
        QTest::newRow("report svg")        << Document::Report << "logo.svg"      << true;
        QTest::newRow("report png")        << Document::Report << "logo.png"      << true;
        QTest::newRow("report missing")    << Document::Report << "missing.png"   << false;
        QTest::newRow("report unreadable") << Document::Report << "broken.svg"    << false;
        QTest::newRow("report not a png")  << Document::Report << "broken.png"    << false;
        QTest::newRow("chart svg")         << Document::Chart  << "logo.svg"      << true;
        QTest::newRow("chart png")         << Document::Chart  << "logo.png"      << true;
        QTest::newRow("chart missing")     << Document::Chart  << "missing.svg"   << false;
        // clang-format on
    }

    // A logo that cannot be read leaves a document without it, and the result says
    // why, naming the file; the document is still written.
    void logoFile()
    {
        QFETCH(Document, document);
        QFETCH(QString, sLogo);
        QFETCH(bool, bDrawn);
        QTemporaryDir dir;
        QFile svg(dir.filePath(QStringLiteral("logo.svg")));
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write(
            "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='40'>"
            "<rect width='80' height='40' fill='#0000ff'/></svg>");
        svg.close();
        QImage png(80, 40, QImage::Format_RGB32);
        png.fill(Qt::blue);
        QVERIFY(png.save(dir.filePath(QStringLiteral("logo.png"))));
        for (const char *sBroken : {"broken.svg", "broken.png"}) {
            QFile broken(dir.filePath(QLatin1String(sBroken)));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("not a picture");
        }

        TOrganisation organisation;
        organisation.sLogo = dir.filePath(sLogo);
        const QString sFile = dir.filePath(QStringLiteral("logo.pdf"));
        const ExportResult result = write(document, sFile, optionsFromSettingsFile(dir, organisation));
        QVERIFY2(result, qPrintable(result.sError));
        QCOMPARE(result.sWarning.isEmpty(), bDrawn);
        if (!bDrawn)
            QVERIFY2(result.sWarning.contains(organisation.sLogo), qPrintable(result.sWarning));
        QCOMPARE(PdfReadBack::structureProblems(sFile), QString());
        // Drawn in the footer and where the document shows no picture of the user's.
        QCOMPARE(bluePixels(PdfReadBack::render(sFile, 1, 36)) > 20, bDrawn);
        QVERIFY(PdfReadBack::text(sFile, 1).contains(QStringLiteral("Orvane Ltd.")));
    }
};

QTEST_MAIN(TestLetterhead)
#include "tst_letterhead.moc"
