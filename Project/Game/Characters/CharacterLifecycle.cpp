/*
 * Takes a character from its entry into the world through its frames to death, respawn and
 * removal. InitialUpdate builds the death handlers and announces the spawn. In each frame
 * UpdateSelf measures the game time that PreAnimationUpdate then spends on the bio, the skills and
 * the controller, so it has to run first. The life state decides which of these updates run. Death
 * comes in two steps, ImDying and then ImDead, and StartRespawn and StopRespawn lead back to life
 * the same way. Controllers and targets are held by id and looked up at each use, so a lookup that
 * finds nothing is an ordinary case.
 */
#include "Game/Characters/Character.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/CharacterMovementManager.h"
#include "Game/Characters/SpecialCharHandler.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Creatures/DeathManager.h"
#include "Game/Creatures/Death/DefaultDeathHandler.h"
#include "Game/Creatures/Death/DissolveActorDeathHandler.h"
#include "Game/Creatures/Death/FadeActorDeathHandler.h"
#include "Game/Creatures/Death/PlayEffectDeathHandler.h"
#include "Game/Creatures/Death/PlaySoundDeathHandler.h"
#include "Game/Creatures/Death/SpawnActorDeathHandler.h"
#include "Game/Creatures/Death/SpawnMyBonesDeathHandler.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/TargetLeadingData.h"
#include "Game/Characters/RegionWorld.h"

namespace GAME {

namespace {

// Does nothing for an entity that is not simulated, so the callers need no test of their own.
void RemoveFromPhysics(Entity& entity)
{
    if (gEngine != nullptr && gEngine->GetPhysicsEngine() != nullptr && entity.IsSimulationEnabled())
        gEngine->GetPhysicsEngine()->RemoveEntityFromSimulation(&entity);
}

} // namespace

// ---- Texts ----

std::string Character::GetLifeStateAsText(Character_LifeState state)
{
    // With no default case, a compiler that checks enum switches can warn when a new state is not
    // listed. Values outside the list reach the text after the switch.
    switch (state) {
    case Character_LifeStateUnknown: return "Life: Unknown";
    case Character_LifeStateInitializing: return "Life: Initializing";
    case Character_LifeStateAlive: return "Life: Alive";
    case Character_LifeStateDying: return "Life: Dying";
    case Character_LifeStateDead: return "Life: Dead";
    case Character_LifeStateRespawning: return "Life: Respawning";
    }
    return "Life: Illegal";
}

std::string Character::GetLifeStateAsText() const
{
    return GetLifeStateAsText(lifeState);
}

std::string Character::GetActionStateAsText(Character_ActionState state)
{
    switch (state) {
    case Character_ActionStateUnknown: return "Action State: Unknown";
    case Character_ActionStateForcedStop: return "Action State: Forced Stop";
    case Character_ActionStateIdle: return "Action State: Idle";
    case Character_ActionStateFidget: return "Action State: Fidget";
    case Character_ActionStateMove: return "Action State: Move";
    case Character_ActionStateWalk: return "Action State: Walk";
    case Character_ActionStateAttack: return "Action State: Attack";
    case Character_ActionStateStun: return "Action State: Stun";
    case Character_ActionStateImmobilize: return "Action State: Immobilize";
    case Character_ActionStateTrap: return "Action State: Trap";
    case Character_ActionStatePickup: return "Action State: Pickup";
    case Character_ActionStateChatting: return "Action State: Chatting";
    case Character_ActionStateFallen: return "Action State: Fallen";
    case Character_ActionStateDying: return "Action State: Dying";
    // A state without a case of its own also ends as "Illegal", so that text does not prove a
    // corrupt value.
    default: break;
    }
    return "Illegal";
}

// ---- States ----

void Character::SetActionState(Character_ActionState state)
{
    actionState = state;
    // A new action state forgets the animation data, so SetAnimationData has to be called after
    // SetActionState, not before.
    currentAnimationType = AnimationSet_TypeNone;
    currentAnimationFlag = false;
}

void Character::SetAnimationData(AnimationSet_Type type, bool flag)
{
    currentAnimationType = type;
    currentAnimationFlag = flag;
}

bool Character::IsAlive() const
{
    if (observerMode)
        return false;
    // The unknown state counts as alive, while initializing, dying, dead and respawning do not.
    // IsHiding also accepts the unknown state, so such a character is alive and hidden at once.
    return lifeState == Character_LifeStateAlive || lifeState == Character_LifeStateUnknown;
}

bool Character::IsHiding() const
{
    return !IsVisible() || hiddenFromCombat || lifeState == Character_LifeStateUnknown;
}

bool Character::IsMoving() const
{
    return actionState == Character_ActionStateMove || actionState == Character_ActionStateWalk;
}

// ---- Controller ----

ControllerBaseCharacter* Character::GetBaseController() const
{
    // An id of 0 means no controller and skips the lookup. Callers must be ready for null.
    return controllerId != 0 ? ObjectManager::Get()->GetObject<ControllerBaseCharacter>(controllerId) : nullptr;
}

ControllerAI* Character::GetAIController() const
{
    return controllerId != 0 ? ObjectManager::Get()->GetObject<ControllerAI>(controllerId) : nullptr;
}

void Character::AllyAttacked(unsigned allyId, unsigned attackerId)
{
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerCombat>(controllerId); controller != nullptr)
        controller->AllyAttacked(allyId, attackerId);
}

