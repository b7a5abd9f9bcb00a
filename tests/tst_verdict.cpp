// The verdict of a session against a loudness profile and the gaps in its record,
// at and around every limit: exactly on it, a hundredth over, the relative scale, a
// configuration that does not say enough, levels the session did not store, and
// limits the profile only recommends.

#include "store/SessionSamples.h"
#include "store/SessionStatistics.h"
#include "verdict/LiveVerdict.h"
#include "verdict/LoudnessProfiles.h"
#include "verdict/SessionGaps.h"
#include "verdict/SessionVerdict.h"

#include <QtTest>

namespace {

// Both mean "no value" in the data rows, in different columns. kNotStored as scaleMode makes the
// setup invalid; kNone as maxGapSeconds keeps the profile's own gap limit.
constexpr int kNotStored = -1;
constexpr int kNone = -1;

// Gives every sample the same fixed levels, so only the timecodes decide the gaps found.
TSessionSamples samplesAt(const QStringList &timeCodes)
{
    TSessionSamples samples;
    // The append arguments are used in this order throughout: timecode, peak, short-term high,
    // low, integrated, a trailing 0, and in gapsAmongFilteredSamples a sample number.
    for (const QString &timeCode : timeCodes)
        samples.append(timeCode, -10.0, -20.0, -30.0, -23.0, 0);
    return samples;
}

} // namespace

class TestVerdict : public QObject
{
    Q_OBJECT

private slots:
    void gaps_data();
    void gaps();
    void gapsAmongFilteredSamples();
    void verdict_data();
    void verdict();
    void missingLevels_data();
    void missingLevels();
    void partlyStoredConfiguration_data();
    void partlyStoredConfiguration();
    void limitAsWrittenIsMet_data();
    void limitAsWrittenIsMet();
    void unjudged();
    void liveVerdictFollowsTheStoredOne();
};

void TestVerdict::gaps_data()
{
    // gapRows holds, for each gap, the row index of the sample that follows it.
    QTest::addColumn<QStringList>("timeCodes");
    QTest::addColumn<QList<int>>("gapRows");
    QTest::addColumn<int>("missingSeconds");
    QTest::addColumn<int>("longestSeconds");

    // clang-format off
    QTest::newRow("every second") << QStringList{"10:00:00:00", "10:00:01:00", "10:00:02:00"} << QList<int>{} << 0 << 0;
    // 10:00:00 to 10:00:03 skips seconds 1 and 2. One gap is reported at row 1, with 2 seconds
    // missing.
    QTest::newRow("two seconds missing") << QStringList{"10:00:00:00", "10:00:03:00", "10:00:04:00"} << QList<int>{1} << 2 << 2;
    // A repeated second is neither a gap nor a negative count.
    QTest::newRow("the same second twice") << QStringList{"10:00:00:00", "10:00:00:00", "10:00:01:00"} << QList<int>{} << 0 << 0;
    QTest::newRow("through midnight") << QStringList{"23:59:58:00", "23:59:59:00", "00:00:00:00", "00:00:01:00"} << QList<int>{} << 0 << 0;
    // 23:59:58 to 00:00:02 wraps past midnight: 23:59:59, 00:00:00 and 00:00:01 are missing, 3
    // seconds.
    QTest::newRow("midnight inside a gap") << QStringList{"23:59:58:00", "00:00:02:00"} << QList<int>{1} << 3 << 3;
    // The first gap misses 1 second (10:00:00 to 10:00:02) and the second 57 (10:00:02 to
    // 10:01:00). Missing adds to 58; the longest is 57.
    QTest::newRow("two gaps, the longest counts") << QStringList{"10:00:00:00", "10:00:02:00", "10:01:00:00"} << QList<int>{1, 2} << 58 << 57;
    // Rows whose timecode cannot be read are passed over. The step from 10:00:00 to 10:00:01
    // across them counts as consecutive, so no gap is found.
    QTest::newRow("a timecode that is no time") << QStringList{"10:00:00:00", "", "1x:00:01:00", "10:00:01:00"} << QList<int>{} << 0 << 0;
    // clang-format on
}

