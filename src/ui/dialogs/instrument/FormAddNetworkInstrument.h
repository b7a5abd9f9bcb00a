#pragma once

// The network instrument editor: display name, host, Telnet credentials and port of
// one network instrument, and whether the display name is taken from the instrument.
// The instrument selection dialog prepares it (PrepareForAdd, PrepareForEdit), shows
// it modally and reads the fields back when Tag() is 1.
//
// Constructed once by the main window with the settings (for the language of its
// texts and messages: catalogue rows where it has them, Qt's translation for the
// editor's own) and the main window's Telnet client and login, which the connection test
// uses. The test works on a copy of the entered settings: it never changes the
// active instrument. The serial number it found is kept (TestedSerialNo) for the new
// entry.
//
// The test runs without holding the user-interface thread (TelnetLogin); it asks for
// the wait indicator through waitRequested() and waitFinished(), and until its outcome
// arrives every control but Cancel is disabled. Cancel, Esc or closing the dialog
// abandons it: the connection is dropped and its outcome never shown.

#include <QDialog>

struct TInstrumentInfo;
struct TSettings;
class NetworkLogin;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TelnetClient;
class TelnetLogin;

class TfrmAddNetworkInstrument : public QDialog
{
    Q_OBJECT

public:
    TfrmAddNetworkInstrument(const TSettings &settings, TelnetClient &Telnet, NetworkLogin &Login,
                             QWidget *parent = nullptr);

    // 1 after OK, 0 after Cancel; closing otherwise keeps the previous value.
    int Tag() const { return m_iTag; }

    // For a new entry: "Use netfinder name." checked, the name field disabled and set
    // to sName; the other fields keep what they showed last.
    void PrepareForAdd(const QString &sName);
    // For an existing entry: every field from it.
    void PrepareForEdit(const TInstrumentInfo &entry);

    QString InstrumentName() const;
    QString HostName() const;
    QString UserName() const;
    QString Password() const;
    // The port field as a number; 0 when it is no valid port.
    int Port() const;
    bool UseNetFinderName() const;
    // The serial number of the last successful test since the editor was prepared,
    // else 0. AddNetworkInstrument takes the new entry's serial number from it.
    int TestedSerialNo() const { return m_iTestedSerialNo; }

    // The port text is a number from 1 to 65535.
    static bool IsValidPort(const QString &sPort);

signals:
    void waitRequested(const QString &sText);
    void waitFinished();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void btnOKClick();
    void btnTestConnClick();
    void connectionTested(int iResult, const TInstrumentInfo &tested, const QString &sFailure);
    bool validatePort();
    // The user name and password hold only characters the login can be sent in.
    bool validateCredentials();
    void setBusy(bool bBusy);

    const TSettings &m_settings;
    TelnetClient &m_telnet;
    NetworkLogin &m_login;
    int m_iTag = 0;
    // Prepared for an entry that exists: the title says the dialog edits it.
    bool m_bEditing = false;
    int m_iTestedSerialNo = 0;
    TelnetLogin *m_loginTest;

    QGroupBox *grpInstrument;
    QLabel *Label1; // instrument name
    QLabel *Label2; // host name
    QLabel *Label3; // user name
    QLabel *Label4; // password
    QLabel *Label5; // port
    QLineEdit *editInstrumentName;
    QCheckBox *chkNetFinderName;
    QLineEdit *editHostName;
    QLineEdit *editPort;
    QLineEdit *editUserName;
    QLineEdit *editPassword;
    QPushButton *btnTestConn;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};
