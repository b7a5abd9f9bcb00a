// The session report's verdict block read back as a reader sees it: the result, the
// profile and its source, each rule with its value against its limit and the gaps, in
// the language of the report, directly under the session information and above the
// statistics; the data table it pushes down still ends above the footer, so the first
// page keeps its 40 rows. The colours of the verdict and seal blocks are read from the
// rendered page: green only for a pass and for a seal that proves who sealed it.

#include "ExportFixture.h"
#include "PdfReadBack.h"

#include "browse/SessionTexts.h"
#include "export/ExportOptions.h"
#include "export/PdfPageFrame.h"
#include "export/PdfReport.h"
#include "export/PdfSealBlock.h"
#include "export/PdfVerdictBlock.h"
#include "verdict/LoudnessProfiles.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

namespace {

struct Session
{
    double fIntegrated = -23.0;
    double fPeak = -3.0;
    int iPeakMode = 1;
    // Seconds missing after the tenth sample.
    int iGap = 0;
    bool bFiltered = false;
};

// `rows` samples of a session whose configuration is stored whole, in LUFS.
TLoadedSession sessionOf(const Session &s, int rows = 20)
{
    TLoadedSession session;
    session.rSessionInfo = ExportFixture::sessionInfo();
    TLoudnessSetup &setup = session.rSessionInfo.rLoudnessSetup;
    setup.iScaleMode = 1;
    setup.iPeakMode = s.iPeakMode;
    setup.bValid = true;
    for (int row = 0; row < rows; ++row)
        session.samples.append(ExportFixture::timeCodeOf(row < 10 ? row : row + s.iGap), s.fPeak, -20.0, -30.0,
                               s.fIntegrated, 0);
    session.statistics = TSessionStatistics::Compute(session.samples);
    if (s.bFiltered)
        session.rDataFilter = {QStringLiteral("sTimeCode>=?"), {QStringLiteral("10:00:00:00")}};
    return session;
}

QString writeReport(const QTemporaryDir &dir, const TLoadedSession &session, const TExportOptions &options)
{
    const QString file = dir.filePath(QStringLiteral("report.PDF"));
    const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, options.DataOptions,
                                                    options.iLNG);
    return PdfReport::ExportSessionPDF(file, session, texts, options) ? file : QString();
}

// The top of the lowest word of the page that reads `text`; -1 when there is none.
qreal topOf(const QList<PdfReadBack::Word> &words, const QString &text)
{
    qreal top = -1;
    for (const PdfReadBack::Word &word : words) {
        if (word.text == text)
            top = qMax(top, word.box.top());
    }
    return top;
}

// A page holding only what `draw` draws from the top of the body.
QString drawnPage(const QTemporaryDir &dir, const std::function<void(TPdfPageFrame &, qreal)> &draw)
{
    const QString file = dir.filePath(QStringLiteral("block.pdf"));
    TPdfPageFrame frame(file, QPageLayout::Portrait, TPdfDocumentInfo{});
    if (!frame.begin())
        return {};
    draw(frame, frame.bodyRect().top());
    return frame.finish() && frame.commit() ? file : QString();
}

// The colour of the most inked pixel of the text right of the label `label`, up to
// `right` points from the page's left edge, on the same line: the colour the text
// was drawn in, as a reader sees it.
QColor inkRightOf(const QString &sFile, const QString &label, qreal right)
{
    constexpr int kDpi = 288;
    const QImage page = PdfReadBack::render(sFile, 1, kDpi);
    const qreal scale = kDpi / 72.0;
    for (const PdfReadBack::Word &word : PdfReadBack::words(sFile, 1)) {
        if (word.text != label)
            continue;
        QColor ink(Qt::white);
        for (int y = int(word.box.top() * scale); y <= int(word.box.bottom() * scale); ++y) {
            for (int x = int(word.box.right() * scale) + 2; x < int(right * scale) && x < page.width(); ++x) {
                const QColor pixel = page.pixelColor(x, y);
                if (pixel.red() + pixel.green() + pixel.blue() < ink.red() + ink.green() + ink.blue())
                    ink = pixel;
            }
        }
        return ink;
    }
    return {};
}

bool near(const QColor &seen, const QColor &drawn)
{
    constexpr int kAntiAliasing = 40;
    return qAbs(seen.red() - drawn.red()) <= kAntiAliasing && qAbs(seen.green() - drawn.green()) <= kAntiAliasing
           && qAbs(seen.blue() - drawn.blue()) <= kAntiAliasing;
}

const QColor kGreen(0, 128, 0);
const QColor kRed(200, 0, 0);
const QColor kAmber(190, 100, 0);
const QColor kBlack(0, 0, 0);
// Right of the left column's values, left of the right column's labels.
constexpr qreal kLeftColumnEnd = 280;
constexpr qreal kPageEnd = 595;

} // namespace

Q_DECLARE_METATYPE(Session)
Q_DECLARE_METATYPE(std::optional<SealVerdict>)

