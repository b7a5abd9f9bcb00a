#pragma once

// The database server editor: host, port, database, user, password and TLS mode
// of the PostgreSQL server a station keeps its sessions on, opened from the
// database dialog's "Connect to database server...". The database dialog
// prepares it (PrepareFor), shows it through the dialog seam (Run) and reads
// Server() back after OK.
//
// "Test connection" tries the entered settings on a thread of its own
// (ServerConnectionProbe) and shows what came of it under the fields; until
// then every control but Cancel is disabled. Cancel, Esc or closing the dialog
// abandons the attempt, whose outcome is then never shown. Texts in the
// operator's language: catalogue rows where it has them, Qt's translation for
// the editor's own.

#include "store/DatabaseServer.h"

#include <QDialog>

struct TSettings;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class ServerConnectionProbe;

class TfrmServerConnection : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmServerConnection(const TSettings &settings, QWidget *parent = nullptr);

    // Every field from the server; the test result is cleared.
    void PrepareFor(const TDatabaseServer &server);
    // The server as entered.
    TDatabaseServer Server() const;
    // Shows the dialog modally; QDialog::Accepted after OK with a valid host.
    int Run();

public slots:
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    bool validateHost();
    void btnOKClick();
    void btnTestConnClick();
    void connectionTested(bool bConnected, const QString &sText);
    void setBusy(bool bBusy);

    const TSettings &m_settings;
    ServerConnectionProbe *m_probe;

    QGroupBox *grpServer;
    QLabel *lblHost;
    QLabel *lblPort;
    QLabel *lblDatabase;
    QLabel *lblUser;
    QLabel *lblPassword;
    QLabel *lblSslMode;
    QLineEdit *editHost;
    QSpinBox *editPort;
    QLineEdit *editDatabase;
    QLineEdit *editUser;
    QLineEdit *editPassword;
    QComboBox *cbSslMode;
    QLabel *lblTestResult;
    QPushButton *btnTestConn;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};
