/*
 * Runs a shrine through idle, active and dormant phases joined by transition animations.
 * SetFixedItemState picks the phase, PlayPhase shows it, and the "End" event of a transition makes
 * AnimationCallback step to the resting phase that follows. Attached effects are tracked by object
 * id and released into the world when a new set starts or the shrine turns dormant. The
 * controller, installed at the first update, is told of the animation events too.
 */
#include "Game/Creatures/FixedItems/FixedItemShrine.h"

#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/MinimapGameNugget.h"
#include "Engine/World/World.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Creatures/Effects/FxMesh.h"
#include "Game/Creatures/FixedItemControllers/FixedItemShrineController.h"
#include "Game/Creatures/FixedItems/FixedItemAnimation.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemShrine, FixedItem)
GAME_REGISTER_CLASS(FixedItemWell, FixedItem)

namespace {

// Kept in the order of Phase, since the index picks the key: index 1 reads
// "idleToActiveAnimation", "idleToActiveSound" and "idleToActiveFxPakName".
constexpr const char* kShrinePhaseKeys[FixedItemShrine::PhaseCount] = {
    "idle", "idleToActive", "active", "activeToDormant", "dormant", "dormantToIdle"};
// The shrine shows its tutorial page when it first turns active.
constexpr unsigned kShrineTutorialPage = 5;

} // namespace

FixedItemShrine::~FixedItemShrine()
{
    // Without an object manager the ids can't be resolved, so there is nothing to detach or
    // destroy.
    if (!Singleton<ObjectManager>::HasInstantiated())
        return;
    ObjectManager* objects = ObjectManager::Get();
    for (uint32_t id : attachedEffects)
        if (Entity* effect = objects->GetObject<Entity>(id); effect != nullptr) {
            Detach(effect);
            objects->DestroyObjectEx(effect, __FILE__, __LINE__);
        }
    // Not left behind: the shrine's own effect goes with it. Looked up by id: when the
    // shrine itself is being destroyed, its attachments are queued (and maybe gone) already.
    if (auto* effect = objects->GetObject<EffectEntity>(specialFxId); effect != nullptr) {
        Detach(effect);
        objects->DestroyObjectEx(effect, __FILE__, __LINE__);
    }
}

void FixedItemShrine::Load(const LoadTable& table)
{
    FixedItem::Load(table);
    for (int index = 0; index < PhaseCount; ++index) {
        const std::string key = kShrinePhaseKeys[index];
        LoadFixedItemAnimation(table, (key + "Animation").c_str(), phases[index].animation);
        phases[index].sound.Load(table.GetValue((key + "Sound").c_str(), ""));
        phases[index].fxPak = table.GetValue((key + "FxPakName").c_str(), "");
    }
    idleLoopingEffect = table.GetValue("IdleLoopingEffect", "");
    idleLoopingAttachment = table.GetValue("IdleLoopingAttachment", "");
    dormantToIdleEffect = table.GetValue("DormantToIdleEffect", "");
    dormantToIdleAttachment = table.GetValue("DormantToIdleAttachment", "");
    activeOneShotEffect = table.GetValue("ActiveOneShotEffect", "");
    activeOneShotAttachment = table.GetValue("ActiveOneShotAttachment", "");
    activeMeshFx = table.GetValue("ActiveMeshFX", "");
    // A repeated Load keeps the effect already made and its id, instead of loading another over
    // it.
    if (specialFx.GetEffect() == nullptr) {
        specialFx.LoadFX(table.GetValue("activeEffectName", ""), this);
        specialFxId = specialFx.GetEffect() != nullptr ? specialFx.GetEffect()->GetObjectId() : 0;
    }
}

bool FixedItemShrine::PreLoad(int elapsedMs, bool force)
{
    const bool loaded = FixedItem::PreLoad(elapsedMs, force);
    for (PhaseLook& look : phases) {
        look.animation.PreLoad(ResourcePriority::Normal);
        look.sound.PreLoad();
    }
    return loaded;
}

void FixedItemShrine::InitialUpdate()
{
    FixedItem::InitialUpdate();
    // A state set before the first update is kept; only a shrine without one goes idle. The
    // controller comes afterwards, so it starts with a state in place.
    if (GetFixedItemState() == FixedItemState_None)
        SetFixedItemState(FixedItemState_Idle, 0, true, true);
    InstallController(std::make_unique<FixedItemShrineController>());
}

