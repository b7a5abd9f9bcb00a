/*
 * Builds the Options pages' widgets from two kinds of makers. The small makers create a widget
 * under the given parent, give it an object name and bind its caption through TranslatedTexts,
 * which rewords it when the language changes. The composite makers build a group box, lay out
 * their controls in it, add it to the page's layout and return a plain struct of pointers.
 * OptionsApply and OptionsEnabling later read those structs, while the widgets themselves are
 * owned through Qt's parent chain. Object names are built from a prefix, the X passed in and a
 * suffix.
 */
#include "ui/dialogs/options/OptionsControls.h"

#include "ui/platform/TranslatedTexts.h"
#include "ui/widgets/ColorSwatch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Source texts for translation, shared by several makers; each label binds them itself.
const char *const kColourLabel = QT_TRANSLATE_NOOP("TfrmOptions", "Colour.:");
const char *const kLineWidthLabel = QT_TRANSLATE_NOOP("TfrmOptions", "Linewidth.:");
// The table levels take at most six characters, "-100.0" and the like.
constexpr int kLevelLength = 6;
// Line widths run from 1 to 9.
constexpr int kLineWidthLength = 1;
// The cursor name edit cuts names at 32 characters.
constexpr int kCursorNameLength = 32;

} // namespace

namespace OptionsControls {

QWidget *makePage(const QString &sName, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(sName);
    return page;
}

QGroupBox *makeGroup(TranslatedTexts &texts, const char *title, QWidget *parent, const QString &sName)
{
    auto *group = new QGroupBox(parent);
    // A null title binds nothing; makeCursor passes null and binds a numbered title itself.
    if (title)
        texts.bind(group, title);
    if (!sName.isEmpty())
        group->setObjectName(sName);
    return group;
}

QCheckBox *makeCheck(TranslatedTexts &texts, const QString &sName, const char *caption, QWidget *parent)
{
    auto *check = new QCheckBox(parent);
    check->setObjectName(sName);
    texts.bind(check, caption);
    return check;
}

QLabel *makeLabel(TranslatedTexts &texts, const char *caption, QWidget *parent)
{
    auto *label = new QLabel(parent);
    texts.bind(label, caption);
    return label;
}

QLabel *makeNote(TranslatedTexts &texts, const char *text, QWidget *parent)
{
    QLabel *note = makeLabel(texts, text, parent);
    note->setWordWrap(true);
    return note;
}

QLineEdit *makeEdit(const QString &sName, int iMaxLength, int iWidth, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(sName);
    // A value of 0 keeps the QLineEdit default, as the axis and cursor level edits do for their
    // length.
    if (iMaxLength > 0)
        edit->setMaxLength(iMaxLength);
    if (iWidth > 0)
        edit->setFixedWidth(iWidth);
    return edit;
}

QPushButton *makeBrowseButton(const QString &sName, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(sName);
    // The width is the text's advance in this font plus 20 pixels, so it follows the font size.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 20);
    return button;
}

int levelWidth(const QWidget *parent)
{
    // Measured on "-000.00" in the parent's font plus 12 pixels, so the edit grows with the font.
    return parent->fontMetrics().horizontalAdvance(QStringLiteral("-000.00")) + 12;
}

int charWidth(const QWidget *parent)
{
    // Two characters plus 12 pixels, used for the one-digit line width edits.
    return parent->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 12;
}

TColorRuleGroup makeColorRuleGroup(TranslatedTexts &texts, const char *title, const QString &sX, const char *unit,
                                   QWidget *parent)
{
    // Names follow sX. "TableInt" gives "grpTableIntColor", "chkTableIntColorHigh",
    // "editTableIntColorHigh", and the swatch "imgTableIntHigh" without "Color".
    TColorRuleGroup rule;
    rule.grp = makeGroup(texts, title, parent, QStringLiteral("grp") + sX + QStringLiteral("Color"));
    auto *grid = new QGridLayout(rule.grp);
    grid->setVerticalSpacing(2);
    // Columns: 0 check, 1 level, 2 unit, 3 colour label, 4 swatch. Column 5 takes the spare width
    // so the others stay packed to the left.
    grid->setColumnStretch(5, 1);
    const auto addRow = [&](int iRow, const QString &sSide, const char *caption, bool bLevel) {
        TColorRuleRow row;
        row.chk = makeCheck(texts, QStringLiteral("chk") + sX + QStringLiteral("Color") + sSide, caption, rule.grp);
        // Without a level, the check spans columns 0 to 2, where the edit and unit would be.
        grid->addWidget(row.chk, iRow, 0, 1, bLevel ? 1 : 3);
        // Only high and low get an edit. The default row's edit and lblUnit stay null:
        // enableRuleRow checks for that, and applyLevels reads only high and low.
        if (bLevel) {
            // Limited to kLevelLength characters.
            row.edit = makeEdit(QStringLiteral("edit") + sX + QStringLiteral("Color") + sSide, kLevelLength,
                                levelWidth(rule.grp), rule.grp);
            row.lblUnit = makeLabel(texts, unit, rule.grp);
            grid->addWidget(row.edit, iRow, 1);
            grid->addWidget(row.lblUnit, iRow, 2);
        }
        row.lblColour = makeLabel(texts, kColourLabel, rule.grp);
        row.swatch = new TColorSwatch(QStringLiteral("img") + sX + sSide, rule.grp);
        grid->addWidget(row.lblColour, iRow, 3);
        grid->addWidget(row.swatch, iRow, 4);
        return row;
    };
    rule.high = addRow(0, QStringLiteral("High"), QT_TRANSLATE_NOOP("TfrmOptions", "High Level.:"), true);
    rule.def = addRow(1, QStringLiteral("Default"), QT_TRANSLATE_NOOP("TfrmOptions", "Default colour."), false);
    rule.low = addRow(2, QStringLiteral("Low"), QT_TRANSLATE_NOOP("TfrmOptions", "Low Level.:"), true);
    return rule;
}

TSeriesControls makeSeries(TranslatedTexts &texts, const char *title, const QString &sX, QWidget *parent,
                           QVBoxLayout *pageLayout)
{
    // The group box has no object name, but the controls in it do: sX "Peak" gives
    // "chkSeriesPeakVisible" and "editSeriesPeakLineWidth".
    QGroupBox *group = makeGroup(texts, title, parent);
    TSeriesControls series;
    series.chkVisible = makeCheck(texts, QStringLiteral("chkSeries") + sX + QStringLiteral("Visible"),
                                  QT_TRANSLATE_NOOP("TfrmOptions", "Visible."), group);
    series.lblLineWidth = makeLabel(texts, kLineWidthLabel, group);
    series.editLineWidth = makeEdit(QStringLiteral("editSeries") + sX + QStringLiteral("LineWidth"), kLineWidthLength,
                                    charWidth(group), group);
    series.lblColour = makeLabel(texts, kColourLabel, group);
    series.swatch = new TColorSwatch(QStringLiteral("imgSeries") + sX + QStringLiteral("LineColor"), group);

    // One row with 16 pixels between check, width and colour, and a stretch at the end.
    auto *row = new QHBoxLayout(group);
    row->addWidget(series.chkVisible);
    row->addSpacing(16);
    row->addWidget(series.lblLineWidth);
    row->addWidget(series.editLineWidth);
    row->addSpacing(16);
    row->addWidget(series.lblColour);
    row->addWidget(series.swatch);
    row->addStretch();
    pageLayout->addWidget(group);
    return series;
}

TAxisControls makeAxis(TranslatedTexts &texts, const QString &sX, QWidget *parent, QVBoxLayout *pageLayout)
{
    QGroupBox *group = makeGroup(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Axis."), parent);
    TAxisControls axis;
    axis.chkAuto = makeCheck(texts, QStringLiteral("chkAxis") + sX + QStringLiteral("Auto"),
                             QT_TRANSLATE_NOOP("TfrmOptions", "Auto Range."), group);
    axis.lblMin = makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Scale Range Min.:"), group);
    // The axis range edits have no length limit, unlike the table levels.
    axis.editMin = makeEdit(QStringLiteral("editAxis") + sX + QStringLiteral("Min"), 0, levelWidth(group), group);
    axis.lblMax = makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Scale Range Max.:"), group);
    axis.editMax = makeEdit(QStringLiteral("editAxis") + sX + QStringLiteral("Max"), 0, levelWidth(group), group);

    auto *grid = new QGridLayout(group);
    grid->addWidget(axis.chkAuto, 0, 0, 1, 2);
    grid->addWidget(axis.lblMin, 1, 0);
    grid->addWidget(axis.editMin, 1, 1);
    grid->addWidget(axis.lblMax, 2, 0);
    grid->addWidget(axis.editMax, 2, 1);
    // Column 2 stretches so the labels and edits keep their size.
    grid->setColumnStretch(2, 1);
    pageLayout->addWidget(group);
    return axis;
}

TCursorControls makeCursor(TranslatedTexts &texts, int n, QWidget *parent, QVBoxLayout *pageLayout)
{
    const QString sN = QString::number(n);
    QGroupBox *group = makeGroup(texts, nullptr, parent);
    // The title is bound as a callback, so each time the text is worded, %1 is filled with n:
    // "Cursor %1." becomes "Cursor 2.".
    texts.bind(QT_TRANSLATE_NOOP("TfrmOptions", "Cursor %1."),
               [group, n](const QString &sTitle) { group->setTitle(sTitle.arg(n)); });
    TCursorControls cursor;
    cursor.chkEnabled = makeCheck(texts, QStringLiteral("chkSeriesCursor%1Enabled").arg(n),
                                  QT_TRANSLATE_NOOP("TfrmOptions", "Enabled."), group);
    cursor.chkVisible = makeCheck(texts, QStringLiteral("chkSeriesCursor%1Visible").arg(n),
                                  QT_TRANSLATE_NOOP("TfrmOptions", "Visible."), group);
    cursor.lblName = makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Cursor Name.:"), group);
    // The name edit has no fixed width; it spans four grid columns below.
    cursor.editName = makeEdit(QStringLiteral("editCursor%1Name").arg(n), kCursorNameLength, 0, group);
    cursor.lblLevel = makeLabel(texts, QT_TRANSLATE_NOOP("TfrmOptions", "Level.:"), group);
    cursor.editLevel = makeEdit(QStringLiteral("editChartCursor%1Level").arg(n), 0, levelWidth(group), group);
    cursor.lblLineWidth = makeLabel(texts, kLineWidthLabel, group);
    cursor.editLineWidth = makeEdit(QStringLiteral("editSeriesCursor%1LineWidth").arg(n), kLineWidthLength,
                                    charWidth(group), group);
    cursor.lblColour = makeLabel(texts, kColourLabel, group);
    // Built by concatenation, with the same result as arg: n 1 gives "imgSeriesCursor1LineColor".
    cursor.swatch = new TColorSwatch(QStringLiteral("imgSeriesCursor") + sN + QStringLiteral("LineColor"), group);

    auto *grid = new QGridLayout(group);
    grid->addWidget(cursor.chkEnabled, 0, 0, 1, 2);
    grid->addWidget(cursor.chkVisible, 0, 2, 1, 2);
    grid->addWidget(cursor.lblName, 1, 0);
    // The name spans columns 1 to 4, and column 4 is the one that stretches.
    grid->addWidget(cursor.editName, 1, 1, 1, 4);
    grid->addWidget(cursor.lblLevel, 2, 0);
    grid->addWidget(cursor.editLevel, 2, 1);
    grid->addWidget(cursor.lblLineWidth, 3, 0);
    grid->addWidget(cursor.editLineWidth, 3, 1, Qt::AlignLeft);
    grid->addWidget(cursor.lblColour, 3, 2, Qt::AlignRight);
    grid->addWidget(cursor.swatch, 3, 3, Qt::AlignLeft);
    grid->setColumnStretch(4, 1);
    pageLayout->addWidget(group);
    return cursor;
}

QVBoxLayout *pageLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    // Zero margins, so the page's children reach its edges.
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace OptionsControls
