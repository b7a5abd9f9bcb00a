// Texts in less room than they need: cut with "…" where the reader can tell, the whole
// text in the tool tip, and a path in the platform's separators with its file name.

#include "ui/mainwindow/StatusBarPanels.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/ElidedText.h"

#include <QDir>
#include <QStatusBar>
#include <QTest>

using ElidedText::TCut;

// Registers TCut with the meta-type system, so that cutTexts_data can make it a column type and
// cutTexts can fetch it with QFETCH.
Q_DECLARE_METATYPE(ElidedText::TCut)

class tst_ElidedTexts : public QObject
{
    Q_OBJECT

private slots:
    void cutTexts_data();
    void cutTexts();
    void labelCutsEachLineAndTellsTheWholeText();
    void databasePanelShowsThePlatformsPath();
};

void tst_ElidedTexts::cutTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TCut>("cut");
    // The room, in widths of the text's characters.
    QTest::addColumn<int>("room");
    // How the shown text begins and ends; empty: the whole text shows.
    QTest::addColumn<QString>("begins");
    QTest::addColumn<QString>("ends");

    const QString linux = QStringLiteral("/srv/audio/archive/2026/december/sessions.DB3");
    const QString windows = QStringLiteral("D:\\Audio\\Archive\\2026\\December\\sessions.DB3");
    // clang-format off
    QTest::newRow("path that fits")     << linux << TCut::Path << 60 << QString() << QString();
    // The linux path is 45 characters, so a room of 28 forces a cut. The row expects the cut
    // inside the folders: the root folder stays in front, and the separator and the whole file
    // name stay at the end.
    QTest::newRow("path cut in folder") << linux << TCut::Path << 28 << "/srv/" << "/sessions.DB3";
    QTest::newRow("windows path")       << windows << TCut::Path << 28 << "D:\\" << "\\sessions.DB3";
    // A room of 10 characters is narrower than "/sessions.DB3" alone, so the file name is cut too.
    // Only its first and last few characters can be expected.
    QTest::newRow("name wider than room") << linux << TCut::Path << 10 << "/sr" << "DB3";
    QTest::newRow("title that fits")    << "Evening News" << TCut::End << 20 << QString() << QString();
    // An End cut keeps the start of the title and puts the ellipsis last.
    QTest::newRow("title cut at end")   << "Sportslørdag-Eftermiddag med Håndbold" << TCut::End << 20 << "Sports" << "…";
    // clang-format on
}

void tst_ElidedTexts::cutTexts()
{
    QFETCH(QString, text);
    QFETCH(TCut, cut);
    QFETCH(int, room);
    QFETCH(QString, begins);
    QFETCH(QString, ends);
    const QFontMetrics metrics(QApplication::font());
    // Turns the room from characters into pixels through the text's average advance. For example,
    // a 45-character path that is 450 px wide gives 10 px per character, so a room of 28 becomes
    // 280 px. The multiplication comes first so that the integer division truncates only once.
    const int width = room * metrics.horizontalAdvance(text) / int(text.size());

    const ElidedText::TFit fit = ElidedText::Fit(metrics, text, width, cut);
    // Checked before the fits/cut split, so that both kinds of row must keep within the width.
    QVERIFY(metrics.horizontalAdvance(fit.sShown) <= width);
    if (begins.isEmpty()) {
        QCOMPARE(fit.sShown, text);
        QCOMPARE(fit.sToolTip, QString());
        return;
    }
    // QChar(0x2026) is the single-character ellipsis "…". A cut text must hold it between the
    // expected start and end.
    QVERIFY2(fit.sShown.startsWith(begins) && fit.sShown.endsWith(ends) && fit.sShown.contains(QChar(0x2026)),
             qPrintable(fit.sShown));
    QCOMPARE(fit.sToolTip, text);
}

void tst_ElidedTexts::labelCutsEachLineAndTellsTheWholeText()
{
    ElidedLabel label;
    const QString first = QStringLiteral("EBU R 128: FAIL so far");
    const QString second = QStringLiteral("0.0 dBFS sample peak, 1.0 dB above the limit of -1.0 dBTP");
    label.setText(first + u'\n' + second);
    // A layout with room gives it the whole text's width, and two lines' height.
    QVERIFY(label.sizeHint().width() >= label.fontMetrics().horizontalAdvance(second));
    QVERIFY(label.sizeHint().height() >= 2 * label.fontMetrics().height());
    // The minimum hint is narrower than even the first line, so a layout may shrink the label
    // below its text and make it cut.
    QVERIFY(label.minimumSizeHint().width() < label.fontMetrics().horizontalAdvance(first));

    label.resize(label.sizeHint());
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QCOMPARE(label.shownText(), label.text());
    QCOMPARE(label.toolTip(), QString());

    // This is 20 px wider than the first line, so the first line still fits whole and only the
    // longer second line is cut. A cut line turns the tool tip into the whole text.
    label.resize(label.fontMetrics().horizontalAdvance(first) + 20, label.height());
    const QStringList lines = label.shownText().split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), first);
    QVERIFY2(lines.at(1).endsWith(QChar(0x2026)), qPrintable(lines.at(1)));
    QCOMPARE(label.toolTip(), label.text());

    // An owner's tool tip stands whether the text is cut or not.
    label.setFixedToolTip(QStringLiteral("FAIL (EBU R 128 2020)"));
    QCOMPARE(label.toolTip(), QStringLiteral("FAIL (EBU R 128 2020)"));
}

void tst_ElidedTexts::databasePanelShowsThePlatformsPath()
{
    QStatusBar bar;
    TStatusBarPanels panels(bar);
    bar.resize(800, 30);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    // A database in "/srv/audio" showed as "/srv/a...\...\sessions.DB3".
    const QString path = QStringLiteral("/srv/audio/loudness-archive/studio-four/sessions.DB3");
    panels.setDatabaseFile(path);
    const QString native = QDir::toNativeSeparators(path);
    QCOMPARE(panels.text(1), native);
    const QString shown = panels.shownText(1);
    // On both kinds of platform the first four characters of the native path are kept, and the
    // shown text ends with the last separator and the file name.
    QVERIFY2(shown.startsWith(native.left(4)) && shown.contains(QChar(0x2026))
                 && shown.endsWith(native.mid(native.lastIndexOf(QDir::separator()))),
             qPrintable(shown));
    // A backslash shows up exactly when the platform's separator is a backslash, so on Unix no
    // mixed separators appear.
    QCOMPARE(shown.contains(u'\\'), QDir::separator() == u'\\');
    QCOMPARE(bar.findChild<ElidedLabel *>(QStringLiteral("StatusPanel1"))->toolTip(), native);

    // The short path fits the panel, so it shows whole. The tool tip that the long path set must
    // be cleared rather than left over.
    panels.setDatabaseFile(QStringLiteral("/srv/a.DB3"));
    QCOMPARE(panels.shownText(1), QDir::toNativeSeparators(QStringLiteral("/srv/a.DB3")));
    QCOMPARE(bar.findChild<ElidedLabel *>(QStringLiteral("StatusPanel1"))->toolTip(), QString());
}

QTEST_MAIN(tst_ElidedTexts)
#include "tst_elidedtexts.moc"