Team Character::GetTeam() const
{
    // Invisibility only masks the answer; the real team stays stored and shows again when the flag
    // is cleared.
    return invisible ? TeamManager::InvisibleTeam() : team;
}

void Character::SetTeam(const Team& value)
{
    // The stored team is compared, not GetTeam, so a change made while invisible is still noticed.
    // Setting the same team again does not disturb the controller.
    if (value.GetTeamMajor() == team.GetTeamMajor() && value.GetTeamMinor() == team.GetTeamMinor())
        return;
    team = value;
    if (ControllerAI* controller = GetAIController(); controller != nullptr)
        controller->TeamChanged();
}

// ---- Coming into the world ----

void Character::BuildDeathManager()
{
    // Deleting null does nothing, so the first build and a rebuild take the same path.
    delete deathManager;
    deathManager = new DeathManager(*this);
    // The default handler is always added, and first. The delete behavior adds at most one more,
    // and each filled record name below adds its own: "Fade" with a death effect gives three
    // handlers. An unknown behavior adds none.
    deathManager->AddDeathHandler(new DefaultDeathHandler(*this));
    if (deleteBehavior == "Delete" || deleteBehavior == "Dissolve" || deleteBehavior == "DissolveOnCallback")
        deathManager->AddDeathHandler(new DissolveActorDeathHandler(*this));
    else if (deleteBehavior == "Fade")
        deathManager->AddDeathHandler(new FadeActorDeathHandler(*this));
    else if (deleteBehavior == "PlaySound")
        deathManager->AddDeathHandler(new PlaySoundDeathHandler(*this));
    if (!actorToSpawnOnDeath.empty())
        deathManager->AddDeathHandler(new SpawnActorDeathHandler(*this));
    if (!actorToSpawnForMyBones.empty())
        deathManager->AddDeathHandler(new SpawnMyBonesDeathHandler(*this));
    if (!deathEffect.empty())
        deathManager->AddDeathHandler(new PlayEffectDeathHandler(*this));
}

void Character::InitialUpdate()
{
    Actor::InitialUpdate();
    spawnPoint = GetCoords();
    BuildDeathManager();
    // ReceiveExperience later plays the effect by this same name.
    if (!levelUpFx.empty())
        pfxManager.AddParticleEffect(levelUpFx, "");
    for (const std::string& name : specialCharHandlerNames) {
        if (name.empty())
            continue;
        // A name that yields no handler is skipped. The list then holds no null, which the loops
        // in UpdateSelf, ImDead and StartRespawn rely on, as they call through the pointers
        // untested.
        if (SpecialCharHandler* handler = SpecialCharHandler::CreateHandler(this, name); handler != nullptr) {
            handler->Enable();
            specialCharHandlers.push_back(handler);
        }
    }
    SetAnimation(combatManager.GetHandState());
    bio.InitialUpdate(*this);
    // Only the events are left out here; the setup above is complete either way. Setup added below
    // this return would be missed by characters with suppressed events.
    if (suppressEvents)
        return;
    GameEvent_CreatureSpawn spawn;
    spawn.objectName = GetObjectName();
    spawn.objectId = GetObjectId();
    spawn.isPlayer = DynamicCast<Player>(this) != nullptr;
    EventManager::Get()->Send(&spawn, kCreatureSpawnEventId);
    GameEvent_CreatureInitialUpdate initial;
    initial.objectName = GetObjectName();
    initial.objectId = GetObjectId();
    EventManager::Get()->Send(&initial, kCreatureInitialUpdateEventId);
}

