/*
 * Runs a monster that can lose the item in its hand, with or without a blast, and a controller
 * whose attack state can outlast its animation. UnequipAndExplodeSickle is the one place that
 * raises sickleExploded. SaveState writes that flag after the base state, and RestoreState reads
 * it back in the same order and repeats the removal.
 */
#include "Game/Control/Spirits/Ormenos.h"

#include "Engine/Core/Name.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Control/Spirits/CreatureFlagBlock.h"
#include "Game/Items/EquipManager.h"
#include "Game/Skills/Area/AreaSearch.h"
#include "Game/Skills/Launchers/Skill_AttackTelekinesis.h"
#include "Game/Skills/Projectiles/ProjectileTelekinesis.h"

namespace GAME {

GAME_REGISTER_CLASS(Ormenos, Monster)
GAME_REGISTER_CLASS(ControllerOrmenos, ControllerMonster)

void Ormenos::Load(const LoadTable& table)
{
    Monster::Load(table);
    sickleExplosion = table.GetValue("sickleExplosion", "");
}

void Ormenos::SaveState(BinaryWriter& writer) const
{
    Monster::SaveState(writer);
    WriteCreatureFlag(writer, sickleExploded);
}

void Ormenos::RestoreState(BinaryReader& reader)
{
    Monster::RestoreState(reader);
    bool exploded = false;
    if (!reader.IsValid() || !ReadCreatureFlag(reader, exploded))
        return;
    // A sickle lost before the save must go again without a second blast, hence false; the call
    // also raises sickleExploded, so the next save keeps it.
    if (exploded)
        UnequipAndExplodeSickle(false);
}

void Ormenos::UnequipAndExplodeSickle(bool explode)
{
    const EquipManager& equipment = GetCombatManager().GetEquipManager();
    EquipLocations location = EquipLocations_RightHand;
    uint32_t itemId = equipment.GetItemId(location);
    if (itemId == 0) {
        location = EquipLocations_LeftHand;
        itemId = equipment.GetItemId(location);
    }
    // Taken before the detach is queued, while the item is still in the hand. With both hands
    // empty this is the left hand's point.
    WorldCoords held = GetAttachedCoords(Name::Create(EquipManager::LocationToString(location)));
    if (itemId != 0) {
        Enqueue(new DetachItemConfigCmd(GetObjectId(), itemId));
        Enqueue(new RemoveInventoryItemConfigCmd(GetObjectId(), itemId));
    }
    if (explode && !sickleExplosion.empty()) {
        Entity* blast = ObjectManager::Get()->CreateObjectFromFile<Entity>(sickleExplosion);
        Region* region = held.GetRegion();
        World* world = region != nullptr ? region->GetWorld() : nullptr;
        if (blast != nullptr) {
            held.ClearRotation();
            // A blast with no world to enter, or one the world turns down, would be left without
            // an owner, so it is destroyed here.
            if (world == nullptr || !world->AddEntity(blast, held, true))
                ObjectManager::Get()->DestroyObjectEx(blast, __FILE__, __LINE__);
        }
    }
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerOrmenos>(GetControllerId()); controller != nullptr)
        controller->GoToIdleState();
    sickleExploded = true;
}

void Ormenos::CharacterIsDying()
{
    Monster::CharacterIsDying();
    for (ProjectileTelekinesis* object :
         AreaEntitiesNear<ProjectileTelekinesis>(GetCoords().GetOrigin(), kDetonateReach))
        if (object->IsIdle())
            object->Explode(false);
}

void ControllerOrmenos::RegisterStates()
{
    ControllerMonster::RegisterStates();
    AddState("Attack", new ControllerOrmenosStateAttack(this));
}

void ControllerOrmenosStateAttack::HandleEvent(const Name& event)
{
    static const Name end = Name::Create("End");
    if (event == end) {
        // Returning here keeps "End" from the base state. Once the throw is finished, or when the
        // current skill is not a telekinesis throw, the event goes through.
        const auto* throwing = ObjectManager::Get()->GetObject<Skill_AttackTelekinesis>(GetCurrentSkillID());
        if (throwing != nullptr && !throwing->IsTelkineFinished())
            return;
    }
    ControllerMonsterStateAttack::HandleEvent(event);
}

} // namespace GAME
