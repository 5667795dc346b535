/*
 * Runs a container that opens once, can be locked by living monsters nearby, and shows an effect
 * while locked. SetFixedItemState is the way in for both a real opening, which goes through Open
 * with its sound, effects and use event, and a restored one, which only takes the last pose.
 * UpdateSelf does the rest over time: it matches the effect to the lock, repeats the radius check
 * until the container has been opened, and later fades the attached effects.
 */
#include "Game/Creatures/FixedItems/FixedItemContainer.h"

#include <vector>

#include "Engine/Math/Sphere.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/World.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Creatures/FixedItemControllers/FixedItemContainerController.h"
#include "Game/Creatures/FixedItems/FixedItemAnimation.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Player.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemContainer, FixedItem)

namespace {

// The position in the list is the rank, from Common 0 to Quest 4, and CheckRadiusClear compares it
// with the monster's classification value, so the order matters. The match is exact, including
// case; other text gives kUnknownClassification.
uint32_t ContainerLockClassification(const std::string& text)
{
    static const char* const kNames[] = {"Common", "Champion", "Hero", "Boss", "Quest"};
    for (uint32_t index = 0; index < 5; ++index)
        if (text == kNames[index])
            return index;
    return FixedItemContainer::kUnknownClassification;
}

} // namespace

FixedItemContainer::~FixedItemContainer()
{
    if (lockedEffectId != 0 && Singleton<ObjectManager>::HasInstantiated())
        if (Entity* effect = ObjectManager::Get()->GetObject<Entity>(lockedEffectId); effect != nullptr) {
            // Detached first, so the container holds no attachment to an entity about to be
            // destroyed.
            Detach(effect);
            ObjectManager::Get()->DestroyObjectEx(effect, __FILE__, __LINE__);
        }
}

void FixedItemContainer::Load(const LoadTable& table)
{
    FixedItem::Load(table);
    LoadFixedItemAnimation(table, "idleAnimation", idleAnimation);
    LoadFixedItemAnimation(table, "openAnimation", openAnimation);
    openSound.Load(table.GetValue("openSound", ""));
    openFxPak = table.GetValue("openFxPakName", "");
    pathableWhenOpen = table.GetBool("pathableWhenOpen", false);
    collisionsDisabled = table.GetBool("disableCollisions", false);
    lockRadius = table.GetFloat("LockedRadius", 0.0f);
    // A missing, zero or negative radius turns the monster lock off.
    radiusLockEnabled = lockRadius > 0.0001f;
    lockClassification = ContainerLockClassification(table.GetValue("LockedClassification", ""));
    lockedEffect = table.GetValue("LockedEffect", "");
}

bool FixedItemContainer::PreLoad(int elapsedMs, bool force)
{
    const bool loaded = FixedItem::PreLoad(elapsedMs, force);
    idleAnimation.PreLoad(ResourcePriority::Normal);
    openAnimation.PreLoad(ResourcePriority::Normal);
    openSound.PreLoad();
    return loaded;
}

void FixedItemContainer::InitialUpdate()
{
    FixedItem::InitialUpdate();
    // A state set before the first update is kept; only a container without one starts closed,
    // straight in its idle pose.
    if (GetFixedItemState() == FixedItemState_None)
        SetFixedItemState(FixedItemState_Closed, 0, true, true);
    if (GetFixedItemState() == FixedItemState_Open && pathableWhenOpen)
        RemovePathObstacle();
    InstallController(std::make_unique<FixedItemContainerController>());
}

// The sound flag is ignored: whether the opening is heard depends on instant alone. Setting the
// current state again does nothing, so an open container cannot run Open twice in a row.
void FixedItemContainer::SetFixedItemState(FixedItem_State state, uint32_t target, bool instant, bool /*doSound*/)
{
    if (state == GetFixedItemState())
        return;
    SetCurrentState(state);
    if (state == FixedItemState_Open) {
        if (instant) {
            openAnimation.SetLastPose(*this);
            // A container restored open was opened before.
            notYetOpened = false;
        } else {
            // Stored before Open, which passes it to the allies and to the use event.
            opener = target;
            Open();
        }
        if (pathableWhenOpen)
            RemovePathObstacle();
    } else if (state == FixedItemState_Closed && instant)
        idleAnimation.SetLastPose(*this);
}

void FixedItemContainer::Open()
{
    // Ends the radius check in UpdateSelf, so monsters that come near later do not lock an opened
    // container again.
    notYetOpened = false;
    openSound.Play3D(GetCoords().GetOrigin(), false);
    openAnimation.Play(*this, Name(), 1.0f, false, 0);
    SpawnFixedItemFxPak(openFxPak, GetCoords());
    NotifyAllies(opener);
    PlaySkillWarningFx();
    GameEvent_FixedItemUse used;
    used.userId = opener;
    used.objectId = GetObjectId();
    used.objectName = GetObjectName();
    EventManager::Get()->Send(&used, kFixedItemUseEventId);
}

