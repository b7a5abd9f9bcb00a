/*
 * Shows a read-only rich-text page saying where the pictures come from and which libraries are
 * used, with a Close button that accepts the dialog. LicenseText() builds the whole page as HTML
 * from fixed strings and the kLibraries table, translating each marked text through Qt's
 * translator at the moment it runs. UpdateStrings() puts that page, the title and the catalogue's
 * Close text on screen, so it has to be called again after the language changes.
 */
#include "ui/dialogs/FormLicenses.h"

#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// One table row. The name and home page are shown as written, while the use and licence texts pass
// through tr() when the page is built.
struct TLibrary
{
    const char *sName;
    const char *sUse;
    const char *sLicense;
    const char *sHome;
};

// QT_TRANSLATE_NOOP only marks texts for extraction under the TfrmLicenses context and leaves them
// plain strings, so that context must match the class whose tr() translates them in LicenseText().
// Licence names without the mark come back from tr() unchanged.
constexpr TLibrary kLibraries[] = {
    {"Qt", QT_TRANSLATE_NOOP("TfrmLicenses", "windows, dialogs, serial ports, network, printing"),
     "GNU Lesser General Public License v3 (LGPLv3)", "https://www.qt.io"},
    {"QCustomPlot", QT_TRANSLATE_NOOP("TfrmLicenses", "session and live charts"),
     "GNU General Public License v3 (GPLv3)", "https://www.qcustomplot.com"},
    {"SQLite", QT_TRANSLATE_NOOP("TfrmLicenses", "the session database files"),
     QT_TRANSLATE_NOOP("TfrmLicenses", "Public domain"), "https://www.sqlite.org"},
    {"SQLiteCpp", QT_TRANSLATE_NOOP("TfrmLicenses", "the C++ access to SQLite"), "MIT License",
     "https://github.com/SRombauts/SQLiteCpp"},
    {"SimpleIni", QT_TRANSLATE_NOOP("TfrmLicenses", "the settings file"), "MIT License",
     "https://github.com/brofield/simpleini"},
    {"libtelnet", QT_TRANSLATE_NOOP("TfrmLicenses", "Telnet access to network instruments"),
     QT_TRANSLATE_NOOP("TfrmLicenses", "Public domain"), "https://github.com/seanmiddleditch/libtelnet"},
};

} // namespace

TfrmLicenses::TfrmLicenses(QWidget *parent)
    : QDialog(parent)
    , m_txtLicenses(new QTextBrowser(this))
    , m_btnClose(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmLicenses"));
    m_txtLicenses->setObjectName(QStringLiteral("txtLicenses"));
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    // Each library link opens in the system browser rather than inside the text view.
    m_txtLicenses->setOpenExternalLinks(true);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_txtLicenses, 1);
    layout->addLayout(buttons);
    resize(560, 460);

    // Close starts with the English catalogue text; any other language needs a further
    // UpdateStrings() call.
    UpdateStrings(Catalogue::kEnglish);
}

void TfrmLicenses::UpdateStrings(int iLNG)
{
    setWindowTitle(tr("Licenses"));
    m_txtLicenses->setHtml(LicenseText());
    m_btnClose->setText(Catalogue::Text(Catalogue::Close, iLNG));
}

QString TfrmLicenses::LicenseText()
{
    QString html = QStringLiteral("<h3>Vexo Logging</h3><p>")
                   + tr(
                       "<b>Artwork.</b> Every picture of this program, the button glyphs, status pictures, menu "
                       "and instrument tree images, the product picture and the Orvane logo, is the program's own "
                       "drawing, made at run time. No third-party artwork is used.")
                   + QStringLiteral("</p><p>")
                   + tr("<b>Libraries.</b> The program is built with the following libraries:")
                   + QStringLiteral("</p><table cellspacing=\"0\" cellpadding=\"3\" border=\"1\"><tr>");
    for (const QString &heading : {tr("Library"), tr("Used for"), tr("Licence")})
        html += QStringLiteral("<th align=\"left\">%1</th>").arg(heading);
    html += QStringLiteral("</tr>");
    for (const TLibrary &library : kLibraries)
        html += QStringLiteral("<tr><td><a href=\"%4\">%1</a></td><td>%2</td><td>%3</td></tr>")
                    .arg(QLatin1String(library.sName), tr(library.sUse), tr(library.sLicense),
                         QLatin1String(library.sHome));
    html += QStringLiteral("</table><p>") + tr("The licence texts are available from each library's home page.")
            + QStringLiteral("</p>");
    return html;
}
