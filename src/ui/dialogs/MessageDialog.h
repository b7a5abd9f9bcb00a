#pragma once

#include "ui/platform/DialogSeam.h"

// The one modal message dialog of the program: caption by kind and button words in
// the operator's language. Returns the button pressed (DialogSeam::TMsgDlgBtn).
// defaultButton is the one Enter presses (mbNone: the toolkit's choice). sDetails, when
// given, is the technical account the operator may open under the text.
int ShowMessageDialog(QWidget *parent, const QString &sText, DialogSeam::TMsgDlgType kind, int buttons, int iLNG,
                      int defaultButton = DialogSeam::mbNone, const QString &sDetails = QString());
