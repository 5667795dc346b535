#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/World/WorldVec3.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Rules/PlayerNetInfo.h"
#include "Game/Rules/DesignerEquation.h"

namespace GAME {

class GameEngineServerServicesModule;

// The authoritative list of the players in the game, kept on the server and
// on a single player's machine. It sends everybody's heartbeat about once a
// second and the full records every fourth time, greets and sees off
// players, and shares the bonuses of pick-ups and kills among them.
class PlayerManagerServer : public EquationInterface<float>
{
public:
    // Heartbeats go out once more than this has passed.
    static constexpr int kSendIntervalMs = 1100;
    // Players share a bonus only when nearer than this to where it arose.
    static constexpr float kShareRange = 25.0f;
    static constexpr const char* kSharingRecord = "Records/Game/BonusSharing.dbr";

    PlayerManagerServer();
    ~PlayerManagerServer() override;

    PlayerManagerServer(const PlayerManagerServer&) = delete;
    PlayerManagerServer& operator=(const PlayerManagerServer&) = delete;

    void SetServerServicesModule(GameEngineServerServicesModule* module) { owner = module; }
    GameEngineServerServicesModule* GetServerServicesModule() const { return owner; }

    // Send timer: heartbeats, and the full records on every fourth send after the first four.
    void Update(int milliseconds);
    // A listed player is ignored; a new one is listed, gets the full records,
    // the portals and gravestones, and every other player hears of it.
    void HandleNewPlayer(const PlayerNetBasicInfo& player);
    // A player's own record as its host sends it. The spawn may have listed the player
    // first, under the replica's default name: then the record replaces that entry (the
    // party the server gave it stays) and every machine gets the full records again.
    void HandlePlayerBasicInfoInbound(const PlayerNetBasicInfo& player);
    // Refreshes the heartbeat part of every entry of that player.
    void HandlePlayerHeartbeatInbound(const PlayerNetHeartbeatInfo& beat);
    void HandlePlayerHeartbeatOutbound();
    void HandlePlayerUpdateOutbound();
    void AddPlayerToParty(uint32_t player, int32_t party);
    // Every player of that host leaves; the others are told the last one's name.
    void RemovePlayerFromGame(int host);
    void HandleRemovePlayer(uint32_t player);
    // A game ended: both lists empty, and the next game announces its balance level.
    void Clear();

    unsigned GetNumberOfPlayers() const { return static_cast<unsigned>(playerIds.size()); }
    unsigned GetNumPlayers() const { return GetNumberOfPlayers(); }
    const std::vector<uint32_t>& GetPlayerIds() const { return playerIds; }
    const std::vector<PlayerNetBasicInfo>& GetPlayers() const { return players; }
    // A default position for a player not listed.
    WorldVec3 GetPlayerLocation(uint32_t player) const;

    // Reads the four sharing equations; a missing or broken one stays null.
    void LoadEquations();
    bool GetDesignerVariable(const char* name, float& value) override;
    // The attacker's share of the damage done to the victim; 0 without any.
    float GetExperienceMultiplier(uint32_t attacker, uint32_t victim) const;
    void SendExperienceNotification(uint32_t player, ExperienceNotificationType type, uint32_t experience);
    // Shares a bonus that arose at position, picked up or earned by activePlayer.
    void HandleBonus(const Bonus& bonus, const WorldVec3& position, const uint32_t& activePlayer);

private:
    GameEngineNetworkInterface* Network() const;
    // What an equation yields; 0 for one that is missing.
    uint32_t EvaluateShare(DesignerEquation<float>* equation);
    void NotifyKill(uint32_t player, int classification, uint32_t experience);

    GameEngineServerServicesModule* owner = nullptr;
    std::vector<uint32_t> playerIds;
    std::vector<PlayerNetBasicInfo> players;
    int sinceLastSend = 0;
    int sendCount = 0;
    std::unique_ptr<DesignerEquation<float>> activeExperience;
    std::unique_ptr<DesignerEquation<float>> passiveExperience;
    std::unique_ptr<DesignerEquation<float>> activeGold;
    std::unique_ptr<DesignerEquation<float>> passiveGold;
    float amountOfGold = 0.0f;
    float amountOfExperience = 0.0f;
    float evaluatingPartyMemberCount = 0.0f;
};

} // namespace GAME
