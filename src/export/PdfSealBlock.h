#pragma once

// The seal on the session report's first page, under the verdict: what checking the
// stored session against its seal found, in the words of the session browser's seal
// line (SealStatusText), and the session's report id; for a sealed session also the
// chain head and the signing key's fingerprint in groups of four hexadecimal digits,
// and when and on which host it was sealed, so that a reader can compare them with
// vexo-verify's. Labels are in the report's language.

#include "seal/SealVerdict.h"

#include <QString>

#include <optional>

class TPdfPageFrame;

namespace PdfSealBlock {

// Draws the block across the page body from `top` (page coordinates) and returns the
// height it takes. No verdict: the session could not be checked. iLNG: 0 English, 1
// Danish.
qreal Draw(TPdfPageFrame &frame, qreal top, const std::optional<SealVerdict> &verdict, const QString &sReportID,
           int iLNG);

} // namespace PdfSealBlock