class TestReportVerdict : public QObject
{
    Q_OBJECT

private slots:
    void verdictBlock_data();
    void verdictBlock();
    void firstPageKeepsItsRows();
    void verdictColours_data();
    void verdictColours();
    void sealColours_data();
    void sealColours();
};

void TestReportVerdict::verdictBlock_data()
{
    QTest::addColumn<Session>("session");
    QTest::addColumn<int>("maxGapSeconds");
    QTest::addColumn<int>("iLNG");
    QTest::addColumn<QStringList>("lines");

    const QString sProfile = QStringLiteral("Profile.: EBU R 128 4.0 (2020)");
    const QString sSource = QStringLiteral("Source.: EBU R 128 v4.0, August 2020");
    const QString sNoGaps = QStringLiteral("Gaps.: 0 gap(s), 0 s missing");
    // clang-format off
    QTest::newRow("PASS") << Session{} << -1 << 0 << QStringList{
        "Verdict.: PASS", sProfile, sSource, sNoGaps,
        "Integrated Loudness.: -23.0 LUFS, within -23.0 +/- 1.0", "True Peak.: -3.0 dBTP, at most -1.0 dBTP"};
    QTest::newRow("FAIL") << Session{-21.9, -0.9} << -1 << 0 << QStringList{
        "Verdict.: FAIL", sNoGaps,
        "Integrated Loudness.: -21.9 LUFS, 1.1 LU above -23.0 +/- 1.0",
        "True Peak.: -0.9 dBTP, 0.1 dB above the limit of -1.0 dBTP"};
    QTest::newRow("INCOMPLETE") << Session{-23.0, -3.0, 1, 30} << 10 << 0 << QStringList{
        "Verdict.: INCOMPLETE", "Gaps.: 1 gap(s), 30 s missing",
        "Gap Limit.: 1 gap(s), 30 s missing, the longest 30 s, over the limit of 10 s"};
    QTest::newRow("CANNOT JUDGE, sample peaks") << Session{-23.0, -3.0, 0} << -1 << 0 << QStringList{
        "Verdict.: CANNOT JUDGE", "True Peak.: cannot judge:", "(highest -3.0 dBFS)"};
    QTest::newRow("CANNOT JUDGE, a part of the session") << Session{-23.0, -3.0, 1, 30, true} << -1 << 0 << QStringList{
        "Verdict.: CANNOT JUDGE", "Gaps.: not counted: the data filter kept a part of the session",
        "Integrated Loudness.: cannot judge:"};
    QTest::newRow("Danish") << Session{-23.0, -3.0, 1, 5} << -1 << 1 << QStringList{
        "Bedømmelse.: GODKENDT", "Profil.: EBU R 128 4.0 (2020)", "Udfald.: 1 udfald, 5 s mangler",
        "Integreret loudness.: -23.0 LUFS, inden for -23.0 +/- 1.0", "Kilde.: EBU R 128 v4.0"};
    QTest::newRow("Danish, FAIL") << Session{-21.9, -0.9} << -1 << 1 << QStringList{
        "Bedømmelse.: AFVIST", "Integreret loudness.: -21.9 LUFS, 1.1 LU over -23.0 +/- 1.0",
        "Sand peak.: -0.9 dBTP, 0.1 dB over grænsen på -1.0 dBTP"};
    QTest::newRow("Danish, a part of the session") << Session{-23.0, -3.0, 1, 30, true} << -1 << 1 << QStringList{
        "Bedømmelse.: KAN IKKE BEDØMMES", "Integreret loudness.: kan ikke bedømmes: datafilteret"};
    // clang-format on
}

void TestReportVerdict::verdictBlock()
{
    QFETCH(Session, session);
    QFETCH(int, maxGapSeconds);
    QFETCH(int, iLNG);
    QFETCH(QStringList, lines);

    TExportOptions options;
    options.iLNG = iLNG;
    if (maxGapSeconds >= 0)
        options.rProfile.iMaxGapSeconds = maxGapSeconds;
    QTemporaryDir dir;
    const QString file = writeReport(dir, sessionOf(session), options);
    QVERIFY(!file.isEmpty());
    // Texts wrapped in their column may share a line with the other column's.
    const QString text = PdfReadBack::text(file, 1).simplified();
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" missing in:\n") + text));

    // Under the session information, above the statistics strip.
    const QList<PdfReadBack::Word> words = PdfReadBack::words(file, 1);
    const qreal verdict = topOf(words, iLNG == 1 ? QStringLiteral("Bedømmelse.:") : QStringLiteral("Verdict.:"));
    const qreal notes = topOf(words, iLNG == 1 ? QStringLiteral("Noter.:") : QStringLiteral("Notes.:"));
    const qreal strip = topOf(words, iLNG == 1 ? QStringLiteral("Niveau.:") : QStringLiteral("Level.:"));
    QVERIFY2(notes > 0 && verdict > notes && strip > verdict,
             qPrintable(QStringLiteral("%1 %2 %3").arg(notes).arg(verdict).arg(strip)));
}

