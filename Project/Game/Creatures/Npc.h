#pragma once

#include <cstdint>
#include <vector>

#include "Game/Characters/Character.h"

namespace GAME {

// A character the player talks to; the creature rules fill it.
class Npc : public Character
{
    GAME_DECLARE_CLASS(Npc)

public:
    Npc() = default;

    // A character engages the NPC: it converses with it.
    void OnPlayerInteract(uint32_t characterId, bool firstFlag, bool secondFlag);
    // The conversation with that character has ended.
    void OnConversationEnd(uint32_t characterId);
    virtual void Converse(uint32_t characterId);
    const std::vector<uint32_t>& GetConversationPartners() const { return partners; }
    // The first character in conversation with it; 0 for none.
    uint32_t GetSocialTarget() const { return partners.empty() ? 0 : partners.front(); }

    // ---- What the NPC controller asks (record keys read by Load) ----
    void Load(const LoadTable& table) override;
    // The controller is told to unload first, so a running quest order ends
    // and reports before the state is written.
    void SaveState(BinaryWriter& writer) const override;
    void SetChatEnable(bool enable) { chatEnable = enable; }
    bool GetChatEnable() const { return chatEnable; }
    bool IsNpcAttractor() const { return npcAttractor; }
    // Milliseconds drawn between the record's minimum and maximum seconds
    // for an attractor; 0 otherwise.
    int GetAttractionTime() const;
    bool CanBeAttracted() const { return canBeAttracted && ignoreAttractionTime <= 0; }
    void SetIgnoreAttractionTime(int ms) { ignoreAttractionTime = ms; }
    bool IdleBetweenWaypoints() const { return idleBetweenWaypoints; }
    void SetQuestCommanded(bool commanded) { questCommanded = commanded; }
    bool IsQuestCommanded() const { return questCommanded; }
    void OnDebugRenderClick() { debugRender = !debugRender; }

private:
    std::vector<uint32_t> partners;
    bool chatEnable = true;
    bool npcAttractor = false;
    int attractionTimeMin = 3;
    int attractionTimeMax = 4;
    bool canBeAttracted = true;
    int ignoreAttractionTime = 0;
    bool idleBetweenWaypoints = false;
    bool questCommanded = false;
    bool debugRender = false;
};

} // namespace GAME
