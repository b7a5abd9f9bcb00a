#include "export/PdfSealBlock.h"

#include "export/PdfLabelledLines.h"
#include "export/PdfPageFrame.h"
#include "seal/SealKeyText.h"
#include "seal/SealStatusText.h"
#include "text/MessageCatalogue.h"

#include <QList>

namespace PdfSealBlock {

namespace {

// As the verdict block above: its padding and label columns, so the labels line up.
constexpr qreal kPadding = 3;
constexpr qreal kLabelColumn = 70;
constexpr qreal kRightLabelColumn = 90;

QString text(int iLNG, const char *english, const char *danish)
{
    return QString::fromUtf8(iLNG == Catalogue::kDanish ? danish : english);
}

// The verdict block's colours: green for a seal that holds, red for one that is
// broken or cannot be trusted, amber for none, or none known.
QColor statusColour(const std::optional<SealVerdict> &verdict)
{
    if (verdict && verdict->state == SealVerdict::State::Intact && !verdict->isUnsigned())
        return QColor(0, 128, 0);
    if (verdict && verdict->state != SealVerdict::State::Intact && verdict->state != SealVerdict::State::Unsealed)
        return QColor(200, 0, 0);
    return QColor(190, 100, 0);
}

} // namespace

qreal Draw(TPdfPageFrame &frame, qreal top, const std::optional<SealVerdict> &verdict, const QString &sReportID,
           int iLNG)
{
    QList<TPdfLabelledLine> left = {
        {text(iLNG, "Seal.:", "Segl.:"), SealStatusText::Status(verdict, iLNG), statusColour(verdict), true},
        {text(iLNG, "Report Id.:", "Rapport-id.:"), sReportID},
    };
    QList<TPdfLabelledLine> right;
    if (verdict && !verdict->sChainHead.isEmpty()) {
        left.append({text(iLNG, "Sealed.:", "Forseglet.:"),
                     text(iLNG, "%1 on %2", "%1 på %2").arg(verdict->sSealedAt, verdict->sHost)});
        right.append({text(iLNG, "Chain Head.:", "Kædens hoved.:"), SealKeyText::grouped(verdict->sChainHead)});
    }
    if (verdict && !verdict->publicKey.isEmpty())
        right.append({text(iLNG, "Key Fingerprint.:", "Nøglens fingeraftryk.:"), verdict->keyFingerprint()});

    const qreal width = frame.width();
    const qreal half = width / 2;
    const qreal start = top + 2 * kPadding;
    const qreal height = qMax(
        PdfLabelledLines::Draw(frame, left, 2 * kPadding, kLabelColumn, half - kPadding, start),
        PdfLabelledLines::Draw(frame, right, half + kPadding, kRightLabelColumn, width - kPadding, start));
    return height + 3 * kPadding;
}

} // namespace PdfSealBlock
