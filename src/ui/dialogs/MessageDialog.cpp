/*
 * Fills a DialogSeam request with the text, details, kind, buttons and default button. It picks
 * the caption by kind and sets all four button words in iLNG, then returns whatever showMessage
 * returns.
 */
#include "ui/dialogs/MessageDialog.h"

#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"

using namespace DialogSeam;

int ShowMessageDialog(QWidget *parent, const QString &sText, TMsgDlgType kind, int buttons, int iLNG, int defaultButton,
                      const QString &sDetails)
{
    TMessageRequest request;
    request.sText = sText;
    request.sDetails = sDetails;
    request.kind = kind;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    // Confirmation takes its caption from the Confirm text row rather than the dialog words.
    // Custom sets no caption here.
    switch (kind) {
    case TMsgDlgType::Warning:
        request.sCaption = Catalogue::DialogWord(Catalogue::DialogWordId::Warning, iLNG);
        break;
    case TMsgDlgType::Error:
        request.sCaption = Catalogue::DialogWord(Catalogue::DialogWordId::Error, iLNG);
        break;
    case TMsgDlgType::Information:
        request.sCaption = Catalogue::DialogWord(Catalogue::DialogWordId::Information, iLNG);
        break;
    case TMsgDlgType::Confirmation:
        request.sCaption = Catalogue::Text(Catalogue::Confirm, iLNG);
        break;
    case TMsgDlgType::Custom:
        break;
    }
    // All four words are filled whichever buttons are asked for, so showMessage can label any of
    // them.
    request.sOK = Catalogue::DialogWord(Catalogue::DialogWordId::OK, iLNG);
    request.sCancel = Catalogue::DialogWord(Catalogue::DialogWordId::Cancel, iLNG);
    request.sYes = Catalogue::DialogWord(Catalogue::DialogWordId::Yes, iLNG);
    request.sNo = Catalogue::DialogWord(Catalogue::DialogWordId::No, iLNG);
    return showMessage(parent, request);
}