// ---- Every frame ----

void Character::UpdateSelf(int ms)
{
    Actor::UpdateSelf(ms);
    // Cleared before the early return, so that PreAnimationUpdate does not spend the previous
    // frame's time again when no time has passed.
    frameElapsed = 0;
    if (ms <= 0)
        return;
    gameTimer.Update();
    frameElapsed = gameTimer.GetElapsedTime();
    const int elapsed = frameElapsed;

    // Distress calls cool down in frame time, the rest in game time.
    if (distressCallCooldown > 0)
        distressCallCooldown -= ms;
    petPen.Update();
    questPetPen.Update();
    pfxManager.Update(elapsed);
    if (plagueImmunityTime > 0)
        plagueImmunityTime -= elapsed;

    // The dead skip this block, but pets, effects, the damage effect timer and the statistics go
    // on.
    if (lifeState != Character_LifeStateDead) {
        if (actionState == Character_ActionStateAttack && rotateTowardsTarget) {
            const Entity* target = ObjectManager::Get()->GetObject<Entity>(attackTargetId);
            // A target in the world is preferred to the stored position, which serves only if it
            // has a region. With neither, the character does not turn. The pointer may refer to
            // targetPosition, so that variable has to live outside the branch.
            const WorldVec3* point = nullptr;
            WorldVec3 targetPosition;
            if (target != nullptr && target->IsInWorld()) {
                targetPosition = target->GetCoords().GetOrigin();
                point = &targetPosition;
            } else if (attackTargetPosition.GetRegion() != nullptr) {
                point = &attackTargetPosition;
            }
            if (point != nullptr && WorldOf(GetRegion()) != nullptr) {
                const WorldVec3 own = GetCoords().GetOrigin();
                RotateTowards(ms, WorldOf(GetRegion())->GetDirection(own, *point), own);
            }
        } else if (actionState == Character_ActionStateImmobilize) {
            // The speed is set to zero again on each frame while the state lasts.
            if (currentAnimationSet != nullptr)
                currentAnimationSet->AdjustAnimation(*this, 0.0f);
        } else if (actionState == Character_ActionStateLookAt) {
            // Here the target is the one the controller holds now, not the attack target stored in
            // the character.
            ControllerAI* controller = GetAIController();
            const Entity* target =
                controller != nullptr ? ObjectManager::Get()->GetObject<Entity>(controller->GetTarget()) : nullptr;
            if (target != nullptr && WorldOf(GetRegion()) != nullptr) {
                const WorldVec3 own = GetCoords().GetOrigin();
                RotateTowards(ms, WorldOf(GetRegion())->GetDirection(own, target->GetCoords().GetOrigin()), own);
            }
        }
        if (lifeState == Character_LifeStateAlive)
            Update_TweakPose(ms);
        combatManager.Update(elapsed, bio);
        auraManager.Update(*this, elapsed);
        // The state is tested again because the combat and aura updates ran in between; a
        // character no longer alive after them must not walk on.
        if (lifeState == Character_LifeStateAlive)
            FollowPath(ms);
        if (deathManager != nullptr)
            deathManager->Update(elapsed);
        for (SpecialCharHandler* handler : specialCharHandlers)
            handler->Update(ms);
        // Asked after the handlers had their turn, so an ending reached in this frame is dealt
        // with in this frame.
        if (deathManager != nullptr && deathManager->IsFinished()) {
            deathManager->PostProcess();
            if (actionHandler != nullptr)
                actionHandler->Stop();
        }
    }

    // Zero means that no clearing is due. With 30 left and 40 elapsed the timer reaches -10, is
    // set to 0 and the effects are cleared once. This stands outside the block above because the
    // countdown begins at dying and may end when the character is already dead.
    if (damageFxClearTimer > 0) {
        damageFxClearTimer -= elapsed;
        if (damageFxClearTimer <= 0) {
            damageFxClearTimer = 0;
            ClearDamageFxs();
        }
    }
    playStats.Update(ms);
}