void TestVerdict::gaps()
{
    QFETCH(QStringList, timeCodes);
    QFETCH(QList<int>, gapRows);
    QFETCH(int, missingSeconds);
    QFETCH(int, longestSeconds);

    // Each gap carries the timecode of the row after it, and the loop checks that against the
    // input at that row.
    const SessionGaps found = SessionGaps::Find(samplesAt(timeCodes));
    QList<int> rows;
    for (const SessionGap &gap : found.gaps) {
        rows.append(gap.iRow);
        QCOMPARE(gap.sTimeCodeAfter, timeCodes.at(gap.iRow));
    }
    QCOMPARE(rows, gapRows);
    QCOMPARE(found.iMissingSeconds, missingSeconds);
    QCOMPARE(found.iLongestSeconds, longestSeconds);
}

void TestVerdict::gapsAmongFilteredSamples()
{
    // Samples 1, 2, 5, 6 and 9 of a session a data filter narrowed. Samples were left
    // out between 2 and 5 and between 6 and 9, so those steps say nothing; 5 and 6 are
    // neighbours three seconds apart across midnight: two seconds are missing.
    TSessionSamples samples;
    const QList<QPair<int, QString>> kept{
        {1, "23:59:50:00"}, {2, "23:59:51:00"}, {5, "23:59:59:00"}, {6, "00:00:02:00"}, {9, "00:00:09:00"}};
    for (const auto &[number, timeCode] : kept)
        samples.append(timeCode, -10.0, -20.0, -30.0, -23.0, 0, number);
    const SessionGaps found = SessionGaps::Find(samples);
    QCOMPARE(found.gaps.size(), 1);
    // 3 is the gap's position in the kept list, at the sample numbered 6. It is not the sample
    // number itself.
    QCOMPARE(found.gaps.first().iRow, 3);
    QCOMPARE(found.iMissingSeconds, 2);
}

