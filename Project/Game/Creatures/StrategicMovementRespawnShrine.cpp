/*
 * Adds respawning and healing to the strategic point. Coming near an unknown shrine, or clicking a
 * dormant one, adds its id to the player's respawn points; the shrine is active while the player
 * names it as the current one. When another shrine becomes current, the base's regular question
 * gets Dormant as its answer and this one goes out. Healing runs apart from that state: UpdateSelf
 * picks the characters in range and queues a command, whose execution comes back through
 * HandleTargets.
 */
#include "Game/Creatures/StrategicMovementRespawnShrine.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Creatures/StrategicMovementTargetConfigCmd.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(StrategicMovementRespawnShrine, StrategicMovementBase)

void StrategicMovementRespawnShrine::Load(const LoadTable& table)
{
    StrategicMovementBase::Load(table);
    healthAbsolute = table.GetFloat("healthAbsolute", 0.0f);
    healthPercent = table.GetFloat("healthPercent", 0.0f);
}

void StrategicMovementRespawnShrine::OnAddToLevel(Level* level)
{
    StrategicMovementBase::OnAddToLevel(level);
    CreatePathObstacle();
}

void StrategicMovementRespawnShrine::OnMoveInLevel(Level* level)
{
    StrategicMovementBase::OnMoveInLevel(level);
    // Obstacles stand where they were made, so a move builds them anew; the call drops the old
    // ones itself.
    CreatePathObstacle();
}

void StrategicMovementRespawnShrine::RequestToUse(uint32_t characterId)
{
    auto* player = ObjectManager::Get()->GetObject<Player>(characterId);
    // Ignores players this machine does not control and shrines that are not dormant, so clicking
    // the current shrine changes nothing.
    if (player == nullptr || !player->IsControllingCharacter() || GetState() != StrategicMovementState_Dormant)
        return;
    player->AddRespawnUID(GetUniqueID());
    SetState(StrategicMovementState_Active, false);
}

StrategicMovementBaseState StrategicMovementRespawnShrine::DetermineStateFromPlayer()
{
    const Player* player = LocalPlayer();
    if (player == nullptr)
        return StrategicMovementState_None;
    // A shrine that is known but not current counts as dormant, which keeps it open to a click.
    return player->IsCurrentRespawnPoint(GetUniqueID()) ? StrategicMovementState_Active : StrategicMovementState_Dormant;
}

bool StrategicMovementRespawnShrine::InstallOnPlayerProximity(Player* player)
{
    // A shrine already known becomes current again only by a click.
    if (player == nullptr || player->IsRespawnUIDKnown(GetUniqueID()))
        return false;
    player->AddRespawnUID(GetUniqueID());
    return true;
}

void StrategicMovementRespawnShrine::UpdateSelf(int elapsedMs)
{
    StrategicMovementBase::UpdateSelf(elapsedMs);
    // The client leaves here because the server chooses the targets; choosing on both would heal
    // twice.
    if (gEngine != nullptr && (gEngine->IsEditorMode() || gEngine->IsNetworkClient()))
        return;
    healCountdown -= elapsedMs;
    if (healCountdown > 0)
        return;
    // Reset before the checks below, so a shrine with nothing to do also looks only once a second.
    // The count starts at 0, so the first update already heals. With 16 ms frames the next one
    // comes after 63 frames, at 1008 ms.
    healCountdown = kHealIntervalMs;
    if (!(healthPercent > 0.0f || healthAbsolute > 0.0f) || GetBindDistance() <= 0.0f)
        return;
    World* world = WorldOf(GetCoords().GetRegion());
    if (world == nullptr)
        return;
    std::vector<Entity*> near;
    world->GetEntitiesInSphere(near, GetCoords().GetRegion(),
                               Sphere(GetCoords().GetOrigin().GetRegionPosition(), GetBindDistance()), true,
                               EntityListInitialized);
    std::vector<uint32_t> ids;
    for (Entity* entity : near)
        if (DynamicCast<Character>(entity) != nullptr)
            ids.push_back(entity->GetObjectId());
    if (!ids.empty())
        Enqueue(new StrategicMovementTargetConfigCmd(GetObjectId(), ids));
}

void StrategicMovementRespawnShrine::HandleTargets(const std::vector<uint32_t>& targets)
{
    Bonus heal;
    heal.lifePoints = healthAbsolute;
    heal.lifePercent = healthPercent;
    heal.effectName = "Records/Effects/Storm/343_SpellBreaker_FX.dbr";
    // Ids are looked up again because a character may be gone by the time the command runs; those
    // are skipped.
    for (uint32_t id : targets)
        if (Character* character = ObjectManager::Get()->GetObject<Character>(id); character != nullptr)
            character->TakeBonus(heal, true, static_cast<PlayStatsLifeType>(0));
}

void StrategicMovementRespawnShrine::AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets)
{
    AppendShrineMapNugget(nuggets, kMapNuggetKind);
}

} // namespace GAME
