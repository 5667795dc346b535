/*
 * Passes the interface's clicks, skill and item requests to the executing state; for a click it
 * first checks that the hero can act and works out what a held button still refers to. The click
 * context sits in fields that states reach through the accessors, chiefly repeatTarget,
 * repeatPoint, combatEnemy and combatAlly. RegisterStates has to fill the machine before
 * InitializeStates or any SetState names a state. After death, DeathUpdate starts the respawn
 * activity, counts the delay down and hands over to RespawnMe. Targets, pets and NPCs are held as
 * ids and looked up at use, so one that has gone shows up as null.
 */
#include "Game/Control/ControllerPlayer.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Control/Player/ControllerPlayerStates.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/RespawnActivities.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Inventory/PlayerHotSlotCtrl.h"
#include "Game/Items/Player.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerPlayer, ControllerAI)

namespace {

// The dialog that asks whether to follow a teleport.
constexpr int kPlayerControllerTeleportParty = 5;

// Null both when no state is executing and when the executing one is not a player state; the
// callers treat either as a refused request.
ControllerPlayerState* PlayerControllerStateOf(const ControllerPlayer& controller)
{
    return dynamic_cast<ControllerPlayerState*>(controller.GetExecutingState());
}

// The respawn's loading phase has ended (or there was nothing to load).
bool PlayerControllerRespawnReady(const GameActivity* activity)
{
    const auto* respawn = dynamic_cast<const RespawnActivity*>(activity);
    // An activity of another kind has no loading phase to wait for, so it counts as ready and only
    // the death delay holds the hero back.
    if (respawn == nullptr)
        return true;
    return respawn->IsLoadingDone();
}

} // namespace

ControllerPlayer::ControllerPlayer()
{
    // The equipment learns the controller's id when the hero is attached.
    inventory.SetController(this);
}

ControllerPlayer::~ControllerPlayer() = default;

void ControllerPlayer::Load(const LoadTable& table)
{
    ControllerAI::Load(table);
    // The record gives seconds while the countdown runs in milliseconds: 2.5 becomes 2500. A
    // record without the key gives 0, so only the loading can then hold up the respawn.
    deathDelay = static_cast<int>(table.GetFloat("controllerDeathDelay", 0.0f) * 1000.0f);
}

void ControllerPlayer::PostParentAttached()
{
    ControllerAI::PostParentAttached();
    // The character is known only once the parent is attached, so the bags receive it here and not
    // in the constructor.
    inventory.SetParent(GetCharacter());
}

void ControllerPlayer::Update(int ms)
{
    ControllerAI::Update(ms);
    inventory.Update(ms);
}

CharacterActionPermission ControllerPlayer::CheckAction(CharacterActionType type)
{
    Character* character = GetCharacter();
    CharacterActionHandler* handler = character != nullptr ? character->GetActionHandler() : nullptr;
    // With no active action there is nothing the new one could conflict with, so it may run at
    // once. Otherwise the game engine weighs the requested type against the running one.
    if (handler == nullptr || !handler->IsActive() || gGameEngine == nullptr)
        return CharacterActionPermissionExecute;
    return gGameEngine->CheckPlayerAction(type, handler->GetActionType());
}

Player* ControllerPlayer::GetPlayer() const
{
    return ObjectManager::Get()->GetObject<Player>(GetParentId());
}

// ---- Requests from the interface ----