void FixedItemContainer::RequestToUse(uint32_t characterId)
{
    FixedItem::RequestToUse(characterId);
    // The base has already handled the request; this only adds the player's spoken reaction, and
    // users that are not players get none.
    if (IsLocked())
        if (Player* player = ObjectManager::Get()->GetObject<Player>(characterId); player != nullptr)
            player->PlayLockedChestVox();
}

bool FixedItemContainer::CanCollide(const Entity* other) const
{
    return !collisionsDisabled && FixedItem::CanCollide(other);
}

void FixedItemContainer::UpdateSelf(int elapsedMs)
{
    FixedItem::UpdateSelf(elapsedMs);
    UpdateLockedEffect();
    if (notYetOpened && radiusLockEnabled) {
        radiusCheckCountdown -= elapsedMs;
        if (radiusCheckCountdown <= 0) {
            // The lock follows the surroundings both ways until the first opening: locked while a
            // strong enough monster lives in range, unlocked once none does.
            SetLock(!CheckRadiusClear());
            radiusCheckCountdown = kRadiusCheckMs;
        }
    }
    const bool open = GetFixedItemState() == FixedItemState_Open;
    if (pathableWhenOpen && open)
        RemovePathObstacle();
    // The test for a positive count makes the stop happen once: with 30 ms left, a 50 ms update
    // takes it to -20, stops the effects, and later updates skip this.
    if (open && effectFadeCountdown > 0) {
        effectFadeCountdown -= elapsedMs;
        if (effectFadeCountdown <= 0)
            StopAttachedEffects();
    }
}

void FixedItemContainer::UpdateLockedEffect()
{
    ObjectManager* objects = ObjectManager::Get();
    if (!IsLocked()) {
        if (lockedEffectId == 0)
            return;
        Entity* effect = objects->GetObject<Entity>(lockedEffectId);
        // Forgotten before anything else is tried, so every way out leaves the container ready to
        // create a new effect when it is locked again.
        lockedEffectId = 0;
        if (effect == nullptr)
            return;
        // Left in the world where the container stands, it fades out there.
        Detach(effect);
        auto* emitting = DynamicCast<EffectEntity>(effect);
        World* world = WorldOf(GetCoords().GetRegion());
        if (emitting != nullptr && world != nullptr) {
            // The effect stops emitting and is set to remove itself. Only if the world takes it in
            // does it outlive this call; otherwise it is destroyed below.
            emitting->StopEmitting();
            emitting->SetSelfRemove(true);
            if (world->AddEntity(effect, GetCoords(), true))
                return;
        }
        objects->DestroyObjectEx(effect, __FILE__, __LINE__);
        return;
    }
    // A set id means the effect is already up, so a locked container creates no second one on the
    // next update.
    if (lockedEffectId != 0 || lockedEffect.empty())
        return;
    Entity* effect = objects->CreateObjectFromFile<Entity>(lockedEffect);
    if (effect == nullptr)
        return;
    if (auto* emitting = DynamicCast<EffectEntity>(effect); emitting != nullptr)
        emitting->StartEmitting();
    Attach(effect, Coords(), Name(), false, false);
    // The parent shows whether the attachment took hold. If not, the effect is destroyed and the
    // id stays 0, so the next update tries again.
    if (effect->GetParent() != this) {
        objects->DestroyObjectEx(effect, __FILE__, __LINE__);
        return;
    }
    lockedEffectId = effect->GetObjectId();
}

void FixedItemContainer::StopAttachedEffects()
{
    for (int index = 0; index < GetNumAttachedEntities(); ++index)
        if (auto* effect = DynamicCast<EffectEntity>(GetAttachedEntity(index)); effect != nullptr) {
            effect->StopEmitting();
            effect->FadeLight();
        }
}

bool FixedItemContainer::CheckRadiusClear() const
{
    Region* region = GetCoords().GetRegion();
    World* world = WorldOf(region);
    // Without a region or world there is nothing to search, and the container counts as clear,
    // which unlocks it.
    if (world == nullptr || region == nullptr)
        return true;
    std::vector<Entity*> near;
    world->GetEntitiesInSphere(near, region, Sphere(GetCoords().GetOrigin().GetRegionPosition(), lockRadius), true,
                               EntityListInitialized);
    // One living monster at or above the threshold is enough to stop the search. With Hero the
    // threshold is 2, so a monster of value 1 is passed over and one of value 3 keeps the
    // container locked.
    for (Entity* entity : near) {
        const auto* monster = DynamicCast<Monster>(entity);
        if (monster != nullptr && monster->IsAlive() &&
            static_cast<uint32_t>(monster->GetClassification()) >= lockClassification)
            return false;
    }
    return true;
}

} // namespace GAME
