#pragma once

// A network instrument behind a real Telnet server: busybox telnetd on 127.0.0.1 runs
// a login program of the test's on a pseudo-terminal. The terminal behaves as a Unix
// one does: it echoes every line the client sends and turns each LF the program
// writes into CR LF. The program prompts "login: " and "Password: ", writes the
// banner, and answers the start command ".SP15,18" with the given writes, then sends
// a data line every 0.2 s (timecodes from 10:00:00:00 on) until the stop command
// ".SP15,19". Used where the simulator's own Telnet server is too tidy.

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

class TelnetdInstrument
{
public:
    static constexpr const char *kBusybox = "/bin/busybox";

    static bool available() { return QFile::exists(QString::fromLatin1(kBusybox)); }

    // The first of startAnswer is written right after the start command, each further
    // one 0.2 s after the one before, each in one write. Every LF in them, and the end
    // of every other line, is written as lineEnd: "\n", which the terminal sends as
    // CR LF, or "\r\n", which it sends as CR CR LF.
    TelnetdInstrument(const QByteArray &lineEnd, const QList<QByteArray> &startAnswer)
    {
        m_bStarted = writeProgram(lineEnd, startAnswer) && startServer();
    }
    ~TelnetdInstrument()
    {
        m_telnetd.kill();
        m_telnetd.waitForFinished(5000);
    }
    TelnetdInstrument(const TelnetdInstrument &) = delete;
    TelnetdInstrument &operator=(const TelnetdInstrument &) = delete;

    bool isRunning() const { return m_bStarted; }
    quint16 port() const { return m_port; }

private:
    // Text for printf's format within single quotes: it must hold no single quote, and
    // its per cent signs are doubled.
    static QByteArray format(QByteArray text, const QByteArray &lineEnd)
    {
        text.replace('%', "%%");
        return text.replace('\n', lineEnd == "\r\n" ? QByteArray("\\r\\n") : QByteArray("\\n"));
    }

    bool writeProgram(const QByteArray &lineEnd, const QList<QByteArray> &startAnswer)
    {
        QByteArray answer;
        for (const QByteArray &write : startAnswer) {
            answer += answer.isEmpty() ? "        " : "        sleep 0.2; ";
            answer += "printf '" + format(write, lineEnd) + "'\n";
        }
        QByteArray program = R"(#!/bin/sh
printf 'login: '; read -r user
printf 'Password: '; read -r password
printf 'Serial Number: 04321@EOL@Unit Name.: Studio 3@EOL@'
writer=
while read -r command; do
    case "$command" in
    .SP15,18*)
@ANSWER@        (s=0; while sleep 0.2; do
            printf 'L;10:00:%02d:00;0;-3.5;-20.0;-25.5;-23.0;@EOL@' $s; s=$((s+1))
        done) &
        writer=$! ;;
    .SP15,19*)
        [ -n "$writer" ] && kill $writer; writer= ;;
    esac
done
)";
        program.replace("@ANSWER@", answer).replace("@EOL@", format("\n", lineEnd));
        QFile file(m_dir.filePath(QStringLiteral("instrument")));
        if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(program) != program.size())
            return false;
        return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool startServer()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return false;
        m_port = probe.serverPort();
        probe.close();
        m_telnetd.setProcessChannelMode(QProcess::ForwardedChannels);
        m_telnetd.start(QString::fromLatin1(kBusybox),
                        {QStringLiteral("telnetd"), QStringLiteral("-F"), QStringLiteral("-K"), QStringLiteral("-p"),
                         QString::number(m_port), QStringLiteral("-b"), QStringLiteral("127.0.0.1"),
                         QStringLiteral("-l"), m_dir.filePath(QStringLiteral("instrument"))});
        if (!m_telnetd.waitForStarted(5000))
            return false;
        // It listens once it takes a connection; the session of this one ends with it.
        for (int attempt = 0; attempt < 100 && m_telnetd.state() == QProcess::Running; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(100))
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_telnetd;
    quint16 m_port = 0;
    bool m_bStarted = false;
};
