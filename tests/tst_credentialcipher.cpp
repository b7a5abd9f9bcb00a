#include "core/CredentialCipher.h"

#include <QByteArray>
#include <QTest>
#include <QThread>

#include <algorithm>

class TestCredentialCipher : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void roundTrip_data()
    {
        QTest::addColumn<QString>("credential");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "admin" << "admin";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("sixteen characters") << "0123456789abcdef" << "0123456789abcdef";
        QTest::newRow("latin-1 letters") << u8"Kødpølse-Æblegrød ß" << u8"Kødpølse-Æblegrød ß";
        QTest::newRow("separator kept") << "pa|ss|word" << "pa|ss|word";
        QTest::newRow("outside latin-1") << u8"pass€ łódź" << u8"pass€ łódź";
        QTest::newRow("beyond the basic plane") << u8"🎚️level" << u8"🎚️level";
    }
    // clang-format on
    void roundTrip()
    {
        QFETCH(QString, credential);
        QFETCH(QString, expected);
        const QString stored = EncryptCredential(credential);
        QVERIFY(!stored.contains(credential) || credential.isEmpty());
        const TDecryptedCredential decrypted = DecryptCredential(stored);
        QVERIFY(decrypted.bDeciphered);
        QVERIFY(!decrypted.bFormatError);
        QCOMPARE(decrypted.sCredential, expected);
    }

    // Settings files written before credentials were stored as UTF-8 hold them in the
    // 8-bit code page; they still read as they were typed.
    void olderLatin1FormStillReads()
    {
        const TDecryptedCredential decrypted = DecryptCredential(
            QStringLiteral("W9y1sbOZW+oDntj27I8XmPn6S7/C7lQLm7dFbR+u+tqhuxMaJAjHarXTSPGA8QlY3jFQccqx"));
        QVERIFY(decrypted.bDeciphered);
        QCOMPARE(decrypted.sCredential, QString::fromUtf8(u8"Kødpølse-Æblegrød ß"));
    }

    void twoEncryptionsDiffer()
    {
        // A millisecond apart at least, as the shortest pause but one keeps them.
        const ScopedCredentialPause shortPause([](std::chrono::milliseconds) { QThread::msleep(1); });
        const QString first = EncryptCredential(QStringLiteral("secret"));
        const QString second = EncryptCredential(QStringLiteral("secret"));
        QVERIFY(first != second);
        QCOMPARE(DecryptCredential(first).sCredential, QStringLiteral("secret"));
        QCOMPARE(DecryptCredential(second).sCredential, QStringLiteral("secret"));
    }

    // Each encryption pauses for a random time below a quarter of a second; a pause
    // replaced for a while comes back afterwards.
    void pauseIsRandomAndBelowAQuarterSecond()
    {
        QList<std::chrono::milliseconds> outer;
        const ScopedCredentialPause recordOuter([&](std::chrono::milliseconds drawn) { outer << drawn; });
        QList<std::chrono::milliseconds> drawn;
        {
            const ScopedCredentialPause record([&](std::chrono::milliseconds pause) { drawn << pause; });
            for (int i = 0; i < 40; ++i)
                EncryptCredential(QStringLiteral("secret"));
        }
        QCOMPARE(drawn.size(), 40);
        for (const std::chrono::milliseconds pause : std::as_const(drawn))
            QVERIFY2(pause.count() >= 0 && pause.count() < 255, qPrintable(QString::number(pause.count())));
        QVERIFY(std::any_of(drawn.cbegin(), drawn.cend(), [&](auto pause) { return pause != drawn.first(); }));

        QVERIFY(outer.isEmpty());
        EncryptCredential(QStringLiteral("secret"));
        QCOMPARE(outer.size(), 1);
    }

    // clang-format off
    void clearTextUsedAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("formatError");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("seven characters") << "abc1234" << true;
        QTest::newRow("eight base64 characters") << "password" << false;
        QTest::newRow("eight other characters") << "pass.wrd" << true;
        QTest::newRow("non-ascii") << u8"pæssw0rd" << true;
    }
    // clang-format on
    void clearTextUsedAsStored()
    {
        QFETCH(QString, stored);
        QFETCH(bool, formatError);
        const TDecryptedCredential decrypted = DecryptCredential(stored);
        QVERIFY(!decrypted.bDeciphered);
        QCOMPARE(decrypted.bFormatError, formatError);
        QCOMPARE(decrypted.sCredential, stored);
    }

    // clang-format off
    void tamperedRecordFails_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("first byte") << 0;
        QTest::newRow("inside the credential") << 4;
        QTest::newRow("check value") << -1;
    }
    // clang-format on
    void tamperedRecordFails()
    {
        QFETCH(int, position);
        const QString stored = EncryptCredential(QStringLiteral("secret"));
        QByteArray bytes = QByteArray::fromBase64(stored.toLatin1());
        const qsizetype index = position >= 0 ? position : bytes.size() + position;
        bytes[index] = char(bytes[index] ^ 0x01);
        const QString tampered = QString::fromLatin1(bytes.toBase64());

        const TDecryptedCredential decrypted = DecryptCredential(tampered);
        QVERIFY(!decrypted.bDeciphered);
        QVERIFY(!decrypted.bFormatError);
        QCOMPARE(decrypted.sCredential, tampered);
    }

private:
    // Only the tests above that are about the pause wait for one.
    const ScopedCredentialPause m_noPause{[](std::chrono::milliseconds) {}};
};

QTEST_GUILESS_MAIN(TestCredentialCipher)
#include "tst_credentialcipher.moc"
