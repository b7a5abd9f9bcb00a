/*
 * Builds the About dialog from labels whose texts are all written by UpdateStrings, which the
 * constructor runs once in English. Each block of label and value pairs becomes a small HTML table
 * so that the values line up. writeInstrument fills the instrument block from the stored language
 * and instrument record. Both UpdateStrings and SetInstrumentInfo call it, so they can be called
 * in either order. The contact block is the default user text from the settings, with runs of
 * empty lines squeezed.
 */
#include "ui/dialogs/FormAbout.h"

#include "core/ProgramVersion.h"
#include "settings/SettingsFile.h"
#include "settings/ValueWords.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/widgets/Pictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>
#include <QtGlobal>

namespace {

QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // The text can be selected, so the version and instrument facts can be copied.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Two columns of label and value as rich text, so the values line up.
QString table(const QList<QPair<QString, QString>> &rows)
{
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    for (const auto &[label, value] : rows)
        html += QStringLiteral("<tr><td align=\"right\"><b>%1</b></td><td>&nbsp;%2</td></tr>")
                    .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
    return html + QStringLiteral("</table>");
}

// The user-text lines with runs of empty lines cut to one, so the block stays compact.
QString contactBlock(const QStringList &lines, int iLNG)
{
    QStringList kept;
    for (const QString &line : lines) {
        const bool bEmpty = line.trimmed().isEmpty();
        // An empty line is dropped when nothing has been kept yet or the last kept line is empty.
        // For example, "", "A", "", " ", "B", "" keeps A, an empty line, B and an empty line. The
        // trailing empty line is then cut, which gives "A\n\nB".
        if (bEmpty && (kept.isEmpty() || kept.last().isEmpty()))
            continue;
        // A line of only spaces is stored as a truly empty string, so the isEmpty checks above and
        // below treat it as empty.
        kept << (bEmpty ? QString() : ValueWords::userTextLine(line, iLNG));
    }
    // Trailing empty lines are removed, so the block ends on its last line of text.
    while (!kept.isEmpty() && kept.last().isEmpty())
        kept.removeLast();
    return kept.join(u'\n');
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent)
    , m_lblProduct(makeLabel(this, "lblProduct"))
    , m_lblVersion(makeLabel(this, "lblVersion"))
    , m_lblComputer(makeLabel(this, "lblComputer"))
    , m_lblInstrument(makeLabel(this, "lblInstrument"))
    , m_lblContact(makeLabel(this, "lblContact"))
    , m_btnClose(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmAbout"));
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setPixmap(QPixmap::fromImage(Pictures::productLogo(QSize(96, 96))));
    logo->setAlignment(Qt::AlignTop);
    auto *orvane = new QLabel(this);
    orvane->setObjectName(QStringLiteral("imgLogoOrvane"));
    orvane->setPixmap(QPixmap::fromImage(Pictures::organisationLogo(QSize(150, 45))));

    QFont productFont = m_lblProduct->font();
    productFont.setPixelSize(22);
    productFont.setBold(true);
    m_lblProduct->setFont(productFont);
    // The product name is a literal rather than a catalogue text, so it reads the same in every
    // language.
    m_lblProduct->setText(QStringLiteral("Vexo Logging"));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(10);
    texts->addWidget(m_lblProduct);
    texts->addWidget(m_lblVersion);
    texts->addWidget(m_lblComputer);
    texts->addWidget(m_lblInstrument);
    auto *top = new QHBoxLayout;
    top->setSpacing(18);
    top->addWidget(logo, 0, Qt::AlignTop);
    // A stretch of 1 gives the text column all the width left beside the logo.
    top->addLayout(texts, 1);

    auto *contact = new QHBoxLayout;
    contact->addWidget(orvane, 0, Qt::AlignTop);
    contact->addWidget(m_lblContact, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->setSpacing(14);
    layout->addLayout(top);
    layout->addLayout(contact);
    layout->addLayout(buttons);

    // The box is complete in English even if the caller never sets a language.
    UpdateStrings(Catalogue::kEnglish);
}

void TfrmAbout::UpdateStrings(int iLNG)
{
    // The language is kept because writeInstrument runs again from SetInstrumentInfo, which is not
    // given a language.
    m_iLNG = iLNG;
    // The menu form of the text loses its "...", so a text such as "About..." becomes the title
    // "About".
    setWindowTitle(Catalogue::Text(Catalogue::About, iLNG).remove(QStringLiteral("...")));
    m_btnClose->setText(Catalogue::Text(Catalogue::Close, iLNG));
    m_lblContact->setText(contactBlock(TSettings::DefaultUserText(), iLNG));
    m_lblVersion->setText(table({
        {QStringLiteral("Version.:"), GetFmtFileVersion(QStringLiteral("%d.%d.%d"))},
        {tr("Build.:"), GetFmtFileVersion(QStringLiteral("%d.%d.%d.%d"))},
    }));
    m_lblComputer->setText(table({
        {QStringLiteral("OS.:"), QSysInfo::prettyProductName()},
        {QStringLiteral("CPU.:"), QSysInfo::currentCpuArchitecture()},
        {QStringLiteral("Qt.:"), QString::fromLatin1(qVersion())},
    }));
    writeInstrument();
    // The dialog is refitted, since texts in another language or a new instrument change the size
    // of the labels.
    adjustSize();
}

void TfrmAbout::SetInstrumentInfo(const TUDPInstrumentInfo &info)
{
    m_rInstrument = info;
    writeInstrument();
}

void TfrmAbout::writeInstrument()
{
    // Labels are trimmed so that padding in a catalogue row does not shift the right-aligned
    // column.
    const auto label = [this](int row) { return Catalogue::Text(row, m_iLNG).trimmed(); };
    const TUDPInstrumentInfo &info = m_rInstrument;
    if (!info.bValid) {
        // A network instrument tells only its name and serial number, and never makes
        // the identity valid: what it told is still what is connected.
        QList<QPair<QString, QString>> rows{
            {label(Catalogue::InstrumentTypeLabel),
             info.sTypeName.isEmpty() ? Catalogue::Text(Catalogue::Unknown, m_iLNG) : info.sTypeName}};
        // A serial number of zero or less leaves its row out.
        if (info.iSerialNo > 0)
            rows.append({label(Catalogue::SerialNumberLabel), QString::number(info.iSerialNo)});
        m_lblInstrument->setText(table(rows));
        return;
    }
    m_lblInstrument->setText(table({
        {label(Catalogue::InstrumentTypeLabel), info.sTypeName},
        {label(Catalogue::SerialNumberLabel), QString::number(info.iSerialNo)},
        {label(Catalogue::HardwareIdLabel), QString::number(info.iTypeNo)},
        {label(Catalogue::SoftwarePackageLabel), QString::number(info.iSoftwarePackage)},
        {label(Catalogue::McuVersionLabel), QStringLiteral("%1.%2").arg(info.iRunVerMajor).arg(info.iRunVerMinor)},
        {label(Catalogue::FpgaVersionLabel), QString::number(info.iFPGAVersion)},
    }));
}
