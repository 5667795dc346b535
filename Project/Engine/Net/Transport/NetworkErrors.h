#pragma once

#include <string>

namespace GAME {

// Socket failures are reported with the Windows Sockets codes the protocol's logs and
// statistics use (10035 for a send or receive that would block ...), whatever the platform.

// The name of a socket error code ("WSAECONNRESET"); "UNKNOWN ERROR" for any other value.
std::string GetErrorAsText(int error);
// The name, ": ", then the platform's description of the error (empty when it has none).
std::string FormatNetworkErrorMessage(int error);

// The socket code of a POSIX errno value; 0 for 0, and WSASYSCALLFAILURE (10107) for a value
// the table does not know.
int SocketErrorFromErrno(int errnoValue);
// The socket code of a getaddrinfo result (EAI_*); 0 for 0.
int SocketErrorFromResolver(int resolverError);
// The socket code of the calling thread's errno.
int LastSocketError();

} // namespace GAME