void TestVerdict::verdict_data()
{
    QTest::addColumn<QString>("profileId");
    QTest::addColumn<int>("maxGapSeconds");
    // Read from the expected texts: scale modes 1 and 2 judge levels as LUFS, and 0 adds
    // referenceLevel to them. Peak mode 1 is true peak and 0 sample peak.
    QTest::addColumn<int>("scaleMode");
    QTest::addColumn<double>("referenceLevel");
    QTest::addColumn<int>("peakMode");
    QTest::addColumn<double>("integrated");
    QTest::addColumn<double>("peak");
    QTest::addColumn<double>("shortTerm");
    QTest::addColumn<int>("longestGap");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("texts");

    // From the expected texts: r128 means -23.0 +/- 1.0 LUFS with a -1.0 dBTP peak limit. s1
    // narrows that to +/- 0.5 and adds a -18.0 LUFS short-term maximum.
    const QString r128 = QStringLiteral("ebu-r128");
    const QString s1 = QStringLiteral("ebu-r128-s1");
    // clang-format off
    QTest::newRow("on target") << r128 << kNone << 1 << -23.0 << 1 << -23.0 << -3.0 << -20.0 << 0 << "PASS"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP"};
    // The edge value -22.0 passes, so the upper end of the range is closed.
    QTest::newRow("upper edge") << r128 << kNone << 1 << -23.0 << 1 << -22.0 << -3.0 << -20.0 << 0 << "PASS"
        << QStringList{"-22.0 LUFS, within -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP"};
    // Judged on the number stored, not on the tenths it would be shown in.
    QTest::newRow("hundredths over the upper edge") << r128 << kNone << 1 << -23.0 << 1 << -21.96 << -0.96 << -20.0 << 0 << "FAIL"
        << QStringList{"-21.96 LUFS, 1.04 LU above -23.0 +/- 1.0", "-0.96 dBTP, 0.04 dB above the limit of -1.0 dBTP"};
    QTest::newRow("a hundredth under the upper edge") << r128 << kNone << 1 << -23.0 << 1 << -22.01 << -1.01 << -20.0 << 0 << "PASS"
        << QStringList{"-22.01 LUFS, within -23.0 +/- 1.0", "-1.01 dBTP, at most -1.0 dBTP"};
    // atsc-a85 is -24.0 +/- 2.0, so its lower edge is -26.0. The loudness text gives the distance
    // from the target, 2.05 LU, not from the edge. The peak text instead gives the distance from
    // the limit.
    QTest::newRow("hundredths over the lower edge") << "atsc-a85" << kNone << 1 << -23.0 << 1 << -26.05 << -3.0 << -20.0 << 0 << "FAIL"
        << QStringList{"-26.05 LUFS, 2.05 LU below -24.0 +/- 2.0", "-3.0 dBTP, at most -2.0 dBTP (advisory)"};
    QTest::newRow("short-term hundredths over") << s1 << kNone << 1 << -23.0 << 1 << -23.0 << -3.0 << -17.96 << 0 << "FAIL"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 0.5", "-3.0 dBTP, at most -1.0 dBTP",
                       "-17.96 LUFS, 0.04 LU above the limit of -18.0 LUFS"};
    QTest::newRow("0.1 LU above") << r128 << kNone << 1 << -23.0 << 1 << -21.9 << -3.0 << -20.0 << 0 << "FAIL"
        << QStringList{"-21.9 LUFS, 1.1 LU above -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP"};
    QTest::newRow("lower edge") << r128 << kNone << 2 << -23.0 << 1 << -24.0 << -3.0 << -20.0 << 0 << "PASS"
        << QStringList{"-24.0 LUFS, within -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP"};
    QTest::newRow("0.1 LU below") << r128 << kNone << 2 << -23.0 << 1 << -24.1 << -3.0 << -20.0 << 0 << "FAIL"
        << QStringList{"-24.1 LUFS, 1.1 LU below -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP"};
    QTest::newRow("peak on the limit") << r128 << kNone << 1 << -23.0 << 1 << -23.0 << -1.0 << -20.0 << 0 << "PASS"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 1.0", "-1.0 dBTP, at most -1.0 dBTP"};
    QTest::newRow("peak 0.1 dB over") << r128 << kNone << 1 << -23.0 << 1 << -23.0 << -0.9 << -20.0 << 0 << "FAIL"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 1.0", "-0.9 dBTP, 0.1 dB above the limit of -1.0 dBTP"};
    // Relative scale: the stored 1.0 plus the reference -23.0 is judged and printed as -22.0 LUFS,
    // exactly on the upper edge.
    QTest::newRow("relative scale on the edge") << r128 << kNone << 0 << -23.0 << 1 << 1.0 << -3.0 << 0.0 << 0 << "PASS"
        << QStringList{"-22.0 LUFS, within -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP"};
    QTest::newRow("relative scale 0.1 over") << r128 << kNone << 0 << -23.0 << 1 << 1.1 << -3.0 << 0.0 << 0 << "FAIL"
        << QStringList{"-21.9 LUFS, 1.1 LU above -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP"};
    // A stored 0.0 with reference -24.0 becomes -24.0 LUFS. It is judged against the profile's
    // -23.0 target, not the session's reference.
    QTest::newRow("relative scale, other reference") << r128 << kNone << 0 << -24.0 << 1 << 0.0 << -3.0 << 0.0 << 0 << "PASS"
        << QStringList{"-24.0 LUFS, within -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP"};
    // kNotStored makes the setup invalid, and every rule then gives the same cannot-judge text,
    // the peak rule included.
    QTest::newRow("no configuration") << r128 << kNone << kNotStored << 0.0 << 0 << -23.0 << -3.0 << -20.0 << 0 << "CANNOT JUDGE"
        << QStringList{"cannot judge: the session holds no complete loudness configuration",
                       "cannot judge: the session holds no complete loudness configuration"};
    // Scale code 7 leaves only the loudness rule unjudged. The peak rule still judges, in dBTP.
    QTest::newRow("unknown scale") << r128 << kNone << 7 << -23.0 << 1 << -23.0 << -3.0 << -20.0 << 0 << "CANNOT JUDGE"
        << QStringList{"cannot judge: the session's loudness scale is not known", "-3.0 dBTP, at most -1.0 dBTP"};
    // Sample peaks under the limit leave the peak rule unjudged. The next row shows that a sample
    // peak over the limit fails outright.
    QTest::newRow("sample peaks under the limit") << r128 << kNone << 1 << -23.0 << 0 << -23.0 << -1.5 << -20.0 << 0 << "CANNOT JUDGE"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 1.0",
                       "cannot judge: the meter measured sample peaks, not true peaks (highest -1.5 dBFS)"};
    QTest::newRow("sample peak already over") << r128 << kNone << 1 << -23.0 << 0 << -23.0 << -0.5 << -20.0 << 0 << "FAIL"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 1.0",
                       "-0.5 dBFS sample peak, 0.5 dB above the limit of -1.0 dBTP"};
    // -999 is outside the known peak modes.
    QTest::newRow("unknown peak mode") << r128 << kNone << 1 << -23.0 << -999 << -23.0 << -3.0 << -20.0 << 0 << "CANNOT JUDGE"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 1.0", "cannot judge: the session's peak mode is not known"};
    // FAIL outweighs CANNOT JUDGE; the last row shows it also outweighs INCOMPLETE.
    QTest::newRow("fail outweighs cannot judge") << r128 << kNone << 1 << -23.0 << 0 << -20.0 << -3.0 << -20.0 << 0 << "FAIL"
        << QStringList{"-20.0 LUFS, 3.0 LU above -23.0 +/- 1.0",
                       "cannot judge: the meter measured sample peaks, not true peaks (highest -3.0 dBFS)"};
    QTest::newRow("short-term on the limit") << s1 << kNone << 1 << -23.0 << 1 << -23.5 << -3.0 << -18.0 << 0 << "PASS"
        << QStringList{"-23.5 LUFS, within -23.0 +/- 0.5", "-3.0 dBTP, at most -1.0 dBTP", "-18.0 LUFS, at most -18.0 LUFS"};
    QTest::newRow("short-term 0.1 over") << s1 << kNone << 1 << -23.0 << 1 << -23.0 << -3.0 << -17.9 << 0 << "FAIL"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 0.5", "-3.0 dBTP, at most -1.0 dBTP",
                       "-17.9 LUFS, 0.1 LU above the limit of -18.0 LUFS"};
    // The short-term maximum is converted as well: 5.1 LU plus -23.0 is -17.9 LUFS, 0.1 over
    // -18.0.
    QTest::newRow("short-term in the relative scale") << s1 << kNone << 0 << -23.0 << 1 << 0.0 << -3.0 << 5.1 << 0 << "FAIL"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 0.5", "-3.0 dBTP, at most -1.0 dBTP",
                       "-17.9 LUFS, 0.1 LU above the limit of -18.0 LUFS"};
    // A/85's true-peak figure is a recommendation: reported, never a failure, and a
    // meter that cannot measure it leaves the verdict judged.
    QTest::newRow("advisory peak over its limit") << "atsc-a85" << kNone << 2 << -24.0 << 1 << -26.0 << -1.5 << -10.0 << 0 << "PASS"
        << QStringList{"-26.0 LUFS, within -24.0 +/- 2.0", "-1.5 dBTP, 0.5 dB above the limit of -2.0 dBTP (advisory)"};
    QTest::newRow("advisory peak not judged") << "atsc-a85" << kNone << 2 << -24.0 << 0 << -26.0 << -3.0 << -10.0 << 0 << "PASS"
        << QStringList{"-26.0 LUFS, within -24.0 +/- 2.0",
                       "cannot judge: the meter measured sample peaks, not true peaks (highest -3.0 dBFS) (advisory)"};
    QTest::newRow("advisory peak beside a failure") << "atsc-a85" << kNone << 2 << -24.0 << 1 << -21.9 << -1.5 << -10.0 << 0 << "FAIL"
        << QStringList{"-21.9 LUFS, 2.1 LU above -24.0 +/- 2.0", "-1.5 dBTP, 0.5 dB above the limit of -2.0 dBTP (advisory)"};
    // A gap limit adds a third rule. A longest gap equal to the limit passes; one second more
    // gives INCOMPLETE.
    QTest::newRow("gap of exactly the limit") << r128 << 60 << 1 << -23.0 << 1 << -23.0 << -3.0 << -20.0 << 60 << "PASS"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP",
                       "1 gap(s), 60 s missing, the longest 60 s, at most 60 s"};
    QTest::newRow("gap a second over") << r128 << 60 << 1 << -23.0 << 1 << -23.0 << -3.0 << -20.0 << 61 << "INCOMPLETE"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP",
                       "1 gap(s), 61 s missing, the longest 61 s, over the limit of 60 s"};
    QTest::newRow("fail outweighs incomplete") << r128 << 60 << 1 << -23.0 << 1 << -21.9 << -3.0 << -20.0 << 61 << "FAIL"
        << QStringList{"-21.9 LUFS, 1.1 LU above -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP",
                       "1 gap(s), 61 s missing, the longest 61 s, over the limit of 60 s"};
    // clang-format on
}

