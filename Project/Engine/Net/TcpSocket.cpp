/*
 * Supplies SOCK_STREAM to Socket, which does all the connecting and sending.
 */
#include "Engine/Net/TcpSocket.h"

#include <sys/socket.h>

namespace GAME {

TcpSocket::~TcpSocket() = default;

int TcpSocket::GetSocketType() const
{
    return SOCK_STREAM;
}

} // namespace GAME
