#pragma once

#include <string>

#include "Engine/Core/EventManager.h"
#include "Game/Creatures/Npc.h"
#include "Game/Items/MarketMerchantHooks.h"

namespace GAME {

// Game event 25: a player engaged a merchant (the interface opens its market).
constexpr uint32_t kMerchantInteractEventId = 25;
struct GameEvent_MerchantInteract : GameEvent
{
    GameEvent_MerchantInteract() : GameEvent(kMerchantInteractEventId) {}
    uint32_t merchantId = 0;
    uint32_t playerId = 0;
};

// A merchant: a market client of its own while it is in a level, a mark by
// its kind of goods, and a pack whose mode follows the greeting timer.
class NpcMerchant : public Npc, public MarketMerchantHooks
{
    GAME_DECLARE_CLASS(NpcMerchant)

public:
    enum MarketMerchantType : int32_t
    {
        MerchantGeneric = 0,
        MerchantMage = 1,
        MerchantMelee = 2,
    };
    static constexpr const char* kMarks[] = {"Records/Effects/ObjectEffects/ShieldGeneral01.dbr",
                                             "Records/Effects/ObjectEffects/ShieldMage01.dbr",
                                             "Records/Effects/ObjectEffects/ShieldMelee01.dbr"};

    NpcMerchant() { dialogType = DialogTypeService; }
    void Load(const LoadTable& table) override;
    void OnAddToLevel(Level* level) override;
    void OnRemoveFromLevel(Level* level) override;
    void OnPlayerInteract(uint32_t player, bool firstFlag, bool secondFlag) override;
    void Converse(uint32_t player) override;
    void UpdateSelf(int elapsedMs) override;
    void Dialog_ReplaceStatic(const char* pack, Action_UpdateNPCDialog*, bool) override { ReplaceWithServicePak(pack); }
    bool IsOfInterest() const override { return true; }
    static constexpr int32_t kMapKind = 7;
    void AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets) override { AppendMapNugget(nuggets, kMapKind); }
    bool Dialog_DoOverridePlaybackType() override { return true; }
    void Dialog_OverridePlayback(const SoundDescriptor& descriptor) override;

    void Dialog_Short();
    void Dialog_Long();
    void Dialog_Goodbye();
    MarketMerchantType GetMerchantType() const { return merchantType; }
    const std::string& GetMarketName() const override { return marketName; }
    bool IsMerchantChatting() const override { return IsChatting(); }
    const std::string& GetMerchantTypeTag() const { return merchantTypeTag; }
    bool IsVoiced() const { return voiced; }
    // Appends the localized merchant type tag.
    void GetMerchantTypeText(std::u16string& text) const;
    // The merchant's name, " - " and the kind of goods it sells.
    std::u16string GetRolloverDescription() const;

private:
    std::string marketName;
    MarketMerchantType merchantType = MerchantGeneric;
    std::string merchantTypeTag;
    bool chatting = false;
    bool voiced = false;
};

} // namespace GAME