void TestVerdict::verdict()
{
    QFETCH(QString, profileId);
    QFETCH(int, maxGapSeconds);
    QFETCH(int, scaleMode);
    QFETCH(double, referenceLevel);
    QFETCH(int, peakMode);
    QFETCH(double, integrated);
    QFETCH(double, peak);
    QFETCH(double, shortTerm);
    QFETCH(int, longestGap);
    QFETCH(QString, result);
    QFETCH(QStringList, texts);

    // find gives an empty optional for an unknown id. QVERIFY ends the row before the dereferences
    // below.
    std::optional<LoudnessProfile> profile = LoudnessProfiles::find(profileId);
    QVERIFY(profile);
    // Only rows with a gap limit change this copy of the profile. For the others the expected
    // texts show no gap rule.
    if (maxGapSeconds != kNone)
        profile->iMaxGapSeconds = maxGapSeconds;

    TLoudnessSetup setup;
    // The setup is valid exactly when a scale mode is given. Rows with kNotStored still fill the
    // other fields, and the expected texts show they are then not used.
    setup.bValid = scaleMode != kNotStored;
    setup.iScaleMode = scaleMode;
    setup.fReferenceLevel = referenceLevel;
    setup.iPeakMode = peakMode;

    TSessionSamples samples;
    // The second sample's peak and short-term are 1.0 lower, so this sample holds the maxima the
    // rules judge. Its integrated value sits 0.5 under the row's, so reading the wrong sample's
    // integrated value would change the text.
    samples.append(u"10:00:00:00", peak, shortTerm, shortTerm - 5.0, integrated - 0.5, 0);
    // The integrated loudness is the last sample's, the extremes are the first's.
    const QString sLast = QTime(10, 0).addSecs(longestGap + 1).toString(QStringLiteral("hh:mm:ss"))
                          + QStringLiteral(":00");
    // sLast is longestGap + 1 seconds after 10:00:00, so exactly longestGap seconds are missing.
    // 60 gives 10:01:01:00 and 60 missing; 0 gives 10:00:01:00 and no gap.
    samples.append(sLast, peak - 1.0, shortTerm - 1.0, shortTerm - 6.0, integrated, 0);

    // Statistics and gaps come from the same two samples. The rules come back in the order the
    // expected lists show: integrated loudness, peak, then short-term and gap when the profile has
    // them.
    const SessionVerdict verdict = SessionVerdict::Judge(setup, TSessionStatistics::Compute(samples),
                                                         SessionGaps::Find(samples), *profile);
    QStringList got;
    for (const VerdictRule &rule : verdict.rules)
        got.append(rule.sText);
    QCOMPARE(got, texts);
    // resultName gives the upper-case word the result column holds.
    QCOMPARE(SessionVerdict::resultName(verdict.result), result);
}

