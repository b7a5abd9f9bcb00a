// The window in Danish: the texts of the Options dialog and the network instrument
// editor that are not catalogue rows come from the program's Qt translation, and
// switching the language while the dialogs exist turns every text Danish and back;
// the names of the configuration codes, the toolkit's texts and the dates of the
// date pickers follow the language too.

#include "instrument/NetworkLogin.h"
#include "instrument/ReceiveBuffer.h"
#include "instrument/TelnetClient.h"
#include "settings/SettingsFile.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/FormFilterSessions.h"
#include "ui/dialogs/instrument/FormAddNetworkInstrument.h"
#include "ui/dialogs/options/FormOptions.h"
#include "ui/pages/ShownCodeNames.h"
#include "ui/platform/InterfaceTranslation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileIconProvider>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

namespace {

// Texts that read the same in both languages: numbers, units, proper names, the
// language names and the words Danish broadcast engineers use as they are.
const QSet<QString> kSameInBothLanguages{
    QStringLiteral("OK"),     QStringLiteral("..."),        QStringLiteral("dBFS."),
    QStringLiteral("LUFS."),  QStringLiteral("English"),    QStringLiteral("Dansk"),
    QStringLiteral("Logo.:"), QStringLiteral("Shortterm."), QStringLiteral("Port.:"),
};

// Controls that show values, not words: the report font's name and size, the names of
// the loudness profiles.
const QSet<QString> kValueLabels{QStringLiteral("lblPDFFontNormal"), QStringLiteral("cboDefaultProfile")};

bool sameInBothLanguages(const QString &sText)
{
    if (kSameInBothLanguages.contains(sText))
        return true;
    bool bNumber = false;
    sText.toDouble(&bNumber);
    return bNumber;
}

void addTreeItem(const QTreeWidgetItem *item, const QString &sPath, QStringList &texts)
{
    for (int column = 0; column < item->columnCount(); ++column)
        texts << sPath + QStringLiteral(" item: ") + item->text(column);
    for (int i = 0; i < item->childCount(); ++i)
        addTreeItem(item->child(i), sPath, texts);
}

// Every text a person reads in the window, each after the control it belongs to, in
// the order the controls were made: window title, labels, buttons and check boxes,
// group titles, combo, list and tree items.
QStringList shownTexts(const QWidget &window)
{
    QStringList texts{QStringLiteral("title: ") + window.windowTitle()};
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        const QString sPath = QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            if (!label->text().isEmpty() && !kValueLabels.contains(label->objectName()))
                texts << sPath + QStringLiteral(": ") + label->text();
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            if (!button->text().isEmpty())
                texts << sPath + QStringLiteral(": ") + button->text();
        } else if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
            if (!group->title().isEmpty())
                texts << sPath + QStringLiteral(": ") + group->title();
        } else if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
            for (int i = 0; i < combo->count() && !kValueLabels.contains(combo->objectName()); ++i)
                texts << sPath + QStringLiteral(" item: ") + combo->itemText(i);
        } else if (const auto *list = qobject_cast<const QListWidget *>(widget)) {
            for (int i = 0; i < list->count(); ++i)
                texts << sPath + QStringLiteral(" item: ") + list->item(i)->text();
        } else if (const auto *tree = qobject_cast<const QTreeWidget *>(widget)) {
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                addTreeItem(tree->topLevelItem(i), sPath, texts);
        }
    }
    return texts;
}

QString textOf(const QString &sShown)
{
    return sShown.mid(sShown.indexOf(QStringLiteral(": ")) + 2);
}

// The dialogs as the main window makes them: once, with the settings they read the
// language from.
struct Dialogs
{
    TSettings settings;
    QWidget window;
    TelnetClient telnet;
    TReceiveBuffer rx;
    NetworkLogin login{telnet, rx};
    TfrmOptions options{window, settings, [] { return false; }};
    TfrmAddNetworkInstrument editor{settings, telnet, login};
    InterfaceTranslation translation;

    // As the main window switches: the setting first, then the translations, whose
    // LanguageChange events the dialogs take on the next turn of the event loop.
    void switchTo(int iLNG)
    {
        settings.iLNG = iLNG;
        translation.apply(iLNG);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
};

} // namespace

class tst_DanishTexts : public QObject
{
    Q_OBJECT

private slots:
    void noEnglishLeftInTheDialogs_data();
    void noEnglishLeftInTheDialogs();
    void codeNamesFollowTheLanguage_data();
    void codeNamesFollowTheLanguage();
    void defaultCursorNamesReadDanishAndStayStored();
    void toolkitFolderKindIsDanish();
    void datePickersNameTheMonthsInTheLanguage();
};

void tst_DanishTexts::noEnglishLeftInTheDialogs_data()
{
    QTest::addColumn<int>("dialog");
    QTest::newRow("Options") << 0;
    QTest::newRow("Add network instrument") << 1;
}