bool ControllerPlayer::HandleActionFromMouse(bool primary, bool standStill, bool panelTarget, bool repeat,
                                             const WorldVec3& point, unsigned& target)
{
    Character* character = GetCharacter();
    if (character == nullptr)
        return false;
    // A dead or teleporting hero forgets the held target, so a button kept down through the
    // respawn or the jump does not resume the old order.
    if (!character->IsAlive() || character->IsTeleporting()) {
        repeatTarget = 0;
        target = 0;
        return false;
    }
    // Stored before the state is asked, so that IsCommandRepeated already answers for this click
    // during the calls below.
    commandRepeated = repeat;
    WorldVec3 working = point;
    if (repeat && repeatTarget != 0) {
        // Only a target found as a dead character ends the repeat. An id that finds no character
        // gives null here, and the repeat goes on with that id.
        const Character* held = ObjectManager::Get()->GetObject<Character>(repeatTarget);
        if (held != nullptr && !held->IsAlive()) {
            // With repeatTarget cleared, the next repeated call skips this block and works with
            // the point and target its caller passes.
            repeatTarget = 0;
            target = 0;
            return false;
        }
        // A held button stays on its first target even when the cursor has slid off it: with
        // repeatTarget 12 and a call that brings target 30, the state gets 12 and repeatPoint, not
        // the new point. Friend or foe is not decided here, so both combat fields take the id.
        target = repeatTarget;
        combatEnemy = repeatTarget;
        combatAlly = repeatTarget;
        working = repeatPoint;
    }
    if (!repeat) {
        // A fresh press starts without a held target; SetMouseRepeat is the way to give later
        // repeats a new one.
        repeatTarget = 0;
        repeatPoint = WorldVec3();
    }
    ControllerPlayerState* state = PlayerControllerStateOf(*this);
    if (state == nullptr)
        return false;
    // The super skill gets the click first. When it takes it, neither button's own action runs,
    // and false tells the caller that no plain move came of it.
    if (state->ActivateSuperSkill(standStill, panelTarget, working, target))
        return false;
    return primary ? state->SelectPrimaryAction(standStill, panelTarget, working, target)
                   : state->SelectSecondaryAction(standStill, panelTarget, working, target);
}

bool ControllerPlayer::SendSkillAction(Character& /*character*/, bool standStill, bool panelTarget, unsigned skill,
                                       const WorldVec3& point, unsigned& target)
{
    ControllerPlayerState* state = PlayerControllerStateOf(*this);
    return state != nullptr && state->RequestSkillAction(standStill, panelTarget, skill, point, target);
}

bool ControllerPlayer::UseItem(uint32_t itemId, bool flag)
{
    ControllerPlayerState* state = PlayerControllerStateOf(*this);
    return state != nullptr && state->RequestUseItem(itemId, flag);
}

bool ControllerPlayer::ReleasePet(uint32_t petId)
{
    ControllerPlayerState* state = PlayerControllerStateOf(*this);
    return state != nullptr && state->RequestReleasePet(petId);
}

bool ControllerPlayer::UseRelic(uint32_t relicId, uint32_t targetId)
{
    ControllerPlayerState* state = PlayerControllerStateOf(*this);
    return state != nullptr && state->RequestUseRelic(relicId, targetId);
}

bool ControllerPlayer::HandlePetAction(Character& character, bool, bool, const WorldVec3& point, unsigned& target)
{
    // A click on the pet itself gives no order and leaves the pet stored for the next click.
    if (pet == 0 || pet == target)
        return false;
    const uint32_t petId = pet;
    // A stored pet serves one order. It is cleared before the checks below, so an id that no
    // longer names a monster led by this character is dropped as well.
    pet = 0;
    const auto* monster = ObjectManager::Get()->GetObject<Monster>(petId);
    if (monster == nullptr || monster->GetLeader() != character.GetObjectId())
        return false;
    TeamManager* teams = gGameEngine != nullptr ? gGameEngine->GetTeamManager() : nullptr;
    const auto* foe = ObjectManager::Get()->GetObject<Monster>(target);
    // An attack needs a monster under the cursor that the team manager calls a foe. Anything else
    // becomes a move: target 0, for instance, finds no monster, so the pet walks to the point.
    if (foe != nullptr && teams != nullptr && teams->IsFoe(*foe, character))
        character.Enqueue(new RequestAllyAttackConfigCmd(petId, character.GetObjectId(), target));
    else
        character.Enqueue(new RequestAllyMoveConfigCmd(petId, character.GetObjectId(), point));
    return true;
}

// ---- Hot slots ----

namespace {

PlayerHotSlotCtrl* PlayerControllerHotSlots(const ControllerPlayer& controller)
{
    Player* player = controller.GetPlayer();
    return player != nullptr ? &player->GetPlayerHotSlotCtrl() : nullptr;
}

} // namespace

HotSlotOption* ControllerPlayer::GetPrimarySlotOption() const
{
    PlayerHotSlotCtrl* slots = PlayerControllerHotSlots(*this);
    return slots != nullptr ? slots->GetActiveSlotOption(true) : nullptr;
}