void TestVerdict::missingLevels_data()
{
    QTest::addColumn<QString>("profileId");
    QTest::addColumn<int>("scaleMode");
    // Per sample: its integrated loudness, its peak and the levels its row did not store.
    QTest::addColumn<QList<double>>("integrated");
    QTest::addColumn<QList<int>>("missing");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("texts");

    // A mask marking every level of a row as not stored.
    const int all = mlInstantaneousPeak | mlLoudnessHi | mlLoudnessLo | mlLoudnessInt;
    const QList<int> onePeakMissing = [] {
        // Thirty rows where only row 17 lacks its peak, so the peak rule still has 29 values to
        // judge.
        QList<int> rows(30, 0);
        rows[17] = mlInstantaneousPeak;
        return rows;
    }();
    // clang-format off
    // Read as 0.0 LU an all-NULL session would be -24.0 LUFS, a pass.
    QTest::newRow("every level NULL, relative scale") << "atsc-a85" << 0 << QList<double>{0.0, 0.0} << QList<int>{all, all}
        << "CANNOT JUDGE" << QStringList{"cannot judge: the session's last sample holds no integrated loudness",
                                         "cannot judge: the session's samples hold no peak level (advisory)"};
    QTest::newRow("last integrated NULL") << "ebu-r128" << 1 << QList<double>{-23.0, 0.0} << QList<int>{0, mlLoudnessInt}
        << "CANNOT JUDGE" << QStringList{"cannot judge: the session's last sample holds no integrated loudness",
                                         "-3.0 dBTP, at most -1.0 dBTP"};
    // The running value before it was 6 LU loud: it is no programme's loudness.
    QTest::newRow("last integrated NULL after a loud one") << "ebu-r128" << 0 << QList<double>{6.0, 0.0}
        << QList<int>{0, mlLoudnessInt} << "CANNOT JUDGE"
        << QStringList{"cannot judge: the session's last sample holds no integrated loudness", "-3.0 dBTP, at most -1.0 dBTP"};
    // Only the last sample's integrated loudness is judged, so a missing one earlier does not
    // matter.
    QTest::newRow("an earlier integrated NULL") << "ebu-r128" << 1 << QList<double>{0.0, -23.0} << QList<int>{mlLoudnessInt, 0}
        << "PASS" << QStringList{"-23.0 LUFS, within -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP"};
    QTest::newRow("one peak NULL among 30") << "ebu-r128-s1" << 1 << QList<double>(30, -23.0) << onePeakMissing
        << "PASS" << QStringList{"-23.0 LUFS, within -23.0 +/- 0.5", "-3.0 dBTP, at most -1.0 dBTP",
                                 "-20.0 LUFS, at most -18.0 LUFS"};
    QTest::newRow("no peak at all") << "ebu-r128" << 1 << QList<double>{-23.0, -23.0}
        << QList<int>{mlInstantaneousPeak, mlInstantaneousPeak} << "CANNOT JUDGE"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 1.0", "cannot judge: the session's samples hold no peak level"};
    QTest::newRow("no short-term maximum at all") << "ebu-r128-s1" << 1 << QList<double>{-23.0, -23.0}
        << QList<int>{mlLoudnessHi, mlLoudnessHi} << "CANNOT JUDGE"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 0.5", "-3.0 dBTP, at most -1.0 dBTP",
                       "cannot judge: the session's samples hold no short-term loudness"};
    // clang-format on
}

