#include "instrument/ReceiveBuffer.h"

#include <QAtomicInteger>
#include <QTest>
#include <QThread>

#include <memory>

class TestReceiveBuffer : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void lineAssembly_data()
    {
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("left");

        QTest::newRow("CR LF at the end") << QStringList{"L;a;\r\n"} << true << "L;a;" << "";
        QTest::newRow("LF CR at the end") << QStringList{"L;a;\n\r"} << true << "L;a;" << "";
        QTest::newRow("CR alone") << QStringList{"L;a;\r"} << false << "" << "L;a;\r";
        QTest::newRow("LF alone") << QStringList{"L;a;\n"} << false << "" << "L;a;\n";
        QTest::newRow("CR CR") << QStringList{"L;a;\r\r"} << false << "" << "L;a;\r\r";
        QTest::newRow("only the last two characters go")
            << QStringList{"L;a;\r\r\n"} << true << "L;a;\r" << "";
        QTest::newRow("terminator split over chunks")
            << QStringList{"L;a;\r", "\n"} << true << "L;a;" << "";
        QTest::newRow("line split over chunks")
            << QStringList{"L;1", "2;", "\r\n"} << true << "L;12;" << "";
        QTest::newRow("terminator inside stays")
            << QStringList{"L;a;\r\nL;b"} << false << "" << "L;a;\r\nL;b";
        QTest::newRow("terminator inside stays when completed later")
            << QStringList{"L;a;\r\nL;b", ";\r\n"} << true << "L;a;\r\nL;b;" << "";
        QTest::newRow("lines concatenated without separators")
            << QStringList{"L;a;\r\n", "L;b;\n\r", "L;c;\r\n"} << true << "L;a;L;b;L;c;" << "";
        QTest::newRow("empty line is complete") << QStringList{"\r\n"} << true << "" << "";
        QTest::newRow("nothing received") << QStringList{} << false << "" << "";
        // A chunk after the last completion belongs to the next line: it stays behind
        // rather than being taken half.
        QTest::newRow("start of the next line stays")
            << QStringList{"L;a;\r\n", "L;b"} << true << "L;a;" << "L;b";
    }
    // clang-format on
    void lineAssembly()
    {
        QFETCH(QStringList, chunks);
        QFETCH(bool, complete);
        QFETCH(QString, taken);
        QFETCH(QString, left);

        TReceiveBuffer buffer;
        for (const QString &chunk : chunks)
            buffer.AppendReceivedText(chunk);
        QCOMPARE(buffer.hasCompleteText(), complete);
        QCOMPARE(buffer.takeText(), taken);
        QVERIFY(!buffer.hasCompleteText());
        QCOMPARE(buffer.pendingText(), left);
        QCOMPARE(buffer.takeText(), QString());
    }

    void restOfLineCompletesAfterTake()
    {
        TReceiveBuffer buffer;
        buffer.AppendReceivedText(QStringLiteral("L;a;\r\n"));
        buffer.AppendReceivedText(QStringLiteral("L;b"));
        QCOMPARE(buffer.takeText(), QStringLiteral("L;a;"));
        buffer.AppendReceivedText(QStringLiteral(";\r\n"));
        QVERIFY(buffer.hasCompleteText());
        QCOMPARE(buffer.takeText(), QStringLiteral("L;b;"));
    }

    void firstLineLeavesTheRestComplete()
    {
        TReceiveBuffer buffer;
        QCOMPARE(buffer.takeFirstLine(), QString());
        // A reply and the next line in one chunk, a half line behind them.
        buffer.AppendReceivedText(QStringLiteral("OK\r\nI;0;1;1;0;3;-70;30;5;0;1;\r\n"));
        buffer.AppendReceivedText(QStringLiteral("L;1"));
        QCOMPARE(buffer.takeFirstLine(), QStringLiteral("OK"));
        QVERIFY(buffer.hasCompleteText());
        QCOMPARE(buffer.takeFirstLine(), QStringLiteral("I;0;1;1;0;3;-70;30;5;0;1;"));
        QVERIFY(!buffer.hasCompleteText());
        QCOMPARE(buffer.pendingText(), QStringLiteral("L;1"));
        // LF CR ends a line too, whichever comes first.
        buffer.clear();
        buffer.AppendReceivedText(QStringLiteral("A\n\rB\r\nC\r\n"));
        QCOMPARE(buffer.takeFirstLine(), QStringLiteral("A"));
        QCOMPARE(buffer.takeText(), QStringLiteral("B\r\nC"));
    }

    // The start's reply, the initialization line and the first data lines, in every
    // cut of their bytes into two chunks and with either line end: taken line by line,
    // each comes out whole and alone, however the chunks came before the take.
    // clang-format off
    void firstLineWhateverTheChunks_data()
    {
        QTest::addColumn<QString>("lineEnd");
        // What stays of the line end: only its last two characters are one.
        QTest::addColumn<QString>("leftBehind");
        QTest::newRow("CR LF") << "\r\n" << "";
        QTest::newRow("CR CR LF") << "\r\r\n" << "\r";
        QTest::newRow("LF CR") << "\n\r" << "";
    }
    // clang-format on
    void firstLineWhateverTheChunks()
    {
        QFETCH(QString, lineEnd);
        QFETCH(QString, leftBehind);
        const QStringList lines{"OK", "I;0;1;1;0;3;-70;30;5;0;1;", "L;23:59:50:00;0;-18.6;-21.1;-24.8;-23.1;",
                                "L;23:59:51:00;0;-35.9;-20.5;-25.6;-23.2;"};
        const QString text = lines.join(lineEnd) + lineEnd;
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            TReceiveBuffer buffer;
            buffer.AppendReceivedText(text.left(cut));
            buffer.AppendReceivedText(text.mid(cut));
            QStringList taken;
            while (buffer.hasCompleteText())
                taken << buffer.takeFirstLine();
            QStringList expected;
            for (const QString &line : lines)
                expected << line + leftBehind;
            QVERIFY2(taken == expected, qPrintable(QStringLiteral("cut at %1: ").arg(cut) + taken.join(u'|')));
            QCOMPARE(buffer.pendingText(), QString());
        }
    }

    void finalTextNeedsNoTerminator()
    {
        TReceiveBuffer buffer;
        buffer.AppendReceivedText(QStringLiteral("Serial Number: 1234\r\n"));
        QCOMPARE(buffer.takeText(), QStringLiteral("Serial Number: 1234"));
        buffer.AppendReceivedText(QStringLiteral("Welcome\r\nSerial "));
        buffer.AppendFinalText(QStringLiteral("Number: 5\nUnit Name.: Studio A\n"));
        QVERIFY(buffer.hasCompleteText());
        QCOMPARE(buffer.takeText(), QStringLiteral("Welcome\r\nSerial Number: 5\nUnit Name.: Studio A\n"));
        QVERIFY(!buffer.hasCompleteText());
    }

    void clearForgetsEverything()
    {
        TReceiveBuffer buffer;
        buffer.AppendReceivedText(QStringLiteral("L;a;\r\n"));
        buffer.AppendReceivedText(QStringLiteral("L;b"));
        buffer.clear();
        QVERIFY(!buffer.hasCompleteText());
        QCOMPARE(buffer.pendingText(), QString());
        buffer.AppendReceivedText(QStringLiteral(";\r\n"));
        QCOMPARE(buffer.takeText(), QStringLiteral(";"));
    }

    // After the stop only what was complete before it is taken; the rest of the line then
    // under way, and everything after it, is not.
    void sealedBufferTakesNothingNew()
    {
        TReceiveBuffer buffer;
        buffer.AppendReceivedText(QStringLiteral("L;a;\r\n"));
        buffer.AppendReceivedText(QStringLiteral("L;b"));
        buffer.seal();
        buffer.AppendReceivedText(QStringLiteral(";\r\n"));
        buffer.AppendFinalText(QStringLiteral("L;c;"));
        QCOMPARE(buffer.takeText(), QStringLiteral("L;a;"));
        QVERIFY(!buffer.hasCompleteText());
        buffer.clear();
        buffer.AppendReceivedText(QStringLiteral("L;d;\r\n"));
        QCOMPARE(buffer.takeText(), QStringLiteral("L;d;"));
    }

    // One thread delivers lines in pieces, as a network link does, while the worker
    // takes: every line arrives exactly once, in order, and no take holds part of one.
    void appendAndTakeConcurrently()
    {
        constexpr int kLines = 20000;
        auto line = [](int n) { return QStringLiteral("L;%1;").arg(n); };

        TReceiveBuffer buffer;
        QAtomicInteger<bool> done(false);
        QAtomicInt takes(0);
        std::unique_ptr<QThread> producer(QThread::create([&] {
            for (int n = 0; n < kLines; ++n) {
                // Halfway, let the taker in at least once, so taking surely overlaps
                // appending however the threads are scheduled.
                while (n == kLines / 2 && takes.loadAcquire() == 0)
                    QThread::yieldCurrentThread();
                const QString text = line(n);
                const qsizetype cut = n % text.size();
                buffer.AppendReceivedText(text.left(cut));
                buffer.AppendReceivedText(text.mid(cut) + (n % 2 ? "\r\n" : "\n\r"));
            }
            done.storeRelease(true);
        }));
        producer->start();

        QString received;
        bool wholeLinesOnly = true;
        for (;;) {
            const bool finished = done.loadAcquire();
            if (buffer.hasCompleteText()) {
                const QString taken = buffer.takeText();
                wholeLinesOnly = wholeLinesOnly && taken.startsWith(u'L') && taken.endsWith(u';');
                received += taken;
                takes.fetchAndAddRelease(1);
            } else if (finished) {
                break;
            } else {
                QThread::yieldCurrentThread();
            }
        }
        QVERIFY(producer->wait(10000));

        QString expected;
        for (int n = 0; n < kLines; ++n)
            expected += line(n);
        QCOMPARE(received, expected);
        QVERIFY(wholeLinesOnly);
        QVERIFY(takes.loadRelaxed() > 1);
        QCOMPARE(buffer.pendingText(), QString());
    }
};

QTEST_GUILESS_MAIN(TestReceiveBuffer)
#include "tst_receivebuffer.moc"
