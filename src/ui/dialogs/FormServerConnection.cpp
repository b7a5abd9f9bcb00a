/*
 * Edits the connection settings of a database server and can try them out before they are kept.
 * PrepareFor() fills the fields from a TDatabaseServer and Server() reads them back into one;
 * Run() refreshes the texts and shows the dialog modally. A test hands a snapshot of the fields to
 * the probe object and disables the controls through setBusy(). The controls come back when the
 * probe's finished signal reaches connectionTested(), and reject() abandons a running test. Texts
 * come from the catalogue in m_settings.iLNG or from Qt's translator.
 */
#include "ui/dialogs/FormServerConnection.h"

#include "instrument/HostName.h"
#include "settings/SettingsFile.h"
#include "station/ServerConnectionProbe.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/platform/DialogSeam.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace DialogSeam;

namespace {

// What each TLS mode does, in the order of TDatabaseServer::SslModes().
const char *const kSslModeTexts[] = {
    QT_TRANSLATE_NOOP("TfrmServerConnection", "disable: no encryption"),
    QT_TRANSLATE_NOOP("TfrmServerConnection", "prefer: encrypted where the server offers it"),
    QT_TRANSLATE_NOOP("TfrmServerConnection", "require: always encrypted"),
    QT_TRANSLATE_NOOP("TfrmServerConnection", "verify-full: encrypted, with the server's certificate checked"),
};

} // namespace

