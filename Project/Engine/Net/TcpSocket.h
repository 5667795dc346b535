#pragma once

#include "Engine/Net/Socket.h"

namespace GAME {

// The engine's TCP connection.
class TcpSocket : public Socket
{
public:
    TcpSocket() = default;
    ~TcpSocket() override;

protected:
    int GetSocketType() const override;
};

} // namespace GAME
