#pragma once

// The licences window (menu "Licenses..."): where the pictures come from and the
// libraries the program is built with, each with its licence.

#include <QDialog>

class QPushButton;
class QTextBrowser;

class TfrmLicenses : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLicenses(QWidget *parent = nullptr);

    void UpdateStrings(int iLNG);

    // The fixed rich text the window shows.
    static QString LicenseText();

private:
    QTextBrowser *m_txtLicenses;
    QPushButton *m_btnClose;
};