HotSlotOption* ControllerPlayer::GetSecondarySlotOption() const
{
    PlayerHotSlotCtrl* slots = PlayerControllerHotSlots(*this);
    return slots != nullptr ? slots->GetActiveSlotOption(false) : nullptr;
}

bool ControllerPlayer::AreHotSlotsDisabled() const
{
    PlayerHotSlotCtrl* slots = PlayerControllerHotSlots(*this);
    // Without a player the slots count as disabled, whereas the other slot queries answer null or
    // false in that case.
    return slots == nullptr || slots->GetDisableHotSlotsOverride();
}

bool ControllerPlayer::IsAnyHotSlotActive() const
{
    PlayerHotSlotCtrl* slots = PlayerControllerHotSlots(*this);
    return slots != nullptr && slots->IsAnySlotActive();
}

HotSlotOption* ControllerPlayer::TakeActiveSlotOption() const
{
    return GetPrimarySlotOption();
}

bool ControllerPlayer::IsSecondarySlotUsable() const
{
    PlayerHotSlotCtrl* slots = PlayerControllerHotSlots(*this);
    return slots != nullptr && slots->GetSecondaryStatus() == 1;
}

void ControllerPlayer::ActivateSecondarySlot() const
{
    if (PlayerHotSlotCtrl* slots = PlayerControllerHotSlots(*this); slots != nullptr)
        slots->ActivateSecondarySlot();
}

uint32_t ControllerPlayer::GetOptionSkillId(const HotSlotOption* option)
{
    // IsSkillOption also rejects null, so the option is read only when there is one.
    return IsSkillOption(option) ? option->GetSkillId() : 0;
}

bool ControllerPlayer::IsSkillOption(const HotSlotOption* option)
{
    return option != nullptr && option->GetType() == HotSlotOption::SLOT_TYPE_SKILL;
}

// ---- Items ----

bool ControllerPlayer::GiveItemToPlayer(uint32_t itemId)
{
    if (itemId == 0)
        return false;
    // The order matters: the bags are tried only when the equipment does not take the item. False
    // means that neither took it.
    return GetEquipmentCtrl().AutoInsertItem(itemId) || inventory.AddItem(itemId, true);
}

bool ControllerPlayer::GiveArtifactToPlayer(uint32_t itemId)
{
    if (itemId == 0)
        return false;
    // The enchanter window has the first claim on an artifact. If it declines, or there is no
    // engine, the item goes the ordinary way through equipment and bags.
    if (gGameEngine != nullptr && gGameEngine->GiveArtifactToEnchanterWindow(itemId))
        return true;
    return GiveItemToPlayer(itemId);
}

bool ControllerPlayer::GiveRecoveredItemToPlayer(uint32_t itemId)
{
    if (itemId == 0)
        return false;
    if (gGameEngine != nullptr && gGameEngine->GiveRecoveredItemToEnchanterWindow(itemId))
        return true;
    return GiveItemToPlayer(itemId);
}

// ---- The states' shared context ----

void ControllerPlayer::ClearTarget()
{
    // A repeatTarget of 0 also changes what a button still held does: HandleActionFromMouse no
    // longer substitutes the old target and point, but uses those of the call.
    SetState("Idle", ControllerAIStateData());
    combatEnemy = 0;
    repeatTarget = 0;
    targetPoint = WorldVec3();
    repeatPoint = WorldVec3();
}

void ControllerPlayer::ChatWithNPC(uint32_t npcId)
{
    if (npcId == 0)
        return;
    if (Npc* npc = ObjectManager::Get()->GetObject<Npc>(npcId); npc != nullptr)
        npc->Converse(GetParentId());
}