void Character::PreAnimationUpdate(int /*ms*/)
{
    // The time comes from UpdateSelf, not from the parameter, so both halves of the frame use the
    // same game time.
    const int elapsed = frameElapsed;
    ControllerBaseCharacter* controller = GetBaseController();
    if (lifeState == Character_LifeStateDead) {
        // Only a combat controller looks after the dead.
        auto* combat = DynamicCast<ControllerCombat>(controller);
        if (combat == nullptr || !combat->NeedsDeathUpdate())
            return;
        // Bio and skills go before the controller, here and for the living below, so that it
        // decides on their updated values.
        bio.Update(*this, elapsed);
        skillManager.Update(elapsed);
        combat->DeathUpdate(elapsed);
        return;
    }
    bio.Update(*this, elapsed);
    skillManager.Update(elapsed);
    if (controller != nullptr)
        controller->Update(elapsed);
}

// ---- Dying ----

void Character::ImDying()
{
    // CharacterIsDying asks the combat manager for the attacker after this call, so the attacker's
    // id has to survive it.
    combatManager.ImDying();
    skillManager.ImDead();
    auraManager.Clear(*this);
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerCombat>(controllerId); controller != nullptr)
        controller->CharacterIsDying();
    CreateFxPak(dyingFxPak);
    CharacterIsDying();
    // UpdateSelf counts this down and then clears the damage effects. A delay of zero starts no
    // countdown.
    damageFxClearTimer = damageFxClearDelay;
}

void Character::CharacterIsDying()
{
    // The distress call goes out before the death event, and both name the same attacker source.
    if (distressCallWhenDying)
        DoDistressCall(combatManager.GetAttackerId());
    GameEvent_CreatureDeath death;
    death.recordName = GetObjectName();
    death.objectId = GetObjectId();
    death.attackerId = combatManager.GetAttackerId();
    EventManager::Get()->Send(&death, kCreatureDeathEventId);
    plagueImmunityTime = 0;
}

void Character::ImDead()
{
    combatManager.ImDead();
    RemoveFromPhysics(*this);
    for (SpecialCharHandler* handler : specialCharHandlers)
        handler->Disable();
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerCombat>(controllerId); controller != nullptr)
        controller->CharacterIsDead();
    CharacterHasDied();
    // The dead state is set last, so the controller and CharacterHasDied are called while the
    // previous state still stands. From here on UpdateSelf skips its main block.
    SetLifeState(Character_LifeStateDead);
}

void Character::CreateFxPak(const std::string& recordName)
{
    if (recordName.empty())
        return;
    // The effect entity plays where the character stands; effects come with
    // the effect objects, so a record that makes no entity leaves nothing.
    Entity* effect = ObjectManager::Get()->CreateObjectFromFile<Entity>(recordName);
    if (effect == nullptr)
        return;
    // The effect is prepared before it enters the world.
    PrepareFxPak(*effect);
    // Upright wherever the character faces.
    WorldCoords at = GetCoords();
    at.ClearRotation();
    World* world = WorldOf(GetRegion());
    // An effect the world did not take would be left with nobody to remove it, so it is destroyed
    // here.
    if (world == nullptr || GetRegion() == nullptr || !world->AddEntity(effect, at, true))
        ObjectManager::Get()->DestroyObjectEx(effect, __FILE__, __LINE__);
}

// ---- Coming back ----

void Character::SetInitialStateInfo(Character_ActionState state, const WorldVec3& target, unsigned targetId,
                                    unsigned skillId)
{
    // The values are only kept here; RestoreLifeState acts on them.
    initialActionState = state;
    initialTarget = target;
    initialTargetId = targetId;
    initialSkill = skillId;
}