void TestVerdict::missingLevels()
{
    QFETCH(QString, profileId);
    QFETCH(int, scaleMode);
    QFETCH(QList<double>, integrated);
    QFETCH(QList<int>, missing);
    QFETCH(QString, result);
    QFETCH(QStringList, texts);

    TLoudnessSetup setup;
    setup.bValid = true;
    setup.iScaleMode = scaleMode;
    setup.fReferenceLevel = -24.0;
    setup.iPeakMode = 1;
    // A level the row did not store reads 0.0, which would break every limit here.
    TSessionSamples samples;
    for (int row = 0; row < integrated.size(); ++row) {
        // With reference -24.0, the relative levels 4.0 and -6.0 stand for the -20.0 and -30.0
        // LUFS used in the absolute scale.
        const bool bRelative = scaleMode == 0;
        const int iMissing = missing.at(row);
        // Gives 0.0 when the level's bit is set in the row's mask, and the given value otherwise.
        const auto stored = [iMissing](int level, double value) { return iMissing & level ? 0.0 : value; };
        // Rows are one second apart from 10:00:00, so no gap rule is touched.
        samples.append(QTime(10, 0).addSecs(row).toString(QStringLiteral("hh:mm:ss:00")),
                       stored(mlInstantaneousPeak, -3.0), stored(mlLoudnessHi, bRelative ? 4.0 : -20.0),
                       stored(mlLoudnessLo, bRelative ? -6.0 : -30.0), stored(mlLoudnessInt, integrated.at(row)), 0);
        // The mask is recorded against its row; the expected verdicts depend on it being read
        // instead of the 0.0 values.
        samples.setMissing(row, quint8(iMissing));
    }
    const SessionVerdict verdict = SessionVerdict::Judge(
        setup, TSessionStatistics::Compute(samples), SessionGaps::Find(samples), *LoudnessProfiles::find(profileId));
    QStringList got;
    for (const VerdictRule &rule : verdict.rules)
        got.append(rule.sText);
    QCOMPARE(got, texts);
    QCOMPARE(SessionVerdict::resultName(verdict.result), result);
}

