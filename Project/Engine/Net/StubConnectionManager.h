#pragma once

#include "Engine/Net/ConnectionManager.h"

namespace GAME {

// The offline role of single-player play: nothing is sent; the game's
// messages are applied locally.
class StubConnectionManager : public ConnectionManager
{
public:
    StubConnectionManager();
    ~StubConnectionManager() override;

    void Update(int milliseconds) override;
    bool Shutdown() override;
};

} // namespace GAME
