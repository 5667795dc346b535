/*
 * Gathers what the machine's own player shows to someone inspecting it. SyphonData finds the local
 * character, goes through its controller for the equipment and through its play stats for the
 * records, and FillInfo turns each equipped item's id into the replica info that travels.
 */
#include "Engine/Core/Utility.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/PlayStats.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

// Id 0 and an id that finds no item both give default info, so a slot filled earlier does not keep
// its old item.
void InspectHelperPacket::FillInfo(uint32_t itemId, ItemReplicaInfo& info)
{
    const Item* item = itemId != 0 ? ObjectManager::Get()->GetObject<Item>(itemId) : nullptr;
    if (item != nullptr)
        item->GetItemReplicaInfo(info);
    else
        info = ItemReplicaInfo();
}

void InspectHelperPacket::SyphonData()
{
    // Without an engine the id is 0, which skips the lookup and ends in the return below with the
    // packet untouched.
    const uint32_t localPlayer = gGameEngine != nullptr ? gGameEngine->GetPlayerId() : 0;
    Character* character = localPlayer != 0 ? ObjectManager::Get()->GetObject<Character>(localPlayer) : nullptr;
    if (character == nullptr)
        return;

    // Without a player's controller there is no equipment to show: the id stays 0 and the
    // inspect window ignores the answer.
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(character->GetControllerId())) {
        playerId = localPlayer;
        EquipmentCtrl& equipment = controller->GetEquipmentCtrl();
        FillInfo(equipment.GetItem_Head(), items[Head]);
        FillInfo(equipment.GetItem_Neck(), items[Neck]);
        FillInfo(equipment.GetItem_UpperBody(), items[UpperBody]);
        FillInfo(equipment.GetItem_LowerBody(), items[LowerBody]);
        FillInfo(equipment.GetItem_Finger1(), items[Finger1]);
        FillInfo(equipment.GetItem_Finger2(), items[Finger2]);
        FillInfo(equipment.GetItem_Forearm(), items[Forearm]);
        FillInfo(equipment.GetItem_Artifact(), items[Artifact]);
        // The hands are read set by set; the player's own choice of set is put back after.
        const bool wasAlternate = equipment.GetIsAlternate();
        // The hand getters answer for the set currently selected, so the switch must come before
        // the reads.
        equipment.SetAlternateEquipment(false);
        FillInfo(equipment.GetItem_HandRight(), items[RightHand]);
        FillInfo(equipment.GetItem_HandLeft(), items[LeftHand]);
        equipment.SetAlternateEquipment(true);
        FillInfo(equipment.GetItem_HandRight(), items[AlternateRightHand]);
        FillInfo(equipment.GetItem_HandLeft(), items[AlternateLeftHand]);
        equipment.SetAlternateEquipment(wasAlternate);
    }

    // Reached without a controller too: the stats are then filled while the player id and the
    // items keep their earlier values.
    PlayStats& stats = character->GetPlayStats();
    greatestMonsterName = Utf8ToUtf16(stats.GetGreatestMonsterKilledName());
    greatestMonsterLevel = stats.GetGreatestMonsterKilledLevel();
    stats.GetDesignerVariable("numberOfKills", numberKilled);
    stats.GetDesignerVariable("greatestDamageInflicted", greatestDamageInflicted);
    stats.GetDesignerVariable("numberOfDeaths", numberDeaths);

    const uint32_t minutes = stats.GetPlayTimeInMinutes();
    // The total is split into days, hours and minutes: 1565 minutes give 1565 % 60 = 5 minutes,
    // 1565 / 1440 = 1 day and 26 % 24 = 2 hours.
    playMinutes = minutes % 60;
    playDays = minutes / 1440;
    playHours = (minutes / 60) % 24;

    // A character that is not a Player leaves the flag as it was.
    if (const auto* player = DynamicCast<Player>(character))
        equipAlternate = player->GetAlternateConfig();
}

} // namespace GAME
