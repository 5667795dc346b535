/*
 * Translates errno values and getaddrinfo results into Windows Sockets codes, and those codes into
 * text, by scanning constant tables from the top. FormatNetworkErrorMessage runs the same tables
 * backwards: it finds a platform error that maps to the code and asks the C library to describe
 * it. No state is kept here, but LastSocketError and the EAI_SYSTEM case read errno, so they must
 * run before another library call can change it.
 */
#include "Engine/Net/Transport/NetworkErrors.h"

#include <netdb.h>

#include <cerrno>
#include <cstring>

namespace GAME {

namespace {

struct ErrorName
{
    int code;
    const char* name;
};

const ErrorName kNames[] = {
    {10004, "WSAEINTR"}, {10013, "WSAEACCES"}, {10014, "WSAEFAULT"}, {10022, "WSAEINVAL"},
    {10024, "WSAEMFILE"}, {10035, "WSAEWOULDBLOCK"}, {10036, "WSAEINPROGRESS"}, {10037, "WSAEALREADY"},
    {10038, "WSAENOTSOCK"}, {10039, "WSAEDESTADDRREQ"}, {10040, "WSAEMSGSIZE"}, {10041, "WSAEPROTOTYPE"},
    {10042, "WSAENOPROTOOPT"}, {10043, "WSAEPROTONOSUPPORT"}, {10044, "WSAESOCKTNOSUPPORT"},
    {10045, "WSAEOPNOTSUPP"}, {10046, "WSAEPFNOSUPPORT"}, {10047, "WSAEAFNOSUPPORT"},
    {10048, "WSAEADDRINUSE"}, {10049, "WSAEADDRNOTAVAIL"}, {10050, "WSAENETDOWN"},
    {10051, "WSAENETUNREACH"}, {10052, "WSAENETRESET"}, {10053, "WSAECONNABORTED"},
    {10054, "WSAECONNRESET"}, {10055, "WSAENOBUFS"}, {10056, "WSAEISCONN"}, {10057, "WSAENOTCONN"},
    {10058, "WSAESHUTDOWN"}, {10060, "WSAETIMEDOUT"}, {10061, "WSAECONNREFUSED"}, {10064, "WSAEHOSTDOWN"},
    {10065, "WSAEHOSTUNREACH"}, {10067, "WSAEPROCLIM"}, {10091, "WSASYSNOTREADY"},
    {10092, "WSAVERNOTSUPPORTED"}, {10093, "WSANOTINITIALISED"}, {10101, "WSAEDISCON"},
    {10107, "WSASYSCALLFAILURE"}, {10109, "WSATYPE_NOT_FOUND"}, {11001, "WSAHOST_NOT_FOUND"},
    {11002, "WSATRY_AGAIN"}, {11003, "WSANO_RECOVERY"}, {11004, "WSANO_DATA"},
};

// One table for both directions: the socket code of an errno value, and the errno value whose
// description explains a socket code.
struct ErrnoCode
{
    int errnoValue;
    int code;
};

// Row order matters where a code repeats, because the search by code stops at the first match:
// 10013 is described by EACCES rather than EPERM, and 10054 by ECONNRESET rather than EPIPE.
const ErrnoCode kErrnoCodes[] = {
    {EINTR, 10004}, {EACCES, 10013}, {EPERM, 10013}, {EFAULT, 10014}, {EINVAL, 10022},
    {EMFILE, 10024}, {ENFILE, 10024}, {EWOULDBLOCK, 10035}, {EINPROGRESS, 10036}, {EALREADY, 10037},
    {ENOTSOCK, 10038}, {EBADF, 10038}, {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040}, {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042}, {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048}, {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050}, {ENETUNREACH, 10051}, {ENETRESET, 10052}, {ECONNABORTED, 10053},
    {ECONNRESET, 10054}, {EPIPE, 10054}, {ENOBUFS, 10055}, {ENOMEM, 10055}, {EISCONN, 10056},
    {ENOTCONN, 10057}, {ESHUTDOWN, 10058}, {ETIMEDOUT, 10060}, {ECONNREFUSED, 10061},
    {EHOSTDOWN, 10064}, {EHOSTUNREACH, 10065},
};

struct ResolverCode
{
    int resolverError;
    int code;
};

// Codes that also stand in kErrnoCodes, such as 10022 and 10055, get their description there,
// since FormatNetworkErrorMessage searches that table first. A code found here alone, such as
// 11001, gets the resolver's text.
const ResolverCode kResolverCodes[] = {
    {EAI_NONAME, 11001}, {EAI_AGAIN, 11002}, {EAI_FAIL, 11003}, {EAI_NODATA, 11004},
    {EAI_ADDRFAMILY, 11004}, {EAI_FAMILY, 10047}, {EAI_SOCKTYPE, 10044}, {EAI_SERVICE, 10109},
    {EAI_MEMORY, 10055}, {EAI_BADFLAGS, 10022}, {EAI_SYSTEM, 10107}, {EAI_OVERFLOW, 10014},
};

} // namespace

std::string GetErrorAsText(int error)
{
    for (const ErrorName& entry : kNames)
        if (entry.code == error)
            return entry.name;
    return "UNKNOWN ERROR";
}

std::string FormatNetworkErrorMessage(int error)
{
    std::string text = GetErrorAsText(error) + ": ";
    for (const ErrnoCode& entry : kErrnoCodes)
        if (entry.code == error)
        {
            char buffer[255];
            // The GNU form returns the text, which may or may not be the buffer.
            text += strerror_r(entry.errnoValue, buffer, sizeof(buffer));
            return text;
        }
    for (const ResolverCode& entry : kResolverCodes)
        if (entry.code == error)
        {
            text += gai_strerror(entry.resolverError);
            return text;
        }
    // A code with no row in either table keeps the bare prefix: 10093 gives "WSANOTINITIALISED: ".
    return text;
}

int SocketErrorFromErrno(int errnoValue)
{
    if (errnoValue == 0)
        return 0;
    // The table lists EWOULDBLOCK but not EAGAIN. They are equal on Linux, but POSIX lets them
    // differ, so EAGAIN is matched by itself.
    if (errnoValue == EAGAIN)
        return 10035;
    for (const ErrnoCode& entry : kErrnoCodes)
        if (entry.errnoValue == errnoValue)
            return entry.code;
    return 10107;
}

int SocketErrorFromResolver(int resolverError)
{
    if (resolverError == 0)
        return 0;
    // EAI_SYSTEM means that the real cause is in errno, so this returns before the table's
    // EAI_SYSTEM row (10107) is reached.
    if (resolverError == EAI_SYSTEM)
        return SocketErrorFromErrno(errno);
    for (const ResolverCode& entry : kResolverCodes)
        if (entry.resolverError == resolverError)
            return entry.code;
    // A resolver result without a row becomes WSANO_RECOVERY.
    return 11003;
}

int LastSocketError()
{
    return SocketErrorFromErrno(errno);
}

} // namespace GAME
