#pragma once

// The steps of the Options dialog tests, shared by the dialog's own tests and the main
// window's: finding, typing into and clicking its controls, reading its state, and
// answering every chooser it opens.

#include "settings/SettingsFile.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/platform/DialogSeam.h"
#include "ui/widgets/ColorSwatch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace OptionsDialogSteps {

inline const QStringList kPages{"pnlDefault",  "pnlTableOptions", "pnlTableColor",      "pnlChartOptions",
                                "pnlChartInt", "pnlChartPeak",    "pnlChartCursors",    "pnlExportOptions",
                                "pnlPDF",      "pnlOrganisation", "pnlCSVFile",         "pnlTC",
                                "pnlAdvanced", "pnlDataSelect",   "pnlLoudnessProfiles"};

// The colour the colour chooser answers with, the n-th time it is asked.
inline QColor chosenColour(int n)
{
    return QColor(10 + n, 20 + 2 * n, 30 + 3 * n);
}

inline TColor asTColor(const QColor &colour)
{
    return TColor::fromRgb(quint8(colour.red()), quint8(colour.green()), quint8(colour.blue()));
}

// Every message, dialog, file and colour chooser answered and recorded. run() opens
// the Options dialog by `open` and runs `step` on it while it is shown; a dialog the
// step leaves open is cancelled, and the result says whether it was left open.
struct OptionsAnswers
{
    OptionsAnswers()
        : answerers(
            [this](const DialogSeam::TMessageRequest &request) {
                messages << request.sText;
                return request.buttons & DialogSeam::mbYes ? messageAnswer : int(DialogSeam::mbOK);
            },
            [this](QDialog &dialog) {
                if (onDialog)
                    return onDialog(dialog);
                dialog.reject();
                return int(QDialog::Rejected);
            },
            [this](const DialogSeam::TFileRequest &request) {
                fileFilters << request.sFilter;
                fileFolders << request.sDirectory;
                return chosenFile;
            },
            [this](const QColor &) { return chosenColour(++coloursChosen); })
    {
    }

    bool run(const std::function<void(QDialog &)> &step, const std::function<void()> &open)
    {
        bool bLeftOpen = false;
        onDialog = [&](QDialog &dialog) {
            dialog.show();
            step(dialog);
            bLeftOpen = dialog.isVisible();
            if (bLeftOpen)
                dialog.reject();
            return dialog.result();
        };
        open();
        onDialog = {};
        return bLeftOpen;
    }

    QStringList messages;
    int messageAnswer = DialogSeam::mbYes;
    QString chosenFile;
    QStringList fileFilters;
    // The folder each chooser started in.
    QStringList fileFolders;
    int coloursChosen = 0;
    std::function<int(QDialog &)> onDialog;
    DialogSeam::ScopedAnswerers answerers;
};

template <typename T>
inline T *child(const QDialog &dialog, const QString &name)
{
    T *widget = dialog.findChild<T *>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

inline void type(const QDialog &dialog, const QString &edit, const QString &text)
{
    auto *line = child<QLineEdit>(dialog, edit);
    // The operator cannot type into a disabled edit, and neither may the test.
    if (!line->isEnabled())
        qFatal("%s is disabled", qPrintable(edit));
    line->selectAll();
    QTest::keyClicks(line, text);
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Delete);
}

// Near the left edge: a check box answers only on its indicator and text, which need
// not reach the middle of a box stretched over a layout cell.
inline void click(const QDialog &dialog, const QString &button)
{
    auto *widget = child<QAbstractButton>(dialog, button);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
}

inline void clickSwatch(const QDialog &dialog, const QString &swatch)
{
    QTest::mouseClick(child<QLabel>(dialog, swatch), Qt::LeftButton);
}

inline void pressOK(const QDialog &dialog)
{
    click(dialog, QStringLiteral("btnOK"));
}