void TestVerdict::partlyStoredConfiguration_data()
{
    QTest::addColumn<QString>("profileId");
    QTest::addColumn<int>("scaleMode");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("texts");

    // clang-format off
    QTest::newRow("peak mode missing, no required peak rule") << "atsc-a85" << 1 << QStringList{"iLoudnessPeakMode"} << "PASS"
        << QStringList{"-23.0 LUFS, within -24.0 +/- 2.0", "cannot judge: the session's peak mode was not stored (advisory)"};
    QTest::newRow("peak mode missing") << "ebu-r128" << 1 << QStringList{"iLoudnessPeakMode"} << "CANNOT JUDGE"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 1.0", "cannot judge: the session's peak mode was not stored"};
    QTest::newRow("reference missing, absolute scale") << "ebu-r128" << 1 << QStringList{"fLoudnessReferenceLevel"} << "PASS"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP"};
    QTest::newRow("reference missing, relative scale") << "ebu-r128" << 0 << QStringList{"fLoudnessReferenceLevel"} << "CANNOT JUDGE"
        << QStringList{"cannot judge: the session's reference level, which its relative scale needs, was not stored",
                       "-3.0 dBTP, at most -1.0 dBTP"};
    QTest::newRow("scale missing") << "ebu-r128-s1" << 0 << QStringList{"iLoudnessScaleMode", "fLoudnessGateLevel"} << "CANNOT JUDGE"
        << QStringList{"cannot judge: the session's loudness scale was not stored", "-3.0 dBTP, at most -1.0 dBTP",
                       "cannot judge: the session's loudness scale was not stored"};
    QTest::newRow("values no rule needs") << "ebu-r128" << 1 << QStringList{"fLoudnessGateLevel", "iLoudnessFilter"} << "PASS"
        << QStringList{"-23.0 LUFS, within -23.0 +/- 1.0", "-3.0 dBTP, at most -1.0 dBTP"};
    // clang-format on
}

void TestVerdict::partlyStoredConfiguration()
{
    QFETCH(QString, profileId);
    QFETCH(int, scaleMode);
    QFETCH(QStringList, missing);
    QFETCH(QString, result);
    QFETCH(QStringList, texts);

    // As a session row with those columns NULL reads: they hold 0, which is a real code.
    TLoudnessSetup setup;
    setup.iScaleMode = scaleMode;
    setup.iPeakMode = 1;
    setup.fReferenceLevel = -23.0;
    setup.slMissing = missing;
    // Each missing field is overwritten with 0, so only slMissing tells it from a stored 0. In
    // verdict_data, scale 0 is the relative scale and peak 0 means sample peaks.
    for (const QString &column : missing) {
        if (column == QLatin1String("iLoudnessScaleMode"))
            setup.iScaleMode = 0;
        else if (column == QLatin1String("iLoudnessPeakMode"))
            setup.iPeakMode = 0;
        else if (column == QLatin1String("fLoudnessReferenceLevel"))
            setup.fReferenceLevel = 0.0;
    }
    TSessionSamples samples;
    // A relative session stores integrated 0.0, which with the reference -23.0 reads as -23.0
    // LUFS. An absolute one stores -23.0 directly, so both are judged at the same level.
    samples.append(u"10:00:00:00", -3.0, -20.0, -30.0, scaleMode == 0 ? 0.0 : -23.0, 0);
    const SessionVerdict verdict = SessionVerdict::Judge(
        setup, TSessionStatistics::Compute(samples), SessionGaps::Find(samples), *LoudnessProfiles::find(profileId));
    QStringList got;
    for (const VerdictRule &rule : verdict.rules)
        got.append(rule.sText);
    QCOMPARE(got, texts);
    QCOMPARE(SessionVerdict::resultName(verdict.result), result);
}

void TestVerdict::limitAsWrittenIsMet_data()
{
    QTest::addColumn<double>("integrated");
    QTest::addColumn<double>("shortTerm");
    QTest::addColumn<QString>("result");

    // A station's -24.1 +0.7/-1.1 LU: as doubles -24.1 + 0.7 is below -23.4, so a
    // stored -23.4 would be over it if the sum were taken as the limit.
    // clang-format off
    QTest::newRow("on the upper edge") << -23.4 << -15.6 << "PASS";
    QTest::newRow("on the lower edge") << -25.2 << -15.6 << "PASS";
    QTest::newRow("a hundredth over the upper edge") << -23.39 << -15.6 << "FAIL";
    QTest::newRow("a hundredth under the lower edge") << -25.21 << -15.6 << "FAIL";
    QTest::newRow("short-term a hundredth over") << -24.1 << -15.59 << "FAIL";
    // clang-format on
}

