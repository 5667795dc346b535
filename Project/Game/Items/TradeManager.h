#pragma once

namespace GAME {

// Trade between two players; the trade rules fill it. The game engine owns
// it and drives it once a frame.
class TradeManager
{
public:
    TradeManager() = default;
    virtual ~TradeManager() = default;

    TradeManager(const TradeManager&) = delete;
    TradeManager& operator=(const TradeManager&) = delete;

    void Update();
    void CreateResources();
    void DestroyResources();
};

} // namespace GAME
