#include "ui/dialogs/FormLicenses.h"

#include "core/CatalogueRows.h"
#include "core/MessageCatalogue.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

struct TLibrary
{
    const char *sName;
    const char *sUse;
    const char *sLicense;
    const char *sHome;
};

constexpr TLibrary kLibraries[] = {
    {"Qt", "windows, dialogs, serial ports, network, printing", "GNU Lesser General Public License v3 (LGPLv3)",
     "https://www.qt.io"},
    {"QCustomPlot", "session and live charts", "GNU General Public License v3 (GPLv3)", "https://www.qcustomplot.com"},
    {"SQLite", "the session database files", "Public domain", "https://www.sqlite.org"},
    {"SQLiteCpp", "the C++ access to SQLite", "MIT License", "https://github.com/SRombauts/SQLiteCpp"},
    {"SimpleIni", "the settings file", "MIT License", "https://github.com/brofield/simpleini"},
    {"libtelnet", "Telnet access to network instruments", "Public domain",
     "https://github.com/seanmiddleditch/libtelnet"},
};

} // namespace

TfrmLicenses::TfrmLicenses(QWidget *parent)
    : QDialog(parent)
    , m_txtLicenses(new QTextBrowser(this))
    , m_btnClose(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmLicenses"));
    setWindowTitle(QStringLiteral("Licenses"));
    m_txtLicenses->setObjectName(QStringLiteral("txtLicenses"));
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_txtLicenses->setOpenExternalLinks(true);
    m_txtLicenses->setHtml(LicenseText());
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_txtLicenses, 1);
    layout->addLayout(buttons);
    resize(560, 460);

    UpdateStrings(Catalogue::kEnglish);
}

void TfrmLicenses::UpdateStrings(int iLNG)
{
    m_btnClose->setText(Catalogue::Text(Catalogue::Close, iLNG));
}

QString TfrmLicenses::LicenseText()
{
    QString html = QStringLiteral(
        "<h3>Vexo Logging</h3>"
        "<p><b>Artwork.</b> Every picture of this program, the button glyphs, status pictures, menu and "
        "instrument tree images, the product picture and the Orvane logo, is the program's own drawing, "
        "made at run time. No third-party artwork is used.</p>"
        "<p><b>Libraries.</b> The program is built with the following libraries:</p>"
        "<table cellspacing=\"0\" cellpadding=\"3\" border=\"1\">"
        "<tr><th align=\"left\">Library</th><th align=\"left\">Used for</th><th align=\"left\">Licence</th></tr>");
    for (const TLibrary &library : kLibraries)
        html += QStringLiteral("<tr><td><a href=\"%4\">%1</a></td><td>%2</td><td>%3</td></tr>")
                    .arg(QLatin1String(library.sName), QLatin1String(library.sUse), QLatin1String(library.sLicense),
                         QLatin1String(library.sHome));
    html += QStringLiteral("</table><p>The licence texts are available from each library's home page.</p>");
    return html;
}
