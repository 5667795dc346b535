/*
 * Declares the messages for positions, party commands, gold and bonuses. Each concrete class fixes
 * its type number in kType, hands it to the base constructor, names its contents in Fields and
 * declares its own MayComeFromClient check. The two party commands share their fields through
 * PartyPlayerPacket and differ in type, label and check.
 */
#pragma once

#include <cstdint>

#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Protocol/GameNetPacket.h"

namespace GAME {

// Positions, parties, gold and bonuses.

// A character's new place, from the host that controls it.
class UpdatePositionPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(128);
    UpdatePositionPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    int32_t originatorHostId = 0;
    uint32_t entityId = 0;
    WorldCoords coords;

protected:
    void Fields(MessageFields& fields) override;
};

// The common body of the party commands: a player and a party. The protected constructor leaves it
// to the derived classes to supply the packet type and the label of the player field, so one
// Fields serves both.
class PartyPlayerPacket : public GameNetPacket
{
public:
    uint32_t playerId = 0;
    int32_t party = 0;

protected:
    PartyPlayerPacket(PACKET_TYPE type, const char* playerLabel) : GameNetPacket(type), playerLabel(playerLabel) {}
    void Fields(MessageFields& fields) override;

private:
    // Kept as a bare pointer, so the text must outlive the packet; the derived classes pass string
    // literals, which do.
    const char* playerLabel;
};

class JoinPartyConfigCmdPacket : public PartyPlayerPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(129);
    JoinPartyConfigCmdPacket() : PartyPlayerPacket(kType, "Joining Player: ") {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

class InvitePartyConfigCmdPacket : public PartyPlayerPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(130);
    InvitePartyConfigCmdPacket() : PartyPlayerPacket(kType, "Inviting Player: ") {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

class GiveGoldPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(134);
    GiveGoldPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    // Only this packet here overrides NoteTaken. It is const, so any bookkeeping goes into the
    // ledger passed in and not into the packet.
    void NoteTaken(TradeGoldLedger& ledger, bool fromServer) const override;
    uint32_t playerId = 0;
    int32_t goldAmount = 0;

protected:
    void Fields(MessageFields& fields) override;
};

// The bonus's eight values, its source and its recipient; the effect name stays behind.
class BonusToClientPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(135);
    BonusToClientPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    Bonus bonus;

protected:
    void Fields(MessageFields& fields) override;
};

// The bonus's eight values and source, where it was earned and by whom; the recipient is the
// server's to choose.
class BonusToServerPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(136);
    BonusToServerPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    Bonus bonus;
    WorldVec3 position;
    uint32_t activePlayerId = 0;

protected:
    void Fields(MessageFields& fields) override;
};

} // namespace GAME