inline QTreeWidgetItem *node(const QDialog &dialog, const QString &text)
{
    const QList<QTreeWidgetItem *> found =
        child<QTreeWidget>(dialog, "treeOptions")->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.size() != 1)
        qFatal("no node %s", qPrintable(text));
    return found.first();
}

inline void clickNode(const QDialog &dialog, const QString &text)
{
    auto *tree = child<QTreeWidget>(dialog, "treeOptions");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node(dialog, text)).center());
}

// The page panels shown now.
inline QStringList shownPages(const QDialog &dialog)
{
    QStringList shown;
    for (const QString &page : kPages) {
        if (child<QWidget>(dialog, page)->isVisible())
            shown << page;
    }
    return shown;
}

// Toggles an item of the data-field list the way the keyboard does.
inline void toggleDataField(const QDialog &dialog, const QString &text)
{
    auto *list = child<QListWidget>(dialog, "chkListDataTypes");
    list->setCurrentItem(list->findItems(text, Qt::MatchExactly).first());
    QTest::keyClick(list, Qt::Key_Space);
}

inline QStringList checkedDataFields(const QDialog &dialog)
{
    auto *list = child<QListWidget>(dialog, "chkListDataTypes");
    QStringList checked;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            checked << list->item(row)->text();
    }
    return checked;
}

// Every editable control of the dialog as "name=state".
inline QStringList controlStates(const QDialog &dialog)
{
    QStringList states;
    for (const QLineEdit *edit : dialog.findChildren<QLineEdit *>()) {
        if (!edit->objectName().isEmpty())
            states << edit->objectName() + "=" + edit->text();
    }
    for (const QAbstractButton *box : dialog.findChildren<QAbstractButton *>()) {
        if (box->isCheckable())
            states << box->objectName() + "=" + QString::number(box->isChecked());
    }
    for (const TColorSwatch *swatch : dialog.findChildren<TColorSwatch *>())
        states << swatch->objectName() + "=" + QString::number(swatch->color().value, 16);
    states << "cboLanguage=" + QString::number(child<QComboBox>(dialog, "cboLanguage")->currentIndex());
    states << "memoPDFUserInfo=" + child<QPlainTextEdit>(dialog, "memoPDFUserInfo")->toPlainText();
    states << "chkListDataTypes=" + checkedDataFields(dialog).join(u',');
    states.sort();
    return states;
}

inline QString text(int entry, int iLNG)
{
    return Catalogue::Text(entry, iLNG);
}

// The settings the dialog edits, compared one record at a time so a failure names it.
inline void compareEdited(const TSettings &actual, const TSettings &expected)
{
    QCOMPARE(actual.iLNG, expected.iLNG);
    QCOMPARE(actual.bAskForSessionInfo, expected.bAskForSessionInfo);
    QCOMPARE(actual.bAllowSessionInfoEdit, expected.bAllowSessionInfoEdit);
    QVERIFY(actual.rTablePeakColorOptions == expected.rTablePeakColorOptions);
    QVERIFY(actual.rTableSTMaxColorOptions == expected.rTableSTMaxColorOptions);
    QVERIFY(actual.rTableSTMinColorOptions == expected.rTableSTMinColorOptions);
    QVERIFY(actual.rTableIntColorOptions == expected.rTableIntColorOptions);
    QVERIFY(actual.rChartOptions == expected.rChartOptions);
    QCOMPARE(actual.rPDFOptions.slUserText, expected.rPDFOptions.slUserText);
    QVERIFY(actual.rPDFOptions == expected.rPDFOptions);
    QVERIFY(actual.rCSVOptions == expected.rCSVOptions);
    QCOMPARE(actual.TCCtrl.OptionEnabled, expected.TCCtrl.OptionEnabled);
    QCOMPARE(actual.TCCtrl.SyncRTC, expected.TCCtrl.SyncRTC);
    QCOMPARE(actual.iTimesource, expected.iTimesource);
    QVERIFY(actual.DataOptions == expected.DataOptions);
    QVERIFY(actual.rOrganisation == expected.rOrganisation);
}

} // namespace OptionsDialogSteps