void ControllerPlayer::FaceTarget(uint32_t id)
{
    Character* own = GetCharacter();
    Character* other = ObjectManager::Get()->GetObject<Character>(id);
    // A character cannot look at its own position, as that gives no direction, so facing oneself
    // is refused.
    if (own == nullptr || other == nullptr || own == other)
        return;
    // The coordinates start at the hero's own origin, so he turns on the spot; Y is the up axis.
    const WorldCoords coords = WorldCoords::LookAtNoLean(own->GetCoords().GetOrigin(),
                                                         other->GetCoords().GetOrigin(), Vec3(0.0f, 1.0f, 0.0f));
    Region* region = coords.GetOrigin().GetRegion();
    // The new coordinates are applied by the world, which is reached through the region. A
    // position without a region leaves the hero facing as before.
    if (World* world = region != nullptr ? region->GetWorld() : nullptr; world != nullptr)
        world->SetCoords(own, coords);
}

// ---- Tokens ----

void ControllerPlayer::BestowToken(const TriggerToken& token)
{
    // The name is recorded even when no player is found, and a token bestowed twice is listed
    // twice.
    bestowedTokens.push_back(token.GetName());
    if (Player* player = GetPlayer(); player != nullptr)
        player->BestowToken(token);
}

void ControllerPlayer::RemoveToken(const TriggerToken& token)
{
    if (Player* player = GetPlayer(); player != nullptr)
        player->RemoveToken(token);
}

// ---- Mailboxes ----

void ControllerPlayer::SetUserText(const std::string& text, int time)
{
    if (text.empty() || time < 1)
        return;
    userTextMailbox.push_back({text, time});
}

const std::string& ControllerPlayer::GetMailboxUserText() const
{
    // The emptyText member lets an empty mailbox return a reference that outlives the call. The
    // reference to a queued text ends when PopUserText removes its entry, so a caller that needs
    // it longer has to copy it first.
    return userTextMailbox.empty() ? emptyText : userTextMailbox.front().text;
}

int ControllerPlayer::GetMailboxUserTextTime() const
{
    return userTextMailbox.empty() ? 0 : userTextMailbox.front().time;
}

void ControllerPlayer::PopUserText()
{
    if (!userTextMailbox.empty())
        userTextMailbox.pop_front();
}

void ControllerPlayer::PopMailboxItem()
{
    if (!itemMailbox.empty())
        itemMailbox.pop_front();
}

void ControllerPlayer::PopMailboxNpcChat()
{
    if (!npcChatMailbox.empty())
        npcChatMailbox.pop_front();
}

// ---- Death and respawn ----

void ControllerPlayer::CharacterIsDying()
{
    ControllerAI::CharacterIsDying();
    if (gGameEngine == nullptr)
        return;
    gGameEngine->CreateGravestone();
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    // The teleport question is withdrawn only when it is the top dialog. The engine's wait ends
    // along with it, since the removed dialog can no longer deliver an answer.
    if (dialogs.GetNumDialog() > 0 && dialogs.GetTopInterestedParty() == kPlayerControllerTeleportParty) {
        dialogs.RemoveTopDialog();
        gGameEngine->StopWaitingOnTeleportConfirm();
    }
}

void ControllerPlayer::CharacterIsDead()
{
    ControllerAI::CharacterIsDead();
    if (gGameEngine != nullptr)
        gGameEngine->DestroyFixedItemTeleport(GetParentId());
}

void ControllerPlayer::DeathUpdate(int ms)
{
    Character* character = GetCharacter();
    if (character == nullptr || character->GetLifeState() != Character_LifeStateDead)
        return;
    // Zero means that no respawn is under way, so the activity starts once per death and later
    // calls only count down.
    if (respawnActivity == 0 && gGameEngine != nullptr) {
        if (Player* player = GetPlayer(); player != nullptr) {
            respawnActivity = gGameEngine->StartRespawnForLocalPlayer(player->GetClosestRespawnPoint().GetOrigin());
            // The record's delay: the hero lies dead at least this long,
            // however soon the respawn point is ready.
            deathCountdown = deathDelay;
        }
    }
    const GameActivity* activity = ActivityManager::Get().GetActivity(respawnActivity);
    // The call that starts the respawn already counts: with a delay of 3000 and steps of 100, the
    // countdown stands at 2900 after the first call and reaches 0 on the thirtieth.
    deathCountdown -= ms;
    // Loading and delay must both be over, in whichever order they end. If the id finds no
    // activity, the respawn comes at once and the countdown is not consulted.
    if (activity == nullptr || (PlayerControllerRespawnReady(activity) && deathCountdown <= 0)) {
        RespawnMe();
        // Reset so that the next death starts an activity of its own.
        respawnActivity = 0;
    }
}

