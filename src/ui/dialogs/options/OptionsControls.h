#pragma once

// The controls the Options pages are built from: the small makers every page uses
// (a page, a titled group, a check box, a label, an edit, a browse button, their
// widths) and the groups that recur across pages (a table colour rule with its three
// rows, a chart series, an axis, a cursor). Apart from the pages so that each page
// reads as its layout alone. The object names they give are those the settings and
// the tests know the controls by.

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TColorSwatch;
class TranslatedTexts;

// One row of a table colour rule: high, default or low.
struct TColorRuleRow
{
    QCheckBox *chk = nullptr;
    // The level and its unit; the default row has neither.
    QLineEdit *edit = nullptr;
    QLabel *lblUnit = nullptr;
    QLabel *lblColour = nullptr;
    TColorSwatch *swatch = nullptr;
};

struct TColorRuleGroup
{
    QGroupBox *grp = nullptr;
    TColorRuleRow high;
    TColorRuleRow def;
    TColorRuleRow low;
};

// One chart series: shown or not, its line width and colour.
struct TSeriesControls
{
    QCheckBox *chkVisible = nullptr;
    QLabel *lblLineWidth = nullptr;
    QLineEdit *editLineWidth = nullptr;
    QLabel *lblColour = nullptr;
    TColorSwatch *swatch = nullptr;
};

struct TAxisControls
{
    QCheckBox *chkAuto = nullptr;
    QLabel *lblMin = nullptr;
    QLineEdit *editMin = nullptr;
    QLabel *lblMax = nullptr;
    QLineEdit *editMax = nullptr;
};

struct TCursorControls
{
    QCheckBox *chkEnabled = nullptr;
    QCheckBox *chkVisible = nullptr;
    QLabel *lblName = nullptr;
    QLineEdit *editName = nullptr;
    QLabel *lblLevel = nullptr;
    QLineEdit *editLevel = nullptr;
    QLabel *lblLineWidth = nullptr;
    QLineEdit *editLineWidth = nullptr;
    QLabel *lblColour = nullptr;
    TColorSwatch *swatch = nullptr;
};

namespace OptionsControls {

QWidget *makePage(const QString &sName, QWidget *parent);
// The children of a page, edge to edge.
QVBoxLayout *pageLayout(QWidget *page);
// A group box, its title bound when one is given, named when sName is not empty.
QGroupBox *makeGroup(TranslatedTexts &texts, const char *title, QWidget *parent, const QString &sName = QString());
QCheckBox *makeCheck(TranslatedTexts &texts, const QString &sName, const char *caption, QWidget *parent);
QLabel *makeLabel(TranslatedTexts &texts, const char *caption, QWidget *parent);
// A text explaining an option, wrapped to the page's width.
QLabel *makeNote(TranslatedTexts &texts, const char *text, QWidget *parent);
// iMaxLength and iWidth apply when above 0.
QLineEdit *makeEdit(const QString &sName, int iMaxLength, int iWidth, QWidget *parent);
// The "..." that opens a file chooser beside its field.
QPushButton *makeBrowseButton(const QString &sName, QWidget *parent);
// The width of an edit for a level ("-000.00") and for one or two characters.
int levelWidth(const QWidget *parent);
int charWidth(const QWidget *parent);

// X is the kind of value: TablePeak, TableSTMax, TableSTMin or TableInt.
TColorRuleGroup makeColorRuleGroup(TranslatedTexts &texts, const char *title, const QString &sX, const char *unit,
                                   QWidget *parent);
// X is the series: Int, STMax or Peak. The group is added to pageLayout.
TSeriesControls makeSeries(TranslatedTexts &texts, const char *title, const QString &sX, QWidget *parent,
                           QVBoxLayout *pageLayout);
// X is the side: Left or Right. The group is added to pageLayout.
TAxisControls makeAxis(TranslatedTexts &texts, const QString &sX, QWidget *parent, QVBoxLayout *pageLayout);
// Cursor n, 1 or 2. The group is added to pageLayout.
TCursorControls makeCursor(TranslatedTexts &texts, int n, QWidget *parent, QVBoxLayout *pageLayout);

} // namespace OptionsControls
