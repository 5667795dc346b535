/*
 * Declares the messages of trading with a merchant, requests going up and answers coming down. A
 * server takes a request only when its market id is a merchant's, and refuses the answer types
 * from every client. Each class hands its own type id to GameNetPacket and lists its values in
 * Fields, which serves sending, reading, describing and clearing alike.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Protocol/GameNetPacket.h"

namespace GAME {

// Markets: a client's requests and the server's answers. A market is known by its merchant's
// object id; its stock is never sent, only the record, level and seed that generate it.

class MarketC2SUpdateRequestPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(54);
    MarketC2SUpdateRequestPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t marketId = 0;

protected:
    // A value added to the class must be listed here as well, or it is neither sent nor reset when
    // a packet comes cut.
    void Fields(MessageFields& fields) override;
};

// A purchase request and a sale back carry the same five values.
class MarketItemRequestPacket : public GameNetPacket
{
public:
    uint32_t marketId = 0;
    // Level and seed say which generated stock the index below refers to; a request made against a
    // stock that has since changed can be denied for it.
    uint32_t level = 0;
    uint32_t seed = 0;
    uint32_t itemIndex = 0;
    uint32_t buyerId = 0;

protected:
    using GameNetPacket::GameNetPacket;
    // Shared by both requests, so a change to the layout alters the two messages together; only
    // the type id tells them apart.
    void Fields(MessageFields& fields) override;
};

class MarketC2SSellBackPacket : public MarketItemRequestPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(55);
    MarketC2SSellBackPacket() : MarketItemRequestPacket(kType) {}
    // Needs both a merchant's market id and a buyer who is the sender's own player, so a client
    // cannot sell in another's name.
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

class MarketC2SPurchaseRequestPacket : public MarketItemRequestPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(56);
    MarketC2SPurchaseRequestPacket() : MarketItemRequestPacket(kType) {}
    // The same two claims as for a sale back; stock and price are no part of this check.
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

class MarketS2CStatusUpdatePacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(57);
    MarketS2CStatusUpdatePacket() : GameNetPacket(kType) {}
    // False for every client, whatever the values: a sold or changed item is the server's word
    // alone.
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t marketId = 0;
    uint32_t itemIndex = 0;
    int32_t status = 0;

protected:
    void Fields(MessageFields& fields) override;
};

class MarketS2CPurchaseDeniedPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(58);
    MarketS2CPurchaseDeniedPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t marketId = 0;
    uint32_t itemIndex = 0;
    uint32_t buyerId = 0;
    // 0: the request did not match the market's current stock.
    int32_t status = 0;

protected:
    void Fields(MessageFields& fields) override;
};

class MarketS2CPurchaseConfirmationPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(59);
    MarketS2CPurchaseConfirmationPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t marketId = 0;
    uint32_t itemIndex = 0;
    uint32_t buyerId = 0;

protected:
    void Fields(MessageFields& fields) override;
};

class MarketS2CUpdatePacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(60);
    MarketS2CUpdatePacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t marketId = 0;
    std::string marketName;
    uint32_t level = 0;
    uint32_t seed = 0;
    // Level and seed generate the stock but cannot tell what has been bought since, so sold
    // entries are named by their index.
    std::vector<uint32_t> soldItemIndexes;

protected:
    void Fields(MessageFields& fields) override;
};

} // namespace GAME
