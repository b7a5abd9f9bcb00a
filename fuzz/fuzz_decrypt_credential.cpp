// Deciphers arbitrary text as a stored credential: never a crash, and a text that does
// not decipher always comes back unchanged.

#include "core/CredentialCipher.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString stored = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const TDecryptedCredential result = DecryptCredential(stored);
    if (!result.bDeciphered && result.sCredential != stored)
        __builtin_trap();
    if (result.bDeciphered && result.bFormatError)
        __builtin_trap();
    return 0;
}