void TestReportVerdict::firstPageKeepsItsRows()
{
    // The longest block the shipped profiles give: every rule not met, in two lines.
    TExportOptions options;
    options.rProfile = *LoudnessProfiles::find(QStringLiteral("ebu-r128-s1"));
    options.rProfile.iMaxGapSeconds = 0;
    QTemporaryDir dir;
    const QString file = writeReport(dir, sessionOf({-30.0, -3.0, 0, 2}, 41), options);
    QVERIFY(!file.isEmpty());
    QCOMPARE(PdfReadBack::info(file).value(QStringLiteral("Pages")).toInt(), 2);
    // The first page's last row ends above the footer; the second page starts with the next.
    const QList<PdfReadBack::Word> words = PdfReadBack::words(file, 1);
    const QString lastOnFirst = ExportFixture::timeCodeOf(39 + 2);
    const qreal lastRow = topOf(words, lastOnFirst);
    const qreal footer = topOf(words, QStringLiteral("Orvane"));
    QVERIFY2(lastRow > 0 && footer > lastRow + 10, qPrintable(QStringLiteral("%1 %2").arg(lastRow).arg(footer)));
    QVERIFY(PdfReadBack::text(file, 2).contains(ExportFixture::timeCodeOf(40 + 2)));
}

void TestReportVerdict::verdictColours_data()
{
    QTest::addColumn<QString>("profileId");
    QTest::addColumn<Session>("session");
    QTest::addColumn<QColor>("result");
    QTest::addColumn<QColor>("truePeak");

    // clang-format off
    QTest::newRow("PASS") << "ebu-r128" << Session{} << kGreen << kBlack;
    QTest::newRow("FAIL") << "ebu-r128" << Session{-21.9, -0.9} << kRed << kRed;
    QTest::newRow("CANNOT JUDGE") << "ebu-r128" << Session{-23.0, -3.0, 0} << kAmber << kAmber;
    // An advisory limit exceeded cautions, in a verdict that stays a pass.
    QTest::newRow("PASS, advisory limit exceeded") << "atsc-a85" << Session{-24.0, -1.5} << kGreen << kAmber;
    QTest::newRow("FAIL, advisory limit exceeded") << "atsc-a85" << Session{-21.0, -1.5} << kRed << kAmber;
    // clang-format on
}

void TestReportVerdict::verdictColours()
{
    QFETCH(QString, profileId);
    QFETCH(Session, session);
    QFETCH(QColor, result);
    QFETCH(QColor, truePeak);

    QTemporaryDir dir;
    const TLoadedSession loaded = sessionOf(session);
    const LoudnessProfile profile = *LoudnessProfiles::find(profileId);
    const QString file = drawnPage(
        dir, [&](TPdfPageFrame &frame, qreal top) { PdfVerdictBlock::Draw(frame, top, loaded, profile, 0); });
    QVERIFY(!file.isEmpty());
    const QColor seenResult = inkRightOf(file, QStringLiteral("Verdict.:"), kLeftColumnEnd);
    QVERIFY2(near(seenResult, result), qPrintable(seenResult.name()));
    const QColor seenPeak = inkRightOf(file, QStringLiteral("Peak.:"), kPageEnd);
    QVERIFY2(near(seenPeak, truePeak), qPrintable(seenPeak.name()));
}

void TestReportVerdict::sealColours_data()
{
    QTest::addColumn<std::optional<SealVerdict>>("verdict");
    QTest::addColumn<QColor>("colour");

    const auto seal = [](SealVerdict::State state, bool bSigned) {
        SealVerdict verdict;
        verdict.sReportID = QStringLiteral("A");
        verdict.state = state;
        if (bSigned)
            verdict.publicKey = QByteArray(32, '\x5a');
        return std::optional<SealVerdict>(verdict);
    };
    using State = SealVerdict::State;
    // clang-format off
    QTest::newRow("intact, signed") << seal(State::Intact, true) << kGreen;
    // Nothing proves who sealed it: not the green of a proof.
    QTest::newRow("intact, unsigned") << seal(State::Intact, false) << kAmber;
    QTest::newRow("altered") << seal(State::Altered, true) << kRed;
    QTest::newRow("signature invalid") << seal(State::SignatureInvalid, true) << kRed;
    QTest::newRow("unknown key") << seal(State::UnknownKey, true) << kRed;
    QTest::newRow("unsealed") << seal(State::Unsealed, false) << kAmber;
    QTest::newRow("not checked") << std::optional<SealVerdict>() << kAmber;
    // clang-format on
}

void TestReportVerdict::sealColours()
{
    QFETCH(std::optional<SealVerdict>, verdict);
    QFETCH(QColor, colour);

    QTemporaryDir dir;
    const QString file = drawnPage(
        dir, [&](TPdfPageFrame &frame, qreal top) { PdfSealBlock::Draw(frame, top, verdict, QStringLiteral("A"), 0); });
    QVERIFY(!file.isEmpty());
    const QColor seen = inkRightOf(file, QStringLiteral("Seal.:"), kLeftColumnEnd);
    QVERIFY2(near(seen, colour), qPrintable(seen.name()));
}

QTEST_MAIN(TestReportVerdict)
#include "tst_reportverdict.moc"