TfrmServerConnection::TfrmServerConnection(const TSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_probe(new ServerConnectionProbe(this))
{
    setObjectName(QStringLiteral("frmServerConnection"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    grpServer = new QGroupBox(this);
    grpServer->setObjectName(QStringLiteral("grpServer"));
    const auto makeEdit = [this](const char *name) {
        auto *edit = new QLineEdit(grpServer);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    editHost = makeEdit("editHost");
    editPort = new QSpinBox(grpServer);
    editPort->setObjectName(QStringLiteral("editPort"));
    // Ports outside 1 to 65535 cannot be entered, and a value PrepareFor() passes from outside
    // that range is clamped by the spin box.
    editPort->setRange(1, 65535);
    editPort->setValue(TDatabaseServer::kDefaultPort);
    editDatabase = makeEdit("editDatabase");
    editUser = makeEdit("editUser");
    editPassword = makeEdit("editPassword");
    editPassword->setEchoMode(QLineEdit::Password);
    cbSslMode = new QComboBox(grpServer);
    cbSslMode->setObjectName(QStringLiteral("cbSslMode"));
    // Each item gets an empty text and the mode name as its data. retranslate() later sets the
    // text of item i from kSslModeTexts[i], so both lists must keep the same order.
    for (const QString &sMode : TDatabaseServer::SslModes())
        cbSslMode->addItem(QString(), sMode);

    const auto makeLabel = [this](const char *name, QWidget *buddy) {
        auto *label = new QLabel(grpServer);
        label->setObjectName(QLatin1String(name));
        label->setBuddy(buddy);
        return label;
    };
    lblHost = makeLabel("lblHost", editHost);
    lblPort = makeLabel("lblPort", editPort);
    lblDatabase = makeLabel("lblDatabase", editDatabase);
    lblUser = makeLabel("lblUser", editUser);
    lblPassword = makeLabel("lblPassword", editPassword);
    lblSslMode = makeLabel("lblSslMode", cbSslMode);

    auto *form = new QFormLayout(grpServer);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(lblHost, editHost);
    form->addRow(lblPort, editPort);
    form->addRow(lblDatabase, editDatabase);
    form->addRow(lblUser, editUser);
    form->addRow(lblPassword, editPassword);
    form->addRow(lblSslMode, cbSslMode);
    editHost->setMinimumWidth(260);

    lblTestResult = new QLabel(this);
    lblTestResult->setObjectName(QStringLiteral("lblTestResult"));
    lblTestResult->setWordWrap(true);
    lblTestResult->setTextInteractionFlags(Qt::TextSelectableByMouse);

    btnTestConn = new QPushButton(this);
    btnTestConn->setObjectName(QStringLiteral("btnTestConn"));
    // With auto-default off, focusing Test or Cancel does not make it the button that Enter
    // presses.
    btnTestConn->setAutoDefault(false);
    const TDialogButtons dialogButtons = MakeOkCancelButtons(this);
    btnOK = dialogButtons.btnOK;
    btnCancel = dialogButtons.btnCancel;
    btnCancel->setAutoDefault(false);
    dialogButtons.row->insertWidget(0, btnTestConn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpServer);
    layout->addWidget(lblTestResult);
    layout->addLayout(dialogButtons.row);

    connect(btnOK, &QPushButton::clicked, this, &TfrmServerConnection::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmServerConnection::reject);
    connect(btnTestConn, &QPushButton::clicked, this, &TfrmServerConnection::btnTestConnClick);
    connect(m_probe, &ServerConnectionProbe::finished, this, &TfrmServerConnection::connectionTested);
    retranslate();
}

void TfrmServerConnection::retranslate()
{
    // m_settings is a reference, so the language read here is the current one, not the one in
    // force at construction.
    const int iLNG = m_settings.iLNG;
    setWindowTitle(tr("Database server"));
    grpServer->setTitle(tr("Connection settings."));
    lblHost->setText(Catalogue::Text(Catalogue::HostNameLabel, iLNG));
    lblPort->setText(Catalogue::Text(Catalogue::PortLabel, iLNG));
    lblDatabase->setText(tr("Database.:"));
    lblUser->setText(tr("User Name.:"));
    lblPassword->setText(tr("Password.:"));
    lblSslMode->setText(tr("Encryption (TLS).:"));
    for (int i = 0; i < cbSslMode->count(); ++i)
        cbSslMode->setItemText(i, tr(kSslModeTexts[i]));
    btnTestConn->setText(Catalogue::Text(Catalogue::TestConnection, iLNG));
    SetDialogButtonTexts(iLNG, btnOK, btnCancel);
}

void TfrmServerConnection::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfrmServerConnection::PrepareFor(const TDatabaseServer &server)
{
    editHost->setText(server.sHost);
    editPort->setValue(server.iPort);
    editDatabase->setText(server.sDatabase);
    editUser->setText(server.sUser);
    editPassword->setText(server.sPassword);
    // findData() gives -1 for a mode the combo box does not hold, such as an empty string, and
    // std::max turns that into 0, the first mode.
    cbSslMode->setCurrentIndex(std::max(0, cbSslMode->findData(server.sSslMode)));
    lblTestResult->clear();
}

TDatabaseServer TfrmServerConnection::Server() const
{
    TDatabaseServer server;
    // Only the host is trimmed, matching what validateHost() checks; database, user and password
    // are kept exactly as typed.
    server.sHost = editHost->text().trimmed();
    server.iPort = editPort->value();
    server.sDatabase = editDatabase->text();
    server.sUser = editUser->text();
    server.sPassword = editPassword->text();
    server.sSslMode = cbSslMode->currentData().toString();
    return server;
}

int TfrmServerConnection::Run()
{
    // The texts are refreshed first because the language may have changed since the dialog was
    // built or last shown.
    retranslate();
    return DialogSeam::execDialog(*this);
}

bool TfrmServerConnection::validateHost()
{
    if (HostName::isValid(editHost->text().trimmed()))
        return true;
    // A host that HostName::isValid() rejects stops both OK and Test here, with an error message
    // in the operator's language.
    ShowMessageDialog(this, tr("Please enter the server's host name or address."), TMsgDlgType::Error, mbOK,
                      m_settings.iLNG);
    return false;
}

void TfrmServerConnection::btnOKClick()
{
    // While a test is running OK does nothing, so the dialog never closes with a test result still
    // to come.
    if (m_probe->isRunning() || !validateHost())
        return;
    accept();
}

void TfrmServerConnection::reject()
{
    // The operator has left the test: its outcome must not turn up later.
    m_probe->abandon();
    // Re-enabling the controls here means the reused dialog opens enabled next time, even if a
    // test was cut short.
    setBusy(false);
    QDialog::reject();
}

void TfrmServerConnection::setBusy(bool bBusy)
{
    // Cancel stays: it abandons the test.
    for (QWidget *control : std::initializer_list<QWidget *>{grpServer, btnTestConn, btnOK})
        control->setEnabled(!bBusy);
}

void TfrmServerConnection::btnTestConnClick()
{
    if (m_probe->isRunning() || !validateHost())
        return;
    // The probe gets a copy of the fields as they are now, and the group is disabled right after,
    // so the fields cannot change while it runs.
    const TDatabaseServer server = Server();
    setBusy(true);
    lblTestResult->setText(tr("Connecting to %1...").arg(server.sHost));
    m_probe->start(server);
}

void TfrmServerConnection::connectionTested(bool bConnected, const QString &sText)
{
    // sText carries the server version on success and the reason on failure, as the two messages
    // use it.
    setBusy(false);
    lblTestResult->setText(bConnected ? tr("Connected: the server runs PostgreSQL %1.").arg(sText)
                                      : tr("No connection: %1").arg(sText));
}