void tst_DanishTexts::noEnglishLeftInTheDialogs()
{
    QFETCH(int, dialog);
    Dialogs d;
    QDialog &shown = dialog == 0 ? static_cast<QDialog &>(d.options) : static_cast<QDialog &>(d.editor);
    // Showing takes the catalogue's texts in the current language.
    const auto showAndRead = [&shown] {
        shown.show();
        const QStringList texts = shownTexts(shown);
        shown.hide();
        return texts;
    };

    const QStringList english = showAndRead();
    d.switchTo(Catalogue::kDanish);
    const QStringList danish = showAndRead();

    QCOMPARE(danish.size(), english.size());
    QStringList left;
    for (int i = 0; i < english.size(); ++i) {
        if (danish.at(i) == english.at(i) && !sameInBothLanguages(textOf(english.at(i))))
            left << english.at(i);
    }
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("English left:\n") + left.join(u'\n')));

    // And back: English again, word for word.
    d.switchTo(Catalogue::kEnglish);
    QCOMPARE(showAndRead(), english);
}

void tst_DanishTexts::codeNamesFollowTheLanguage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("danish");
    // clang-format off
    QTest::newRow("short-term window") << "3 Seconds"    << "3 sekunder";
    QTest::newRow("capture mode")      << "Manual Start" << "Manuel start";
    QTest::newRow("resume")            << "Auto Resume"  << "Autogenoptag";
    QTest::newRow("gate mode")         << "Absolute"     << "Absolut";
    QTest::newRow("unknown code")      << "Unknown"      << "Ukendt";
    QTest::newRow("scale, a unit")     << "LUFS"         << "LUFS";
    QTest::newRow("a level")           << "-70 LUFS"     << "-70 LUFS";
    QTest::newRow("no instrument")     << "Unknown|"     << "Ukendt|";
    QTest::newRow("an instrument")     << "Ember Series|25|123456" << "Ember Series|25|123456";
    // clang-format on
}

void tst_DanishTexts::codeNamesFollowTheLanguage()
{
    QFETCH(QString, name);
    QFETCH(QString, danish);
    QCOMPARE(ShownCodeNames::text(name, Catalogue::kEnglish), name);
    QCOMPARE(ShownCodeNames::text(name, Catalogue::kDanish), danish);
}

void tst_DanishTexts::defaultCursorNamesReadDanishAndStayStored()
{
    Dialogs d;
    d.settings.rChartOptions.sCursor2Name = QStringLiteral("Tale");
    d.switchTo(Catalogue::kDanish);
    d.options.show();
    auto *cursor1 = d.options.findChild<QLineEdit *>(QStringLiteral("editCursor1Name"));
    auto *cursor2 = d.options.findChild<QLineEdit *>(QStringLiteral("editCursor2Name"));
    QVERIFY(cursor1 && cursor2);
    QCOMPARE(cursor1->text(), QStringLiteral("Markør 1."));
    QCOMPARE(cursor2->text(), QStringLiteral("Tale"));
    // Accepted as shown, the settings file keeps the default's own name, so that an
    // English window names it in English again; a name the operator chose stays his.
    d.options.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    QCOMPARE(d.settings.rChartOptions.sCursor1Name, QStringLiteral("Cursor 1."));
    QCOMPARE(d.settings.rChartOptions.sCursor2Name, QStringLiteral("Tale"));
}

void tst_DanishTexts::toolkitFolderKindIsDanish()
{
    // The file dialog's list names a folder's kind through the toolkit, whose own
    // Danish translation lacks it.
    InterfaceTranslation translation;
    const QFileIconProvider icons;
    const QFileInfo folder(QDir::tempPath());
    QCOMPARE(icons.type(folder), QStringLiteral("Folder"));
    translation.apply(Catalogue::kDanish);
    QCOMPARE(icons.type(folder), QStringLiteral("Mappe"));
}

void tst_DanishTexts::datePickersNameTheMonthsInTheLanguage()
{
    TfrmFilterSessions filter(Catalogue::kEnglish);
    auto *start = filter.findChild<QDateEdit *>(QStringLiteral("dtStart"));
    QVERIFY(start);
    start->setDate(QDate(2026, 12, 1));
    filter.UpdateTexts(Catalogue::kDanish);
    QCOMPARE(start->text(), QStringLiteral("1. dec. 2026"));
    QCOMPARE(start->date(), QDate(2026, 12, 1));
    filter.UpdateTexts(Catalogue::kEnglish);
    QVERIFY2(!start->text().contains(QStringLiteral("dec.")), qPrintable(start->text()));
    QCOMPARE(start->date(), QDate(2026, 12, 1));
}

QTEST_MAIN(tst_DanishTexts)
#include "tst_danishtexts.moc"
