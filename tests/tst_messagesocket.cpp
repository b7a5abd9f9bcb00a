/*
 * Exercises the UDP message socket against real loopback sockets. It checks that binding finds a
 * free port in a range and skips ports held elsewhere. It also checks that datagramReceived is
 * emitted only for datagrams that come from the one registered sender address and port and that
 * pass the acceptance test. Each delivery test binds the socket first and hands its port to the
 * sending side. Only then does it register that sender, because datagrams arriving before
 * registration or after clearAcceptedSender are discarded.
 */
#include "capture/DatagramSender.h"
#include "capture/MessageSocket.h"

#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

using namespace Datagram;

class TestMessageSocket : public QObject
{
    Q_OBJECT

private:
    static const QHostAddress &loopback()
    {
        // The function-local static is built once, so every call returns the same address object.
        static const QHostAddress address(QHostAddress::LocalHost);
        return address;
    }

    // Each recorded emission is a list of signal arguments, and argument 0 holds the Message.
    // Callers wait until the spy has at least index + 1 entries before reading one.
    static Message messageAt(const QSignalSpy &spy, qsizetype index) { return spy.at(index).at(0).value<Message>(); }

private slots:
    void bindsFirstFreePortFrom50001()
    {
        MessageSocket socket;
        const std::optional<quint16> port = socket.bind();
        QVERIFY(port);
        // Other programs may hold the lowest ports, so only the range is pinned, not 50001 itself.
        QVERIFY(*port >= 50001 && *port <= 65500);
        QCOMPARE(socket.port(), *port);
        QCOMPARE(MessageSocket::portSelectedLogText(*port), QStringLiteral("UDP Port %1 selected.").arg(*port));
    }

    void takenPortIsSkipped()
    {
        // An ordinary socket of another program holds the first free port.
        QUdpSocket other;
        quint16 taken = MessageSocket::kFirstPort;
        // Probes upward from kFirstPort until a bind succeeds, so taken ends as the lowest port
        // this process could get, now held by other.
        while (!other.bind(loopback(), taken))
            ++taken;

        MessageSocket socket;
        // A one-port range whose only port is held fails as a whole and leaves the socket unbound
        // with port 0.
        QCOMPARE(socket.bind(taken, taken), std::nullopt);
        QVERIFY(!socket.isBound());
        QCOMPARE(socket.port(), quint16(0));
        // The ports after it may be held by other programs too: only the order is certain.
        const std::optional<quint16> first = socket.bind(taken);
        QVERIFY(first && *first > taken);

        // Nor can a second message socket share the port now held.
        MessageSocket second;
        // Starting at the port the first message socket holds, the second must move past it.
        const std::optional<quint16> next = second.bind(*first);
        QVERIFY(next && *next > *first);
    }

    void deliversDatagramsOfTheRegisteredSender()
    {
        MessageSocket socket;
        QSignalSpy spy(&socket, &MessageSocket::datagramReceived);
        DatagramSender sender(0, socket.bind().value());
        QVERIFY(sender.isBound());
        // The sender sits on loopback, the same address the socket's filter is then given.
        QCOMPARE(sender.localAddress(), loopback());
        // Registration comes after the sender exists, because its local port is chosen only at
        // bind time.
        socket.setAcceptedSender(sender.localAddress(), sender.localPort());

        QVERIFY(sender.send(Log, QStringLiteral("Connected?\r\n|1")));
        QVERIFY(sender.send(Sample, QStringLiteral("12:00:00:00|-1|")));
        // Datagrams are read asynchronously, so QTRY spins the event loop until both emissions
        // arrive or the timeout ends.
        QTRY_COMPARE(spy.count(), 2);
        // Control characters travel escaped; "?" and the text's own "|" as they are.
        QCOMPARE(messageAt(spy, 0), (Message{Log, 0, QStringLiteral("Connected?\\0D\\0A|1")}));
        QCOMPARE(messageAt(spy, 1), (Message{Sample, 0, QStringLiteral("12:00:00:00|-1|")}));
    }

