/*
 * Defines the messages that carry a trade between two players, from opening it to cancelling or
 * finalizing it. TradePacket holds the two player ids, and the steps derive from it, each handing
 * its own kType to the base constructor. A step overrides Fields only when it carries values
 * beyond the ids. Each step also has its own MayComeFromClient, which is given a claim check, and
 * its own NoteTaken, which is given the gold ledger and whether the message came from the server.
 */
#pragma once

#include <cstdint>

#include "Engine/Math/Vec2.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Protocol/GameNetPacket.h"

namespace GAME {

// Trade between two players: who acts and whom it concerns, then the step's own values.
class TradePacket : public GameNetPacket
{
public:
    uint32_t senderId = 0;
    uint32_t receiverId = 0;

protected:
    using GameNetPacket::GameNetPacket;
    void Fields(MessageFields& fields) override;
};

// Carries no values of its own, so it inherits Fields from TradePacket unchanged, as the cancel
// step does.
class TradeInitiatePacket : public TradePacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(41);
    TradeInitiatePacket() : TradePacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    void NoteTaken(TradeGoldLedger& ledger, bool fromServer) const override;
};

class TradeCancelPacket : public TradePacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(42);
    TradeCancelPacket() : TradePacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    void NoteTaken(TradeGoldLedger& ledger, bool fromServer) const override;
};

class TradeSetGoldPacket : public TradePacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(43);
    TradeSetGoldPacket() : TradePacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    void NoteTaken(TradeGoldLedger& ledger, bool fromServer) const override;
    uint32_t goldAmount = 0;

protected:
    void Fields(MessageFields& fields) override;
};

// The item's base record travels once, on its own; the compact item after it leaves it out.
class TradeAddItemPacket : public TradePacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(44);
    TradeAddItemPacket() : TradePacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    void NoteTaken(TradeGoldLedger& ledger, bool fromServer) const override;
    Vec2 slotPosition;
    ItemReplicaInfo item;

protected:
    void Fields(MessageFields& fields) override;
};

// Names the item by id alone, while adding one sends its position and the whole item.
class TradeRemoveItemPacket : public TradePacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(45);
    TradeRemoveItemPacket() : TradePacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    void NoteTaken(TradeGoldLedger& ledger, bool fromServer) const override;
    uint32_t itemId = 0;

protected:
    void Fields(MessageFields& fields) override;
};

// Packs both change counts into one value: a sender at 3 and a receiver at 5 give 0x00050003.
class TradeFinalizePacket : public TradePacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(46);
    TradeFinalizePacket() : TradePacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    void NoteTaken(TradeGoldLedger& ledger, bool fromServer) const override;
    // The offers' change counts confirmed: low 16 bits the sender's own, high 16 bits the receiver's.
    uint32_t revisions = 0;

protected:
    void Fields(MessageFields& fields) override;
};

} // namespace GAME
