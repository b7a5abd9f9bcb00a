/*
 * Adds or edits a network instrument. PrepareForAdd or PrepareForEdit sets the mode and the fields
 * before the dialog is shown. Test Connection checks the port and credentials, then starts the
 * TelnetLogin test, which runs asynchronously; the controls stay disabled and a wait is requested
 * until finished reaches connectionTested. That method closes the connection, clears the login
 * state and reports the result. OK checks the fields again and accepts with m_iTag 1, Cancel
 * abandons a running test, and the getters read the fields afterwards.
 */
#include "ui/dialogs/instrument/FormAddNetworkInstrument.h"

#include "ui/dialogs/DialogButtons.h"

#include "instrument/NetworkLogin.h"
#include "instrument/TelnetClient.h"
#include "instrument/TelnetLogin.h"
#include "settings/SettingsFile.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/dialogs/instrument/ConnectionFailureText.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace DialogSeam;

namespace {

// User name and password edits accept at most 16 characters.
constexpr int kMaxCredentialLength = 16;

QLabel *makeLabel(const QString &sName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(sName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit *makeEdit(const QString &sName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(sName);
    return edit;
}

} // namespace

TfrmAddNetworkInstrument::TfrmAddNetworkInstrument(const TSettings &settings, TelnetClient &Telnet, NetworkLogin &Login,
                                                   QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_telnet(Telnet)
    , m_login(Login)
    , m_loginTest(new TelnetLogin(Telnet, Login, this))
{
    setObjectName(QStringLiteral("frmAddNetworkInstrument"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    grpInstrument = new QGroupBox(this);
    grpInstrument->setObjectName(QStringLiteral("grpInstrument"));
    editInstrumentName = makeEdit(QStringLiteral("editInstrumentName"), grpInstrument);
    chkNetFinderName = new QCheckBox(grpInstrument);
    chkNetFinderName->setObjectName(QStringLiteral("chkNetFinderName"));
    editHostName = makeEdit(QStringLiteral("editHostName"), grpInstrument);
    editPort = makeEdit(QStringLiteral("editPort"), grpInstrument);
    // New entries start at 23, Telnet's usual port.
    editPort->setText(QStringLiteral("23"));
    editUserName = makeEdit(QStringLiteral("editUserName"), grpInstrument);
    editUserName->setMaxLength(kMaxCredentialLength);
    editPassword = makeEdit(QStringLiteral("editPassword"), grpInstrument);
    editPassword->setMaxLength(kMaxCredentialLength);
    editPassword->setEchoMode(QLineEdit::Password);

    Label1 = makeLabel(QStringLiteral("Label1"), grpInstrument);
    Label2 = makeLabel(QStringLiteral("Label2"), grpInstrument);
    Label3 = makeLabel(QStringLiteral("Label3"), grpInstrument);
    Label4 = makeLabel(QStringLiteral("Label4"), grpInstrument);
    Label5 = makeLabel(QStringLiteral("Label5"), grpInstrument);

    auto *grid = new QGridLayout(grpInstrument);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(editInstrumentName, 0, 1);
    grid->addWidget(chkNetFinderName, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(editHostName, 1, 1);
    grid->addWidget(Label5, 1, 2);
    grid->addWidget(editPort, 1, 3);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(editUserName, 2, 1);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(editPassword, 3, 1);
    grid->setColumnMinimumWidth(1, 220);
    // The port edit is just wide enough for six digits plus a margin, which fits 65535.
    editPort->setMaximumWidth(editPort->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);

    btnTestConn = new QPushButton(this);
    btnTestConn->setObjectName(QStringLiteral("btnTestConn"));
    // Test and Cancel are kept from being auto-default, so Enter in an edit does not start a test
    // or cancel the dialog.
    btnTestConn->setAutoDefault(false);
    const TDialogButtons dialogButtons = MakeOkCancelButtons(this);
    btnOK = dialogButtons.btnOK;
    btnCancel = dialogButtons.btnCancel;
    btnCancel->setAutoDefault(false);
    QHBoxLayout *buttons = dialogButtons.row;
    buttons->insertWidget(0, btnTestConn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpInstrument);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // When checked, the name comes from the test's netfinder result, so the name edit is disabled.
    connect(chkNetFinderName, &QCheckBox::toggled, editInstrumentName,
            [this](bool bChecked) { editInstrumentName->setEnabled(!bChecked); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmAddNetworkInstrument::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAddNetworkInstrument::reject);
    connect(btnTestConn, &QPushButton::clicked, this, &TfrmAddNetworkInstrument::btnTestConnClick);
    // The test reports through this signal once it ends, not from start().
    connect(m_loginTest, &TelnetLogin::finished, this, &TfrmAddNetworkInstrument::connectionTested);
    retranslate();
}

void TfrmAddNetworkInstrument::retranslate()
{
    // The catalogue's rows where it has them, Qt's translation for the editor's own.
    const int iLNG = m_settings.iLNG;
    // m_bEditing is set by PrepareForAdd or PrepareForEdit before they call retranslate, so the
    // title matches the mode.
    setWindowTitle(
        Catalogue::Text(m_bEditing ? Catalogue::EditNetworkInstrument : Catalogue::AddNetworkInstrument, iLNG));
    grpInstrument->setTitle(tr("Connection settings."));
    Label1->setText(Catalogue::Text(Catalogue::InstrumentNameLabel, iLNG));
    chkNetFinderName->setText(tr("Use netfinder name."));
    Label2->setText(Catalogue::Text(Catalogue::HostNameLabel, iLNG));
    Label5->setText(Catalogue::Text(Catalogue::PortLabel, iLNG));
    Label3->setText(tr("User Name.:"));
    Label4->setText(tr("Password .:"));
    btnTestConn->setText(Catalogue::Text(Catalogue::TestConnection, iLNG));
    SetDialogButtonTexts(iLNG, btnOK, btnCancel);
}

void TfrmAddNetworkInstrument::showEvent(QShowEvent *event)
{
    // Retranslating on each show picks up a language changed in the settings since the last show.
    retranslate();
    QDialog::showEvent(event);
}

void TfrmAddNetworkInstrument::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfrmAddNetworkInstrument::PrepareForAdd(const QString &sName)
{
    m_bEditing = false;
    retranslate();
    // The name edit is disabled directly because toggled does not fire when the box is already
    // checked.
    chkNetFinderName->setChecked(true);
    editInstrumentName->setEnabled(false);
    editInstrumentName->setText(sName);
    // Clearing the tested serial number keeps an earlier test's result from carrying over to this
    // entry.
    m_iTestedSerialNo = 0;
}

void TfrmAddNetworkInstrument::PrepareForEdit(const TInstrumentInfo &entry)
{
    m_bEditing = true;
    retranslate();
    editInstrumentName->setText(entry.sInstrumentName);
    editHostName->setText(entry.sHostName);
    editUserName->setText(entry.sUserName);
    editPassword->setText(entry.sPassword);
    editPort->setText(QString::number(entry.iPort));
    chkNetFinderName->setChecked(entry.bNetFinderName);
    // This is set directly for the same reason as in PrepareForAdd: toggled may not fire.
    editInstrumentName->setEnabled(!entry.bNetFinderName);
    m_iTestedSerialNo = 0;
}

QString TfrmAddNetworkInstrument::InstrumentName() const
{
    return editInstrumentName->text();
}
QString TfrmAddNetworkInstrument::HostName() const
{
    return editHostName->text();
}
QString TfrmAddNetworkInstrument::UserName() const
{
    return editUserName->text();
}
QString TfrmAddNetworkInstrument::Password() const
{
    return editPassword->text();
}
bool TfrmAddNetworkInstrument::UseNetFinderName() const
{
    return chkNetFinderName->isChecked();
}

int TfrmAddNetworkInstrument::Port() const
{
    // An empty or out-of-range entry, such as "abc" or "70000", gives 0.
    return IsValidPort(editPort->text()) ? editPort->text().toInt() : 0;
}

bool TfrmAddNetworkInstrument::IsValidPort(const QString &sPort)
{
    bool bOk = false;
    // bOk is false when the text is not an integer, and the range check rejects 0, negative
    // numbers and anything above 65535.
    const int iPort = sPort.toInt(&bOk);
    return bOk && iPort >= 1 && iPort <= 65535;
}

bool TfrmAddNetworkInstrument::validatePort()
{
    if (IsValidPort(editPort->text()))
        return true;
    ShowMessageDialog(this, tr("Please enter a valid port number between 1 and 65535."), TMsgDlgType::Error, mbOK,
                      m_settings.iLNG);
    return false;
}

bool TfrmAddNetworkInstrument::validateCredentials()
{
    // Both fields are checked together. An empty result means every character can be sent.
    const QString sUnsendable = TelnetClient::unsendableCharacters(editUserName->text() + editPassword->text());
    if (sUnsendable.isEmpty())
        return true;
    // The catalogue has no row for this; the text is the editor's own.
    ShowMessageDialog(this,
                      tr("The user name and password are sent to the instrument in Western European characters "
                         "(Latin-1); these characters cannot be sent: %1\r\rPlease correct the user name or password.")
                          .arg(sUnsendable),
                      TMsgDlgType::Error, mbOK, m_settings.iLNG);
    return false;
}

void TfrmAddNetworkInstrument::btnOKClick()
{
    // The port is checked first and the credentials second. Each check shows its own error and
    // stops at the first failure, and nothing happens while a test runs.
    if (m_loginTest->isRunning() || !validatePort() || !validateCredentials())
        return;
    // 1 marks acceptance for the caller; reject() sets 0.
    m_iTag = 1;
    accept();
}

// Escape, the close button and Cancel all reach this override.
void TfrmAddNetworkInstrument::reject()
{
    if (m_loginTest->isRunning()) {
        // The operator has left the test: its outcome must not turn up later.
        m_loginTest->cancel();
        // The login state is cleared here as in connectionTested, so the next attempt starts
        // fresh.
        m_login.ClearLoginComplete();
        setBusy(false);
    }
    m_iTag = 0;
    QDialog::reject();
}

void TfrmAddNetworkInstrument::setBusy(bool bBusy)
{
    // Cancel stays: it abandons the test.
    for (QWidget *control : std::initializer_list<QWidget *>{grpInstrument, btnTestConn, btnOK})
        control->setEnabled(!bBusy);
    // The owner answers these signals, for example by showing a wait indicator; the dialog shows
    // none itself.
    if (bBusy)
        emit waitRequested(Catalogue::Text(Catalogue::PleaseWait, m_settings.iLNG));
    else
        emit waitFinished();
}

void TfrmAddNetworkInstrument::btnTestConnClick()
{
    if (m_loginTest->isRunning() || !validatePort() || !validateCredentials())
        return;
    TInstrumentInfo tested;
    tested.sHostName = editHostName->text();
    // validatePort has already passed, so toInt gives a port from 1 to 65535.
    tested.iPort = editPort->text().toInt();
    tested.sUserName = editUserName->text();
    tested.sPassword = editPassword->text();
    setBusy(true);
    m_loginTest->start(tested);
}

void TfrmAddNetworkInstrument::connectionTested(int iResult, const TInstrumentInfo &tested, const QString &sFailure)
{
    const int iLNG = m_settings.iLNG;
    // The test connection is closed after every outcome, and the login state is cleared, so no
    // session is left behind for the next test.
    if (m_telnet.isConnected())
        m_telnet.disconnectFromHost();
    m_login.ClearLoginComplete();
    // The controls are enabled and the wait ended before any message box opens.
    setBusy(false);

    switch (iResult) {
    case tlLoggedIn:
        // The tested serial number is kept, and the netfinder name is copied into the name field
        // only when the checkbox is on.
        m_iTestedSerialNo = tested.iSerialNo;
        if (chkNetFinderName->isChecked())
            editInstrumentName->setText(tested.sInstrumentName);
        ShowMessageDialog(this, Catalogue::Format(Catalogue::TestSucceeded, iLNG, {QString::number(tested.iSerialNo)}),
                          TMsgDlgType::Information, mbOK, iLNG);
        break;
    case tlRefused:
        ShowMessageDialog(this, Catalogue::Text(Catalogue::IncorrectUsernameOrPassword, iLNG), TMsgDlgType::Warning,
                          mbOK, iLNG);
        break;
    case tlFailed:
        // The message is the catalogue's line naming the host, a blank line, then the reason from
        // ConnectionFailureText.
        ShowMessageDialog(this,
                          Catalogue::Format(Catalogue::CouldNotConnectToHost, iLNG, {tested.sHostName})
                              + QStringLiteral("\r\r") + ConnectionFailureText(m_telnet, tested.iPort, sFailure),
                          TMsgDlgType::Error, mbOK, iLNG);
        break;
    // Any other result is reported as no login response.
    default:
        ShowMessageDialog(this, Catalogue::Text(Catalogue::NoLoginResponse, iLNG), TMsgDlgType::Warning, mbOK, iLNG);
        break;
    }
}
