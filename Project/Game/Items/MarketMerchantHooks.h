#pragma once

#include <string>

namespace GAME {

// What a server's market asks of the merchant it belongs to; NpcMerchant implements it, so that
// items need nothing of the creatures above them.
class MarketMerchantHooks
{
public:
    // The market record the merchant sells from.
    virtual const std::string& GetMarketName() const = 0;
    // Someone is talking to the merchant.
    virtual bool IsMerchantChatting() const = 0;

protected:
    ~MarketMerchantHooks() = default;
};

} // namespace GAME