    void ignoresDatagramsOfAnyOtherSocket()
    {
        MessageSocket socket;
        QSignalSpy spy(&socket, &MessageSocket::datagramReceived);
        const quint16 port = socket.bind().value();
        DatagramSender sender(0, port);
        socket.setAcceptedSender(sender.localAddress(), sender.localPort());

        // Well-formed datagrams from another local program, sent before the worker's.
        QUdpSocket intruder;
        QVERIFY(intruder.bind(loopback(), 0));
        // The forged datagram is well formed, so only the sender filter can reject it.
        const QByteArray forged = encode(Sample, 0, QStringLiteral("12:00:00:00|0|0|0|0|0|0|0|0|0|-1|"));
        QCOMPARE(intruder.writeDatagram(forged, loopback(), port), forged.size());
        DatagramSender otherSender(0, port);
        QVERIFY(otherSender.send(Log, QStringLiteral("forged")));

        QVERIFY(sender.send(Log, QStringLiteral("genuine")));
        QTRY_COMPARE(spy.count(), 1);
        // Once nothing is pending, all three datagrams have been read. A count still at 1 then
        // proves the forged ones were dropped, not merely not yet read.
        QTRY_VERIFY(!socket.hasPendingDatagrams());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(messageAt(spy, 0).payload, QStringLiteral("genuine"));
    }

    void ignoresEverythingWithoutRegisteredSender()
    {
        MessageSocket socket;
        QSignalSpy spy(&socket, &MessageSocket::datagramReceived);
        DatagramSender sender(0, socket.bind().value());

        QVERIFY(sender.send(Log, QStringLiteral("before registration")));
        QTRY_VERIFY(!socket.hasPendingDatagrams());
        QCOMPARE(spy.count(), 0);

        socket.setAcceptedSender(sender.localAddress(), sender.localPort());
        QVERIFY(sender.send(Log, QStringLiteral("while registered")));
        QTRY_COMPARE(spy.count(), 1);

        socket.clearAcceptedSender();
        QVERIFY(sender.send(Log, QStringLiteral("after the worker ended")));
        QTRY_VERIFY(!socket.hasPendingDatagrams());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(messageAt(spy, 0).payload, QStringLiteral("while registered"));
    }

    void dropsDatagramsFailingTheAcceptanceTest()
    {
        MessageSocket socket;
        QSignalSpy spy(&socket, &MessageSocket::datagramReceived);
        const quint16 port = socket.bind().value();
        QUdpSocket peer;
        QVERIFY(peer.bind(loopback(), 0));
        // The registered peer is a plain socket, so malformed bytes pass the sender filter and
        // reach the acceptance test.
        socket.setAcceptedSender(peer.localAddress(), peer.localPort());

        // All are sent before the good datagram, so any that slipped through would be message 0
        // instead of the good one.
        const QByteArray rejected[] = {
            QByteArray("\x0a\x00\x00\x00", 4),
            QByteArray("\x0a\x01\x01x\x00", 5),
            QByteArray("\x0a\x00\x01xy", 5),
        };
        for (const QByteArray &datagram : rejected)
            QCOMPARE(peer.writeDatagram(datagram, loopback(), port), datagram.size());
        const QByteArray good = encode(Timecode, 0, QStringLiteral("01:00:00:00|"));
        QCOMPARE(peer.writeDatagram(good, loopback(), port), good.size());

        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(messageAt(spy, 0).payload, QStringLiteral("01:00:00:00|"));
    }

    void longestPayloadArrivesWhole()
    {
        MessageSocket socket;
        QSignalSpy spy(&socket, &MessageSocket::datagramReceived);
        DatagramSender sender(0, socket.bind().value());
        socket.setAcceptedSender(sender.localAddress(), sender.localPort());

        // The text is longer than kMaxPayload, and the delivered payload's length equals
        // kMaxPayload.
        QVERIFY(sender.send(Log, QString(70000, u'x')));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(messageAt(spy, 0).payload.size(), kMaxPayload);
    }
};

// The tests need an event loop for socket reads but no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestMessageSocket)
#include "tst_messagesocket.moc"
