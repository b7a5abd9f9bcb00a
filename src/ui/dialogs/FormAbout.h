#pragma once

// The About box: the product with its version and build, some facts about the
// computer, the connected instrument as its caller knows it, and the organisation's
// contact block.

#include "settings/SharedRecords.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    // Writes every text of the box in the language.
    void UpdateStrings(int iLNG);
    // The instrument shown; an identity that is not valid shows as unknown.
    void SetInstrumentInfo(const TUDPInstrumentInfo &info);

private:
    void writeInstrument();

    int m_iLNG = 0;
    TUDPInstrumentInfo m_rInstrument;
    QLabel *m_lblProduct;
    QLabel *m_lblVersion;
    QLabel *m_lblComputer;
    QLabel *m_lblInstrument;
    QLabel *m_lblContact;
    QPushButton *m_btnClose;
};