void TestVerdict::limitAsWrittenIsMet()
{
    QFETCH(double, integrated);
    QFETCH(double, shortTerm);
    QFETCH(QString, result);

    // Target -24.1 with 1.1 below and 0.7 above puts the edges at -25.2 and -23.4. The data rows
    // land exactly on those edges and then a hundredth past them.
    LoudnessProfile profile;
    profile.sId = QStringLiteral("station");
    profile.fTargetLoudness = -24.1;
    profile.fDeviationBelow = 1.1;
    profile.fDeviationAbove = 0.7;
    profile.fMaxShortTermLoudness = -15.6;
    TLoudnessSetup setup;
    setup.bValid = true;
    setup.iScaleMode = 1;
    TSessionSamples samples;
    // One sample carries both the integrated value and the short-term maximum being judged.
    samples.append(u"10:00:00:00", -3.0, shortTerm, -30.0, integrated, 0);
    const SessionVerdict verdict = SessionVerdict::Judge(setup, TSessionStatistics::Compute(samples),
                                                         SessionGaps::Find(samples), profile);
    QCOMPARE(SessionVerdict::resultName(verdict.result), result);
}

void TestVerdict::unjudged()
{
    // Unjudged builds a verdict with no samples from a profile and a reason. The summary shows the
    // result, the profile's name in brackets, and the reason after "cannot judge: ".
    const SessionVerdict verdict = SessionVerdict::Unjudged(*LoudnessProfiles::find(QStringLiteral("ebu-r128")),
                                                            QStringLiteral("no samples"));
    QCOMPARE(verdict.result, VerdictResult::CannotJudge);
    QCOMPARE(verdict.summary(), QStringLiteral("CANNOT JUDGE (EBU R 128 4.0 (2020)): cannot judge: no samples"));
}

void TestVerdict::liveVerdictFollowsTheStoredOne()
{
    // A run with a gap across midnight, a peak over the limit, a loud second and an
    // integrated value that goes out of the tolerance and back.
    struct Sample
    {
        const char *timeCode;
        double peak;
        double shortTerm;
        double integrated;
    };
    // The fourth timecode does not parse. 23:59:58 to 00:00:01 misses 2 seconds; 00:00:03 to
    // 00:00:09 misses 5, over the limit of 3 set below.
    const Sample run[] = {{"23:59:57:00", -3.0, -20.0, -30.0}, {"23:59:58:00", -2.0, -17.5, -25.0},
                          {"00:00:01:00", -0.5, -19.0, -23.0}, {"xx:00:02:00", -3.0, -30.0, -21.5},
                          {"00:00:03:00", -4.0, -22.0, -22.4}, {"00:00:09:00", -6.0, -25.0, -22.0}};
    TLoudnessSetup setup;
    setup.bValid = true;
    setup.iScaleMode = 1;
    setup.iPeakMode = 1;
    // A local copy of the profile, changed only here, so its gap limit applies to both verdicts
    // below.
    LoudnessProfile profile = *LoudnessProfiles::find("ebu-r128-s1");
    profile.iMaxGapSeconds = 3;
    LiveVerdict live;
    // start takes the setup before any sample is added. The live verdict is compared after every
    // sample, not only at the end.
    live.start(setup);
    TSessionSamples stored;
    for (const Sample &sample : run) {
        live.add(QString::fromLatin1(sample.timeCode), sample.peak, sample.shortTerm, sample.integrated);
        // The stored run gets -40.0 as its low level, which the live verdict never receives, so
        // neither verdict may depend on it.
        stored.append(QString::fromLatin1(sample.timeCode), sample.peak, sample.shortTerm, -40.0, sample.integrated, 0);
        // The stored verdict is recomputed from all samples so far. The live one has to match its
        // summary after each added sample.
        const SessionVerdict expected = SessionVerdict::Judge(setup, TSessionStatistics::Compute(stored),
                                                              SessionGaps::Find(stored), profile);
        QCOMPARE(live.judge(profile).summary(), expected.summary());
    }
    // Every added sample is counted, the unreadable one included: 6.
    QCOMPARE(live.samples(), 6);
    // A new session starts from nothing.
    live.start(setup);
    QCOMPARE(live.samples(), 0);
}

QTEST_GUILESS_MAIN(TestVerdict)
#include "tst_verdict.moc"
