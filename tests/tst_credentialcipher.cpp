/*
 * Tests CredentialCipher and DecryptCredential. Encryption turns a credential into base64 text for
 * the moment given to the cipher. Decryption reports through bDeciphered and bFormatError whether
 * it recovered the text or handed its input back unchanged. Round trips cover empty, non-Latin-1
 * and astral text, and repeated encryptions within one moment must all differ. Stored clear text
 * and tampered records come back as given. The random pause taken before a write can be
 * intercepted by nested ScopedCredentialPause hooks, each of which sees the drawn pause and
 * returns the one to use.
 */
#include "core/CredentialCipher.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QTest>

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
        const QString stored = CredentialCipher(QDateTime::currentDateTime()).EncryptCredential(credential);
        // The stored form must not show the clear text; an empty credential is excused because
        // every string contains the empty one.
        QVERIFY(!stored.contains(credential) || credential.isEmpty());
        // Reading back needs no cipher object, only the stored text.
        const TDecryptedCredential decrypted = DecryptCredential(stored);
        QVERIFY(decrypted.bDeciphered);
        QVERIFY(!decrypted.bFormatError);
        QCOMPARE(decrypted.sCredential, expected);
    }

    // Settings files written before credentials were stored as UTF-8 hold them in the
    // 8-bit code page; they still read as they were typed.
    void olderLatin1FormStillReads()
    {
        // A record in the older 8-bit form that must read back as the same text the UTF-8 round
        // trip uses.
        const TDecryptedCredential decrypted = DecryptCredential(
            QStringLiteral("W9y1sbOZW+oDntj27I8XmPn6S7/C7lQLm7dFbR+u+tqhuxMaJAjHarXTSPGA8QlY3jFQccqx"));
        QVERIFY(decrypted.bDeciphered);
        QCOMPARE(decrypted.sCredential, QString::fromUtf8(u8"Kødpølse-Æblegrød ß"));
    }

    // Every instrument of one settings write may have the same password, and all the
    // records carry the same moment: they still differ, and each reads back.
    void copiesWithinOneWriteDiffer()
    {
        // One fixed moment is shared by all 2000 encryptions, so only something that varies per
        // call can keep their outputs apart.
        CredentialCipher cipher(QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
        QSet<QString> stored;
        for (int i = 0; i < 2000; ++i) {
            const QString text = cipher.EncryptCredential(QStringLiteral("secret"));
            QCOMPARE(DecryptCredential(text).sCredential, QStringLiteral("secret"));
            stored.insert(text);
        }
        // A set of 2000 means no two of the outputs were equal.
        QCOMPARE(stored.size(), 2000);
    }

    // A write waits a random time below a quarter of a second before it takes its
    // moment; a pause replaced for a while comes back afterwards.
    void pauseIsRandomAndBelowAQuarterSecond()
    {
        QList<std::chrono::milliseconds> outer;
        // Records what reaches the outer hook, which must stay empty while the inner hook is
        // installed.
        const ScopedCredentialPause recordOuter([&](std::chrono::milliseconds drawn) {
            outer << drawn;
            return drawn;
        });
        QList<std::chrono::milliseconds> drawn;
        {
            const ScopedCredentialPause record([&](std::chrono::milliseconds pause) {
                drawn << pause;
                // The inner hook replaces each pause with 7 ms, which CredentialPause then
                // returns.
                return std::chrono::milliseconds(7);
            });
            for (int i = 0; i < 40; ++i)
                QCOMPARE(CredentialPause(), std::chrono::milliseconds(7));
        }
        QCOMPARE(drawn.size(), 40);
        for (const std::chrono::milliseconds pause : std::as_const(drawn))
            QVERIFY2(pause.count() >= 0 && pause.count() < 255, qPrintable(QString::number(pause.count())));
        // At least one of the 40 draws differs from the first, so the pause is not fixed.
        QVERIFY(std::any_of(drawn.cbegin(), drawn.cend(), [&](auto pause) { return pause != drawn.first(); }));

        QVERIFY(outer.isEmpty());
        // Once the inner scope ends the outer hook is back, sees exactly this one call and passes
        // its pause through unchanged.
        const std::chrono::milliseconds pause = CredentialPause();
        QCOMPARE(outer, QList<std::chrono::milliseconds>{pause});
    }

    // clang-format off
    void clearTextUsedAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("formatError");
        // Inputs that are not records come back unchanged. bFormatError is set for seven
        // characters, a character outside base64 or non-ASCII text, while empty text and eight
        // base64 characters raise no error.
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
        // -1 counts from the end, so the last byte, which lies in the check value, is changed.
        QTest::newRow("check value") << -1;
    }
    // clang-format on
    void tamperedRecordFails()
    {
        QFETCH(int, position);
        const QString stored =
            CredentialCipher(QDateTime::currentDateTime()).EncryptCredential(QStringLiteral("secret"));
        QByteArray bytes = QByteArray::fromBase64(stored.toLatin1());
        const qsizetype index = position >= 0 ? position : bytes.size() + position;
        // Flips the lowest bit of one byte of the decoded record.
        bytes[index] = char(bytes[index] ^ 0x01);
        const QString tampered = QString::fromLatin1(bytes.toBase64());

        const TDecryptedCredential decrypted = DecryptCredential(tampered);
        QVERIFY(!decrypted.bDeciphered);
        QVERIFY(!decrypted.bFormatError);
        // A record that fails its check is handed back as given, with no format error because the
        // text itself still has a valid form.
        QCOMPARE(decrypted.sCredential, tampered);
    }
};

QTEST_GUILESS_MAIN(TestCredentialCipher)
#include "tst_credentialcipher.moc"