void FixedItemShrine::SetFixedItemState(FixedItem_State state, uint32_t target, bool instant, bool /*doSound*/)
{
    // Taken even when the state stays the same, so a new toucher is remembered without restarting
    // the phase. GoActive hands it to NotifyAllies later.
    toucher = target;
    if (state == GetFixedItemState())
        return;
    // Stored before the phase methods run, because a transition whose animation can't play moves
    // the state on by itself. Stored afterwards, this value would overwrite that step and leave
    // the shrine waiting for an "End" that never comes.
    SetCurrentState(state);
    switch (state) {
    case FixedItemState_Idle:
        GoIdle(instant);
        StartIdleEffect();
        break;
    case FixedItemState_IdleToActive:
        GoIdleToActive(instant);
        // The active effects begin with the transition. The later step to Active in
        // AnimationCallback calls GoActive alone, so they aren't started twice.
        StartActiveEffect();
        break;
    case FixedItemState_Active:
        GoActive(instant);
        StartActiveEffect();
        break;
    case FixedItemState_ActiveToDormant:
        GoActiveToDormant(instant);
        PlaceEffectsInWorld();
        break;
    case FixedItemState_Dormant:
        GoDormant(instant);
        PlaceEffectsInWorld();
        break;
    case FixedItemState_DormantToIdle:
        GoDormantToIdle(instant);
        StartIdleEffect();
        break;
    default:
        break;
    }
}

// Returns false when the animation couldn't be played, which sends a transition straight on to its
// resting phase. An instant phase leaves out the sound and the effect pak: a looping one starts
// its animation, any other jumps to its last pose.
bool FixedItemShrine::PlayPhase(Phase phase, bool instant, bool loop)
{
    PhaseLook& look = phases[phase];
    if (instant && loop)
        return look.animation.Play(*this, Name(), animationSpeed, true, 0);
    if (instant) {
        // A shown end pose sends no "End": the shrine waits there for the next change.
        look.animation.SetLastPose(*this);
        return true;
    }
    if (!look.animation.Play(*this, Name(), animationSpeed, loop, 0))
        return false;
    look.sound.Play3D(GetCoords().GetOrigin(), false);
    SpawnFixedItemFxPak(look.fxPak, GetCoords());
    return true;
}

void FixedItemShrine::GoIdle(bool instant)
{
    // The result doesn't matter for a resting phase, as no further step depends on its animation
    // ending.
    PlayPhase(PhaseIdle, instant, true);
}

void FixedItemShrine::GoIdleToActive(bool instant)
{
    // With no animation there is no "End" to wait for, so the step AnimationCallback would take is
    // taken here. PlayPhase can't fail for an instant transition, so this path is never instant
    // and GoActive gets false.
    if (!PlayPhase(PhaseIdleToActive, instant, false)) {
        SetCurrentState(FixedItemState_Active);
        GoActive(false);
    }
}

void FixedItemShrine::GoActive(bool instant)
{
    if (gGameEngine != nullptr)
        gGameEngine->UnlockTutorialPage(kShrineTutorialPage, true);
    PlayPhase(PhaseActive, instant, true);
    // An instant change starts no special effect and notifies no allies, while the tutorial page
    // and the skill warning come either way.
    if (!instant) {
        specialFx.StartFx();
        NotifyAllies(toucher);
    }
    PlaySkillWarningFx();
}

void FixedItemShrine::GoActiveToDormant(bool instant)
{
    if (!PlayPhase(PhaseActiveToDormant, instant, false)) {
        SetCurrentState(FixedItemState_Dormant);
        GoDormant(false);
    }
}

void FixedItemShrine::GoDormant(bool instant)
{
    PlayPhase(PhaseDormant, instant, true);
    // Stops what GoActive started, so the special effect lasts through the whole ActiveToDormant
    // transition.
    if (!instant)
        specialFx.StopFx();
}

void FixedItemShrine::GoDormantToIdle(bool instant)
{
    if (!PlayPhase(PhaseDormantToIdle, instant, false)) {
        SetCurrentState(FixedItemState_Idle);
        GoIdle(false);
    }
}

