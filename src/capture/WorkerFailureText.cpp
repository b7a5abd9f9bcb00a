/*
 * Formats the log line of a worker failure as its kind followed by its message; for an exception,
 * the kind is its type name, demangled where the compiler offers it.
 */
#include "capture/WorkerFailureText.h"

#include "text/ExceptionText.h"

#include <typeinfo>

#if defined(__GNUC__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace {

QString typeNameOf(const std::exception &failure)
{
    const char *name = typeid(failure).name();
#if defined(__GNUC__)
    int status = 0;
    // The demangled name is allocated with malloc and must be freed; if demangling fails, the raw
    // typeid name is used.
    char *demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        const QString text = QString::fromLatin1(demangled);
        std::free(demangled);
        return text;
    }
#endif
    return QString::fromLatin1(name);
}

} // namespace

namespace WorkerFailureText {

QString of(const QString &sKind, const QString &sMessage)
{
    return sKind + QStringLiteral(" error raised, with message : ") + sMessage;
}

QString ofException(const std::exception &failure)
{
    return of(typeNameOf(failure), ExceptionText::What(failure));
}

} // namespace WorkerFailureText