void ControllerPlayer::RespawnMe()
{
    Character* character = GetCharacter();
    if (character == nullptr)
        return;
    // Leaving the dead life state is what makes DeathUpdate return early from now on; otherwise
    // the cleared activity id would let it begin a second respawn.
    character->SetLifeState(Character_LifeStateRespawning);
    SetState("Respawning", ControllerAIStateData());
}

// ---- Conditions ----

void ControllerPlayer::BeginStun()
{
    // The controller keeps no record of conditions. Each of these calls goes to whichever state is
    // executing at that moment, so a Begin and its matching End can reach different states.
    GetExecutingState()->BeginStun();
}

void ControllerPlayer::EndStun()
{
    GetExecutingState()->EndStun();
}

void ControllerPlayer::BeginSleep()
{
    GetExecutingState()->BeginSleep();
}

void ControllerPlayer::EndSleep()
{
    GetExecutingState()->EndSleep();
}

void ControllerPlayer::BeginImmobilize()
{
    GetExecutingState()->BeginImmobilize();
}

void ControllerPlayer::EndImmobilize()
{
    GetExecutingState()->EndImmobilize();
}

void ControllerPlayer::BeginTrap()
{
    GetExecutingState()->BeginTrap();
}

void ControllerPlayer::EndTrap()
{
    GetExecutingState()->EndTrap();
}

// ---- The machine ----

void ControllerPlayer::Register(const char* name, ControllerAIState* state)
{
    // Names go through here so that the machine and the list of names stay in step.
    AddState(name, state);
    registeredStates.emplace_back(name);
}

void ControllerPlayer::RegisterStates()
{
    // Cleared first, so registering again does not list the names twice.
    registeredStates.clear();
    // These strings are the keys for SetState. Renaming one means changing each place that sets
    // it, such as "Idle" in ClearTarget and "Respawning" in RespawnMe.
    Register("Startup", new ControllerPlayerStateStartup(this));
    Register("Idle", new ControllerPlayerStateIdle(this));
    Register("LongIdle", new ControllerPlayerStateLongIdle(this));
    Register("MoveTo", new ControllerPlayerStateMoveTo(this));
    Register("MoveToNpc", new ControllerPlayerStateMoveToNpc(this));
    Register("TalkToNpc", new ControllerPlayerStateTalkToNpc(this));
    Register("MoveToItem", new ControllerPlayerStateMoveToItem(this));
    Register("PickupItem", new ControllerPlayerStatePickupItem(this));
    Register("MoveToFixedItem", new ControllerPlayerStateMoveToFixedItem(this));
    Register("UseFixedItem", new ControllerPlayerStateUseFixedItem(this));
    Register("MoveToUseSkill", new ControllerPlayerStateMoveToUseSkill(this));
    Register("UseSkill", new ControllerPlayerStateUseSkill(this));
    Register("MoveToStrategicMovement", new ControllerPlayerStateMoveToStrategicMovement(this));
    Register("DoStrategicMovement", new ControllerPlayerStateDoStrategicMovement(this));
    // One class serves both: neither takes a request.
    Register("Dying", new ControllerPlayerStateDying(this));
    Register("Dead", new ControllerPlayerStateDying(this));
    Register("Immobilized", new ControllerPlayerStateImmobilized(this));
    Register("Stunned", new ControllerPlayerStateStunned(this));
    Register("Sleeping", new ControllerPlayerStateSleep(this));
    Register("Trapped", new ControllerPlayerStateTrapped(this));
    Register("UseSkillWhileTrapped", new ControllerPlayerStateUseSkillWhileTrapped(this));
    Register("Respawning", new ControllerPlayerStateRespawning(this));
}

void ControllerPlayer::InitializeStates()
{
    Character* character = GetCharacter();
    // A hero attached while not alive, or a controller without a character, begins in "Dead" and
    // so skips the startup state.
    SetState(character != nullptr && character->IsAlive() ? "Startup" : "Dead", ControllerAIStateData());
}

} // namespace GAME