void FixedItemShrine::AnimationCallback(int channel, const Name& event)
{
    // The animation sounds of fixed items are not a shrine's.
    Actor::AnimationCallback(channel, event);
    static const Name end = Name::Create("End");
    if (event == end) {
        // The steps use SetCurrentState and not SetFixedItemState, so the stored toucher lasts
        // until GoActive notifies the allies, and the attached effects aren't replaced halfway. An
        // "End" in a resting state changes nothing.
        switch (GetFixedItemState()) {
        case FixedItemState_IdleToActive:
            SetCurrentState(FixedItemState_Active);
            GoActive(false);
            break;
        case FixedItemState_ActiveToDormant:
            SetCurrentState(FixedItemState_Dormant);
            GoDormant(false);
            break;
        case FixedItemState_DormantToIdle:
            SetCurrentState(FixedItemState_Idle);
            GoIdle(false);
            break;
        default:
            break;
        }
    }
    // Told after the step above, so on "End" the controller already finds the new state.
    if (FixedItemController* controller = GetController(); controller != nullptr)
        controller->AnimationCallback(channel, event);
}

bool FixedItemShrine::IsOfInterest() const
{
    // A locked idle shrine still counts when it has a locked text.
    return GetFixedItemState() == FixedItemState_Idle && (!IsLocked() || !GetLockedTextTag().empty());
}

void FixedItemShrine::RequestToUse(uint32_t characterId)
{
    FixedItem::RequestToUse(characterId);
    if (IsLocked())
        if (Player* player = ObjectManager::Get()->GetObject<Player>(characterId); player != nullptr)
            player->PlayLockedShrineVox();
}

void FixedItemShrine::AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets)
{
    MinimapGameNugget nugget;
    nugget.kind = kMapNuggetKind;
    nugget.text = GetGameDescription(false, false);
    nugget.position = GetCoords().GetOrigin();
    nugget.direction = GetCoords().GetZAxis();
    nuggets.push_back(nugget);
}

void FixedItemShrine::AttachEffect(const std::string& record, const std::string& attachPoint)
{
    if (record.empty())
        return;
    auto* effect = ObjectManager::Get()->CreateObjectFromFile<Entity>(record);
    if (effect == nullptr)
        return;
    // The record may name an entity of another class, which has no emission to start and is
    // attached as it is.
    if (auto* emitting = DynamicCast<EffectEntity>(effect); emitting != nullptr)
        emitting->StartEmitting();
    Attach(effect, Coords(), attachPoint.c_str(), false, false);
    // An effect that didn't get the shrine as its parent is destroyed, and its id never enters the
    // list.
    if (effect->GetParent() != this) {
        ObjectManager::Get()->DestroyObjectEx(effect, __FILE__, __LINE__);
        return;
    }
    attachedEffects.push_back(effect->GetObjectId());
}

void FixedItemShrine::StartIdleEffect()
{
    // Releases the effects of the look before, so that attachedEffects holds only the ids of the
    // current one.
    PlaceEffectsInWorld();
    AttachEffect(idleLoopingEffect, idleLoopingAttachment);
    AttachEffect(dormantToIdleEffect, dormantToIdleAttachment);
}

void FixedItemShrine::StartActiveEffect()
{
    PlaceEffectsInWorld();
    AttachEffect(activeOneShotEffect, activeOneShotAttachment);
    if (activeMeshFx.empty())
        return;
    World* world = WorldOf(GetCoords().GetRegion());
    auto* mesh = ObjectManager::Get()->CreateObjectFromFile<FxMesh>(activeMeshFx);
    if (mesh == nullptr)
        return;
    // The mesh effect stands in the world at the shrine's place and isn't attached. Its id isn't
    // kept, so PlaceEffectsInWorld leaves it alone.
    if (world == nullptr || !world->AddEntity(mesh, GetCoords(), true)) {
        ObjectManager::Get()->DestroyObjectEx(mesh, __FILE__, __LINE__);
        return;
    }
    mesh->Start();
}

void FixedItemShrine::PlaceEffectsInWorld()
{
    ObjectManager* objects = ObjectManager::Get();
    World* world = WorldOf(GetCoords().GetRegion());
    for (uint32_t id : attachedEffects) {
        Entity* effect = objects->GetObject<Entity>(id);
        if (effect == nullptr)
            continue;
        Detach(effect);
        auto* emitting = DynamicCast<EffectEntity>(effect);
        if (emitting != nullptr && world != nullptr) {
            emitting->StopEmitting();
            // The list is cleared below, so the shrine won't destroy this effect later: it has to
            // remove itself.
            emitting->SetSelfRemove(true);
            if (world->AddEntity(effect, GetCoords(), true))
                continue;
        }
        // Reached by an effect that doesn't emit, when the shrine has no world, or when the world
        // doesn't take the effect.
        objects->DestroyObjectEx(effect, __FILE__, __LINE__);
    }
    attachedEffects.clear();
}

} // namespace GAME