void Character::RestoreLifeState()
{
    // For the dying and the dead a kept movement is dropped. The body leaves the simulation, and
    // it is hidden unless the character counts as restored.
    if (lifeState == Character_LifeStateDead || lifeState == Character_LifeStateDying) {
        StopAnimations();
        if (!IsRestored())
            SetVisibility(false);
        RemoveFromPhysics(*this);
        DisableCreateAttachements();
        initialActionState = Character_ActionStateUnknown;
        return;
    }
    int budget = CharacterActionHandler::kDefaultBudget;
    const WorldVec3 from = GetCoords().GetOrigin();
    // A kept move or walk starts from where the character stands now. Any other kept state falls
    // back to the attack idle animation, if there is an animation set.
    if (initialActionState == Character_ActionStateMove) {
        actionHandler->Execute(new MoveToAction(GetObjectId(), from, initialTarget, initialTargetId, initialSkill,
                                                1.0f, AnimationSet_TypeRun),
                               budget);
    } else if (initialActionState == Character_ActionStateWalk) {
        actionHandler->Execute(new WalkAction(GetObjectId(), from, initialTarget, initialTargetId), budget);
    } else if (currentAnimationSet != nullptr) {
        currentAnimationSet->PlayAnimation(*this, AnimationSet_TypeAttackIdle, Name(), 1.0f, true, 0);
    }
    // Forgotten once used, so a second call does not start the same movement again.
    initialActionState = Character_ActionStateUnknown;
}

void Character::StartRespawn(const WorldCoords& where)
{
    TeleportToLocation(where);
    bio.ReloadValues();
    immobilized = false;
    for (SpecialCharHandler* handler : specialCharHandlers)
        handler->Reset();
    SetVisibility(true);
    // UpdateSelf runs the death manager in every state but dead. Without this reset it could find
    // the old death still finished and process it again.
    if (deathManager != nullptr)
        deathManager->Reset();
    // A pending clearing is done at once; otherwise the timer would run on into the new life and
    // remove effects gained there.
    if (damageFxClearTimer > 0) {
        damageFxClearTimer = 0;
        ClearDamageFxs();
    }
    // IsAlive stays false in this state until StopRespawn is called.
    SetLifeState(Character_LifeStateRespawning);
}

void Character::StopRespawn()
{
    spawnEffectId = 0;
    SetLifeState(Character_LifeStateAlive);
}

void Character::TeleportToLocation(const WorldCoords& where)
{
    // A controller takes over the whole move, and nothing below runs. Without one the character is
    // stopped and placed directly.
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerCharacter>(controllerId); controller != nullptr) {
        controller->Teleport(where);
        return;
    }
    CharacterStopMoving();
    // The copy is needed because the given coordinates are const and the origin is first put on
    // the floor.
    WorldCoords placed = where;
    WorldVec3 origin = placed.GetOrigin();
    origin.PutOnFloor();
    placed.SetOrigin(origin);
    if (World* world = WorldOf(placed.GetRegion()); world != nullptr && placed.GetRegion() != nullptr)
        world->SetCoords(this, placed);
    // The movement manager is reset even if no world accepted the place, so movement from before
    // the teleport does not go on.
    movementManager->Reset();
}

void Character::DestroyMe()
{
    // Leaving the world comes first, so that the world is not left with a destroyed entity.
    // Nothing may use the character after the call below.
    if (World* world = WorldOf(GetRegion()); world != nullptr && IsInWorld())
        world->RemoveEntity(this);
    ObjectManager::Get()->DestroyObjectEx(this, __FILE__, __LINE__);
}

bool Character::StartSkill(unsigned skillId, unsigned targetId, const WorldVec3& location, uint16_t seed,
                           const TargetLeadingData& leading)
{
    // The answer is the skill manager's own; the character adds no test of its state, so a caller
    // that cares about it must check first.
    return skillManager.StartSkill(skillId, targetId, location, seed, leading);
}

bool Character::HandleSkillAnimationCallback(const Name& event, unsigned skillId, unsigned targetId,
                                             const WorldVec3& location)
{
    return skillManager.HandleSkillAnimationCallback(event, skillId, targetId, location);
}

} // namespace GAME
