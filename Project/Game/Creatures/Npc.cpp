/*
 * Runs a non-player character that talks: it carries a dialog pack and a mark above its head,
 * reacts when a player interacts, and obeys quest actions that swap its dialog or light its mark.
 * The quest choices live in the local player's records under the NPC's normalized name, and are
 * fired again on start and after a level restore. Loading picks a controller by the machine's
 * role, the first update attaches it and may replace it for herds, and the frame update runs the
 * timers and turns the mark. An interaction announces the conversation to listeners, then opens
 * the dialog on the local player's machine only.
 */
#include "Game/Creatures/Npc.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/MinimapGameNugget.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Apparatus.h"
#include "Game/Characters/TeleportConfirmActivity.h"
#include "Game/Control/Controller.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Control/Npc/ControllerNpc2.h"
#include "Game/Control/Npc/ControllerNpcHerd.h"
#include "Game/Creatures/NpcQuestHooks.h"
#include "Game/Creatures/Npcs/HerdRegistry.h"
#include "Game/Creatures/Npcs/MerchantDialogPak.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Creatures/Npcs/NpcRecordStates.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/GameUIInterface.h"

namespace GAME {

GAME_REGISTER_CLASS(Npc, Character)

namespace {

Player* NpcLocalPlayer()
{
    return gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
}

GameUIInterface* NpcUI()
{
    return gGameEngine != nullptr ? gGameEngine->GetUI() : nullptr;
}

bool NpcEditorMode()
{
    return gEngine != nullptr && gEngine->IsEditorMode();
}

GraphicsEngine* NpcGraphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

// Either engine object can say that this machine is a client. With neither present the answer is
// false, so the NPC is treated as locally controlled.
bool NpcOnClient()
{
    return (gEngine != nullptr && gEngine->IsNetworkClient()) ||
           (gGameEngine != nullptr && !gGameEngine->IsServerOrSingle());
}

} // namespace

Npc::Npc()
{
    SetPathMass(5.0f);
}

Npc::~Npc()
{
    DestroyDialogPak();
    if (GraphicsEngine* graphics = NpcGraphics(); graphics != nullptr && alertAnim != nullptr)
        graphics->UnloadAnimation(alertAnim);
    // Asks whether the registry exists before fetching it, so that destroying an NPC does not
    // create one.
    if (HerdRegistry::HasInstantiated())
        HerdRegistry::Get()->Forget(GetObjectId());
    if (uint32_t controller = GetControllerId(); controller != 0 && ObjectManager::Get() != nullptr) {
        // The id is cleared before the object goes, so the NPC never refers to a destroyed
        // controller. SetController keeps the same order.
        SetControllerId(0);
        if (Object* object = ObjectManager::Get()->GetObject(controller); object != nullptr)
            ObjectManager::Get()->DestroyObjectEx(object, "Project/Game/Npc", __LINE__);
    }
}

uint32_t Npc::LocalPlayerId()
{
    return gGameEngine != nullptr ? gGameEngine->GetPlayerId() : 0;
}

// Key of the player's dialog, illumination and boat master records. Storing and looking up both go
// through here, so the two spellings cannot differ.
std::string Npc::NormalizedName() const
{
    return GetNormalizedPath(GetObjectName());
}

// ---- Record, controller, frame ----

void Npc::Load(const LoadTable& table)
{
    Character::Load(table);
    alertAnimName = table.GetValue("alertAnim", GraphicsAnim::GetDefaultName());
    // A second load lets go of the first one's animation.
    const GraphicsAnim* previous = alertAnim;
    alertAnim = LoadAnimation(alertAnimName);
    if (GraphicsEngine* graphics = NpcGraphics(); graphics != nullptr && previous != nullptr)
        graphics->UnloadAnimation(previous);
    alertAnimSpeed = table.GetFloat("alertAnimSpeed", 1.0f);
    availableForConversations = table.GetBool("isAvailableForConversations", true);
    includeInMap = table.GetBool("IncludeInMap", false);
    inHerd = table.GetBool("isInHerd", false);
    herderFor = table.GetValue("isHerderFor", "");
    attractor = table.GetBool("isNpcAttractor", false);
    // Read only for attractors, in seconds; GetAttractionTime turns them into milliseconds and
    // returns 0 for everyone else.
    if (attractor) {
        attractionTimeMin = table.GetInt("attractionTimeMin", 3);
        attractionTimeMax = table.GetInt("attractionTimeMax", 4);
    }
    canBeAttracted = table.GetBool("canBeAttracted", true);
    idleBetweenWaypoints = table.GetBool("idleBetweenWaypoints", false);
    dialogPakName = table.GetValue("dialogPak", "");
    // The NPC's own record does not choose its controller.
    if (NpcOnClient()) {
        // On a client the NPC gets the stub controller and gives up control of the character; its
        // behaviour is decided on the other machine.
        controllerRecord = kStubController;
        SetIsControllingCharacter(false);
    } else {
        controllerRecord = NpcEditorMode() ? kEditorController : kNpcController;
        SetIsControllingCharacter(true);
    }
    LoadController();
    SetInvincible(true);
}

// Uses up the record name chosen by Load. Clearing it means a second call without a new name
// creates no second controller.
void Npc::LoadController()
{
    if (!controllerRecord.empty()) {
        if (Object* controller = ObjectManager::Get()->CreateObjectFromFile(controllerRecord); controller != nullptr)
            SetControllerId(controller->GetObjectId());
    }
    controllerRecord.clear();
}

// Swaps the controller while the NPC exists. In the editor nothing changes. If the new record
// cannot be created, the old controller is already gone and the id stays 0.
void Npc::SetController(const std::string& record)
{
    if (NpcEditorMode())
        return;
    if (uint32_t old = GetControllerId(); old != 0) {
        SetControllerId(0);
        if (Object* object = ObjectManager::Get()->GetObject(old); object != nullptr)
            ObjectManager::Get()->DestroyObjectEx(object, "Project/Game/Npc", __LINE__);
    }
    if (Object* controller = ObjectManager::Get()->CreateObjectFromFile(record); controller != nullptr) {
        SetControllerId(controller->GetObjectId());
        // Before the first update the controller is left unattached, since InitialUpdate attaches
        // whichever one is current by then.
        if (auto* driver = DynamicCast<Controller>(controller); driver != nullptr && HasDoneInitialUpdate())
            driver->AttachParent(GetObjectId());
    }
    GetSkillManager().SetAsControllingManager();
}

void Npc::InitialUpdate()
{
    if (!NpcEditorMode() && !dialogPakName.empty()) {
        // The record's own pack is no quest change: recording it would wipe
        // the quest dialog the player's records keep for this NPC.
        applyingRecordPak = true;
        Dialog_ReplaceStatic(dialogPakName.c_str(), nullptr, false);
        applyingRecordPak = false;
    }
    if (uint32_t id = GetControllerId(); id != 0)
        if (auto* controller = ObjectManager::Get()->GetObject<Controller>(id); controller != nullptr)
            controller->AttachParent(GetObjectId());
    // Comes after the record's own pack, so a quest dialog kept by the player replaces that pack
    // and not the other way round.
    RestoreInteractState();
    Character::InitialUpdate();
    // Comes last because it may swap the controller, and SetController attaches the new one only
    // once the initial update counts as done.
    JoinHerd();
}

void Npc::JoinHerd()
{
    if (inHerd) {
        HerdRegistry* herds = HerdRegistry::Get();
        // Tested before the NPC adds itself: the first animal of a herd finds the list empty and
        // keeps its normal controller, later ones get the herd animal controller. Animals of one
        // herd share their object name.
        if (!herds->GetAnimals(GetObjectName()).empty())
            SetController(kHerdAnimalController);
        herds->AddAnimal(GetObjectName(), GetObjectId());
    }
    // An NPC that is both animal and herder ends up with the herder controller, as this swap comes
    // second.
    if (!herderFor.empty()) {
        SetController(kHerderController);
        if (auto* herder = ObjectManager::Get()->GetObject<ControllerNpcHerder>(GetControllerId()); herder != nullptr)
            herder->SetHerdName(herderFor);
        HerdRegistry::Get()->SetHerder(herderFor, GetObjectId());
    }
}

void Npc::UpdateSelf(int elapsedMs)
{
    Character::UpdateSelf(elapsedMs);
    Update_Dialog(elapsedMs);
    // The cool-downs may end slightly below zero: 10 left and a 16 ms frame gives -6. Anything not
    // above zero means expired.
    if (conversationCoolDown > 0)
        conversationCoolDown -= elapsedMs;
    if (ignoreAttractionTime > 0)
        ignoreAttractionTime -= elapsedMs;
    TurnMarkToCamera();
}

// Rotates the mark about the vertical axis to face the camera. The offset is relative to the NPC,
// so the angle is measured from the NPC's own facing and has to be renewed each frame as either
// one moves.
void Npc::TurnMarkToCamera()
{
    Entity* mark = GetPunctuation();
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    if (mark == nullptr || camera == nullptr || camera->GetRegion() == nullptr)
        return;
    const WorldCoords coords = GetCoords();
    Vec3 toCamera = camera->GetCoords().GetOrigin() - coords.GetOrigin();
    Vec3 forward = coords.GetZAxis();
    toCamera.y = 0.0f;
    forward.y = 0.0f;
    // Straight above or below, or lying flat: no horizontal direction to face.
    if (toCamera.LengthSquared() <= 0.0f || forward.LengthSquared() <= 0.0f)
        return;
    toCamera = toCamera.Unit();
    forward = forward.Unit();
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN;
    // the clamp prevents that.
    float angle = std::acos(std::clamp(toCamera.Dot(forward), -1.0f, 1.0f));
    // The arc cosine has no sign, so the cross product supplies it. Facing +Z with the camera
    // towards +X, its y is -1 and the angle stays +90 degrees; with the camera towards -X, it
    // becomes -90.
    if (toCamera.Cross(forward).y > 0.0f)
        angle = -angle;
    Coords offset = Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), angle);
    offset.origin = Vec3(0.0f, 3.0f, 0.0f);
    mark->SetAttachOffset(offset);
}

void Npc::Update_Dialog(int elapsedMs)
{
    // The timer acts once, on the frame it reaches 0; after that this block is skipped until
    // Converse sets it again. Only the default dialog type gets its lit question mark back.
    if (greetingTimer > 0) {
        greetingTimer = std::max(0, greetingTimer - elapsedMs);
        if (greetingTimer == 0 && dialogPak != nullptr) {
            if (dialogType == DialogTypeDefault)
                AttachPunctuation(kQuestionLit);
            dialogPak->ResetIrritation();
        }
    }
    // Irritation also ends once the local player has walked beyond the pack's reset distance.
    // Squared lengths are compared, which spares a square root.
    if (dialogPak != nullptr && dialogPak->IsIrritated()) {
        if (const Player* player = NpcLocalPlayer(); player != nullptr) {
            const float squared = (player->GetCoords().GetOrigin() - GetCoords().GetOrigin()).LengthSquared();
            const float reset = dialogPak->GetResetDistance();
            if (squared > reset * reset)
                dialogPak->ResetIrritation();
        }
    }
}

bool Npc::IsOfInterest() const
{
    return dialogPak != nullptr || IsBoatMaster();
}

bool Npc::IncludeInMap() const
{
    return includeInMap && IsVisible();
}

void Npc::AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets)
{
    if (IncludeInMap())
        AppendMapNugget(nuggets, kMapKind);
}

void Npc::AppendMapNugget(std::vector<MinimapGameNugget>& nuggets, int32_t kind)
{
    MinimapGameNugget nugget;
    nugget.kind = kind;
    nugget.text = GetGameDescription(false, false);
    const WorldCoords coords = GetCoords();
    nugget.position = coords.GetOrigin();
    nugget.direction = coords.GetZAxis();
    nuggets.push_back(nugget);
}

float Npc::GetMinRotationSpeed() const
{
    // With the sheep path style the turning speed follows the movement: a motion of length 4 gives
    // a minimum of 3 and, in GetMaxRotationSpeed, a maximum of 9. Standing still gives 0 for both.
    if (GetPathGenerationStyle() == CharacterPathGenerationStyleSheep)
        return GetMotion().Length() * 0.25f * 3.0f;
    return Character::GetMinRotationSpeed();
}

float Npc::GetMaxRotationSpeed() const
{
    if (GetPathGenerationStyle() == CharacterPathGenerationStyleSheep)
        return GetMotion().Length() * 0.25f * 9.0f;
    return Character::GetMaxRotationSpeed();
}

void Npc::SetVisibility(bool visible)
{
    MarkDirty();
    Character::SetVisibility(visible);
}

void Npc::SetVisibility(Visibility visibility)
{
    MarkDirty();
    Character::SetVisibility(visibility);
}

// ---- Level state and replication ----

bool Npc::HasLoopingQuestAnimation() const
{
    // An animation that plays once does not count; only a looping one is written to the state and
    // started again by RestoreState.
    return GetCurrentAnimationType() != AnimationSet_TypeNone && GetCurrentAnimationFlag();
}

bool Npc::ShouldSaveState() const
{
    // A looping animation alone is reason enough to save. The flag stays set, so the NPC goes on
    // being saved after the animation ends.
    if (HasLoopingQuestAnimation())
        dirty = true;
    return dirty;
}

void Npc::SaveState(BinaryWriter& writer) const
{
    // The controller unloads first, so a running quest order ends and reports
    // before the state is written.
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerNpc2>(GetControllerId()); controller != nullptr)
        controller->Unloading();
    // Calls the Actor part directly, not Character's. RestoreState does the same, and the two must
    // stay paired or the fields behind would be read from the wrong place.
    Actor::SaveState(writer);
    NpcLevelState state;
    state.dirty = dirty;
    state.dialogType = static_cast<int32_t>(dialogType);
    state.greetingTimer = greetingTimer;
    state.hasAnimation = HasLoopingQuestAnimation();
    state.animationType = static_cast<int32_t>(GetCurrentAnimationType());
    state.animationLoop = GetCurrentAnimationFlag();
    state.Write(writer);
}

void Npc::RestoreState(BinaryReader& reader)
{
    Actor::RestoreState(reader);
    NpcLevelState state;
    // A damaged state returns before any assignment, so the NPC keeps the values it was loaded
    // with.
    if (!reader.IsValid() || !state.Read(reader))
        return;
    dirty = state.dirty;
    // A type no mark knows reads as the plain default.
    dialogType = state.dialogType >= DialogTypeExclamation && state.dialogType <= DialogTypeService
                         ? static_cast<DialogType>(state.dialogType)
                         : DialogTypeDefault;
    // The dialog type has to be in place by now, because the dialog and illumination methods
    // choose their marks by it.
    RestoreInteractState();
    // Any negative timer becomes -1, so -500 reads as -1; both mean that no greeting is running.
    greetingTimer = std::max(-1, state.greetingTimer);
    // The type is checked against both ends of the animation range before the cast, as the number
    // comes from saved data.
    if (state.hasAnimation && state.animationType > AnimationSet_TypeNone &&
        state.animationType < AnimationSet::kNumTypes)
        QuestCommandPlayAnimation("", static_cast<AnimationSet_Type>(state.animationType), state.animationLoop,
                                  false);
}

void Npc::WriteReplicationData(NetPacketOutBuffer& buffer)
{
    // Sends the Entity part followed by the worn loot's seed and object ids. The loot level is not
    // sent; the receiver fills in a fixed one.
    Entity::WriteReplicationData(buffer);
    NpcReplica replica;
    replica.lootSeed = GetLootStruct().seed;
    replica.lootIds = GetLootStruct().objectIds;
    replica.Write(buffer);
}

void Npc::ReadReplicationData(NetPacketInBuffer& buffer)
{
    Entity::ReadReplicationData(buffer);
    NpcReplica replica;
    // A cut message gives nothing to apply.
    receivedLootValid = replica.Read(buffer);
    // Starts from a fresh structure, so nothing of an earlier message remains. The loot is only
    // held here until ApplyReplicationData loads it.
    receivedLoot = LootStruct();
    receivedLoot.seed = replica.lootSeed;
    receivedLoot.level = kReplicatedLootLevel;
    receivedLoot.objectIds = replica.lootIds;
}

void Npc::ApplyReplicationData()
{
    Entity::ApplyReplicationData();
    if (receivedLootValid)
        LoadLootFromStruct(receivedLoot);
    // Cleared after use, so applying again without a new message does not load the same loot
    // twice.
    receivedLootValid = false;
}

// ---- Dialog and marks ----

void Npc::Dialog_ReplaceStatic(const char* pack, Action_UpdateNPCDialog* action, bool heard)
{
    // A boat master keeps its anchor mark and takes no dialog; the call ends before the player's
    // records are touched.
    if (IsBoatMaster())
        return;
    if (!applyingRecordPak)
        SetPlayerNpcDialog(action);
    // A null or empty name, or a record that cannot be spawned, leaves the NPC without dialog and
    // mark. The action is recorded for the player even then.
    NpcDialogPak* spawned = pack != nullptr && pack[0] != '\0' ? NpcDialogPak::Spawn(pack) : nullptr;
    MarkDirty();
    DestroyDialogPak();
    if (spawned == nullptr) {
        DetachPunctuation();
        dialogAction = action;
        return;
    }
    dialogPak = spawned;
    // The default type gets the lit question mark. Other types get the talked exclamation mark
    // only if no illumination is in force or the dialog was already heard; otherwise the mark the
    // illumination set stays up.
    if (dialogType == DialogTypeDefault)
        AttachPunctuation(kQuestionLit);
    else if (illuminationAction == nullptr || heard)
        AttachPunctuation(kExclamationTalked);
    if (heard)
        if (Dialog* primary = spawned->GetPrimaryDialog(); primary != nullptr)
            primary->SetHasBeenPlayed(true);
    dialogAction = action;
}

// Unlike Dialog_ReplaceStatic, this changes neither the mark nor the player's records; a null or
// empty name just removes the current pack.
void Npc::ReplaceWithServicePak(const char* pack)
{
    DestroyDialogPak();
    dialogPak = pack != nullptr && pack[0] != '\0' ? MerchantDialogPak::Spawn(pack) : nullptr;
}

void Npc::SetServicePakMode(int32_t mode)
{
    // The cast yields null for a quest dialog pack and for no pack at all, so the call then does
    // nothing.
    if (auto* pack = dynamic_cast<MerchantDialogPak*>(dialogPak); pack != nullptr)
        pack->SetMode(mode);
}

void Npc::SpeakServicePak(int32_t mode)
{
    if (auto* pack = dynamic_cast<MerchantDialogPak*>(dialogPak); pack != nullptr) {
        pack->SetMode(mode);
        pack->Speak2D(this, nullptr);
    }
}

void Npc::Dialog_Illuminate(Action_IlluminateNpc* action)
{
    // Recorded before the action is examined, so an action that turns the light off is also
    // remembered and fired again on restore.
    SetPlayerNpcIllumination(action);
    if (action != nullptr && NpcQuestHooks::Current()->IsDeluminate(*action)) {
        Dialog_Deluminate();
        return;
    }
    MarkDirty();
    illuminationAction = action;
    // The old mark comes off first, so a null action or a type outside 1 to 3 leaves the NPC
    // without one.
    DetachPunctuation();
    switch (action != nullptr ? NpcQuestHooks::Current()->GetIlluminationType(*action) : 0) {
    case 1:
        AttachPunctuation(kExclamationLit);
        break;
    case 2:
        AttachPunctuation(kQuestionLit);
        break;
    case 3:
        AttachIllumination(kGlowEffect, Vec3(0.0f, 0.0f, 0.0f));
        break;
    default:
        break;
    }
}

// Replaces a lit mark with its talked counterpart, or removes the glow, depending on the dialog
// type. Converse also calls it whenever the local player opens the dialog.
void Npc::Dialog_Deluminate()
{
    MarkDirty();
    switch (dialogType) {
    case DialogTypeExclamation:
        AttachPunctuation(kExclamationTalked);
        break;
    case DialogTypeQuestion:
    case DialogTypeDefault:
        AttachPunctuation(kQuestionTalked);
        break;
    case DialogTypeGlow:
        DetachIllumination();
        DetachPunctuation();
        break;
    default:
        DetachPunctuation();
        break;
    }
    // The action is told before the pointer is dropped; with no illumination in force only the
    // mark changes.
    if (illuminationAction != nullptr)
        NpcQuestHooks::Current()->SetDeluminate(*illuminationAction);
    illuminationAction = nullptr;
}

// Afterwards the NPC holds no pack, whether it was deleted here or left to the open window.
// Deleting one that the window still shows would leave the window with a dangling pointer.
void Npc::DestroyDialogPak()
{
    if (dialogPak == nullptr)
        return;
    GameUIInterface* ui = NpcUI();
    auto* npcPack = dynamic_cast<NpcDialogPak*>(dialogPak);
    if (ui != nullptr && npcPack != nullptr && ui->IsNpcDialogFor(npcPack)) {
        // The window owns the pack from now on.
        ui->CloseNpcDialog(npcPack);
        dialogPak = nullptr;
        return;
    }
    delete dialogPak;
    dialogPak = nullptr;
}

// Takes ownership and puts the pack in front, so it is the next one popped or spoken;
// Dialog_Append queues it behind the others. Null is ignored.
void Npc::Dialog_Push(DialogPak* pack)
{
    if (pack != nullptr)
        dialogStack.insert(dialogStack.begin(), std::unique_ptr<DialogPak>(pack));
}

void Npc::Dialog_Push(const std::string& record)
{
    Dialog_Push(NpcDialogPak::Spawn(record));
}

void Npc::Dialog_Append(DialogPak* pack)
{
    if (pack != nullptr)
        dialogStack.emplace_back(pack);
}

void Npc::Dialog_Append(const std::string& record)
{
    Dialog_Append(NpcDialogPak::Spawn(record));
}

// Ownership passes to the caller, who must delete the pack. Null means the queue is empty.
DialogPak* Npc::Dialog_Pop()
{
    if (dialogStack.empty())
        return nullptr;
    DialogPak* first = dialogStack.front().release();
    dialogStack.erase(dialogStack.begin());
    return first;
}

void Npc::SpeakOut(uint32_t target)
{
    if (GetControllerId() == 0)
        return;
    // A controller that is not an AI controller skips the chat, but the pack is still spoken from
    // the NPC's position.
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerAI>(GetControllerId()); controller != nullptr)
        controller->Chat(target);
    if (dialogPak != nullptr) {
        dialogPak->Speak3D(this, nullptr, GetCoords().GetOrigin());
        dialogPak->SetVolumeFade(1.0f);
    }
}

float Npc::GetDialogFade() const
{
    const Player* player = NpcLocalPlayer();
    if (player == nullptr)
        return 0.0f;
    const float squared = (player->GetCoords().GetOrigin() - GetCoords().GetOrigin()).LengthSquared();
    // Full volume up to 3 units away (9 squared), then falling with the squared distance to 0 at
    // 51.25, about 7.16 units. At 5 units it is 1 - (25 - 9) * 0.0236686, about 0.62.
    return std::clamp(1.0f - (squared - 9.0f) * 0.0236686f, 0.0f, 1.0f);
}

// Without a local player the result is 0, which a caller cannot tell from a player standing on the
// spot.
float Npc::GetDistanceToPlayer() const
{
    const Player* player = NpcLocalPlayer();
    return player != nullptr ? (player->GetCoords().GetOrigin() - GetCoords().GetOrigin()).Length() : 0.0f;
}

// ---- Conversation ----

void Npc::OnPlayerInteract(uint32_t characterId, bool /*firstFlag*/, bool /*secondFlag*/)
{
    Converse(characterId);
    // The lookup adds an empty entry for a character that has none; empty means there is nothing
    // to hand out.
    std::string& item = dispenseItems[characterId];
    if (item.empty() || !IsLocalPlayer(characterId) || gGameEngine == nullptr)
        return;
    // The entry stays: every interaction hands out another copy.
    ItemReplicaInfo replica;
    replica.objectId = 0;
    replica.baseName = item;
    // A fresh random seed for each copy handed out.
    replica.seed = gGameEngine->GetRandomSeed();
    gGameEngine->CreateItem(GetCoords(), replica);
}

void Npc::Converse(uint32_t characterId)
{
    const bool local = IsLocalPlayer(characterId);
    // For the local player a boat master only offers the journey: no conversation event is sent
    // and no dialog opens, even when the destination cannot be found.
    if (local && IsBoatMaster()) {
        BoatMasterData boat;
        // The world the NPC stands in; the engine's when it stands in none.
        World* world = GetRegion() != nullptr ? GetRegion()->GetWorld() : nullptr;
        if (world == nullptr && gEngine != nullptr)
            world = gEngine->GetWorld();
        if (GetBoatMaster(boat) && world != nullptr) {
            const IntVec3 point(boat.x, boat.y, boat.z);
            if (Region* region = world->GetRegionContainingPoint(point); region != nullptr) {
                // The stored point is in world coordinates and the destination needs region ones:
                // a world x of 1200 in a region offset by 1000 becomes 200.
                const IntVec3& offset = region->GetOffsetFromWorld();
                const Vec3 inside(static_cast<float>(boat.x - offset.x), static_cast<float>(boat.y - offset.y),
                                  static_cast<float>(boat.z - offset.z));
                auto* activity = new TeleportConfirmActivity();
                activity->SetDestination(boat.questionTag, WorldVec3(region, inside));
                ActivityManager::Get().InstallActivity(activity);
            }
        }
        return;
    }
    if (!IsAvailableForConversations())
        return;
    // Set for remote players too, before the branch that keeps the rest to the local one.
    conversationCoolDown = kConversationCoolDownMs;
    GameUIInterface* ui = NpcUI();
    bool windowWasOpen = false;
    if (local && dialogPak != nullptr) {
        // Remembered so that the end of the method does not clear the flag for a window that was
        // open before. The flag is raised before the event goes out, so its listeners already see
        // it.
        windowWasOpen = ui != nullptr && ui->IsNpcDialogShowing();
        NpcQuestHooks::Current()->SetDialogWindowOpen(true);
    }
    GameEvent_ConversationBegin begin;
    begin.npcName = GetObjectName();
    begin.playerId = characterId;
    EventManager::Get()->Send(&begin, kConversationBeginEventId);
    // The event is sent for whichever character started the talk; queue, window and marks change
    // only for the local player.
    if (!local)
        return;
    if (!dialogStack.empty()) {
        // Moved to the spoken list and not destroyed, so the pack outlives its place in the queue.
        spokenPacks.push_back(std::move(dialogStack.front()));
        dialogStack.erase(dialogStack.begin());
    }
    // Tested anew after the event, because a listener may have replaced or removed the pack
    // meanwhile.
    if (dialogPak != nullptr) {
        if (ui != nullptr)
            if (auto* npcPack = dynamic_cast<NpcDialogPak*>(dialogPak); npcPack != nullptr)
                ui->OpenNpcDialog(GetObjectId(), characterId, npcPack);
        Dialog_Deluminate();
        // Seconds to milliseconds: a greeting time of 5 gives 5000, which Update_Dialog counts
        // down.
        greetingTimer = dialogPak->GetShortGreetingTime() * 1000;
        if (dialogAction != nullptr)
            NpcQuestHooks::Current()->SetNoPrimaryDialog(*dialogAction);
    }
    // Takes the flag back only if no window was open before and none is showing now, for example
    // because the pack vanished during the event.
    if (!windowWasOpen && (ui == nullptr || !ui->IsNpcDialogShowing()))
        NpcQuestHooks::Current()->SetDialogWindowOpen(false);
}

void Npc::OnConversationEnd(uint32_t characterId)
{
    DeleteSocialTarget(characterId);
}

void Npc::AddSocialTarget(uint32_t id)
{
    // Each id is kept once, so DeleteSocialTarget needs to remove only a single entry.
    if (std::find(partners.begin(), partners.end(), id) == partners.end())
        partners.push_back(id);
}

void Npc::DeleteSocialTarget(uint32_t id)
{
    if (auto found = std::find(partners.begin(), partners.end(), id); found != partners.end())
        partners.erase(found);
}

bool Npc::IsChattingWithPlayer(uint32_t id) const
{
    return std::find(partners.begin(), partners.end(), id) != partners.end();
}

int Npc::GetAttractionTime() const
{
    // With the default 3 and 4 seconds the pause lies between 3000 and 4000 ms.
    return attractor ? RandomPauseInt(attractionTimeMin * 1000, attractionTimeMax * 1000) : 0;
}

// ---- Boat masters and the player's records ----

void Npc::SetBoatMaster(bool /*enable*/, const std::string& question, int x, int y, int z)
{
    Player* player = NpcLocalPlayer();
    if (player == nullptr)
        return;
    BoatMasterData data;
    // Stored as it is looked up: normalized (an object name as written would
    // never be found again).
    data.name = NormalizedName();
    data.questionTag = question;
    data.x = x;
    data.y = y;
    data.z = z;
    player->AddBoatMaster(data);
    AttachPunctuation(kAnchorMark);
}

bool Npc::IsBoatMaster() const
{
    // The role is stored with the local player, not with the NPC, so the same NPC can be a boat
    // master for one player and not for another. Without a player it is false.
    const Player* player = NpcLocalPlayer();
    return player != nullptr && player->IsBoatMaster(NormalizedName());
}

bool Npc::GetBoatMaster(BoatMasterData& out) const
{
    const Player* player = NpcLocalPlayer();
    return player != nullptr && player->GetBoatMaster(NormalizedName(), out);
}

void Npc::SetPlayerNpcDialog(Action_UpdateNPCDialog* action)
{
    if (Player* player = NpcLocalPlayer(); player != nullptr) {
        // No action is stored as -1, the same value GetPlayerNpcDialog returns when there is no
        // entry. IsPlayerNpcDialog tells the two cases apart; the illumination records work alike.
        const int32_t id = action != nullptr ? static_cast<int32_t>(NpcQuestHooks::Current()->GetActionId(*action)) : -1;
        player->AddNpcDialog({NormalizedName(), id});
    }
}

void Npc::SetPlayerNpcIllumination(Action_IlluminateNpc* action)
{
    if (Player* player = NpcLocalPlayer(); player != nullptr) {
        const int32_t id = action != nullptr ? static_cast<int32_t>(NpcQuestHooks::Current()->GetActionId(*action)) : -1;
        player->AddNpcIllumination({NormalizedName(), id});
    }
}

bool Npc::IsPlayerNpcDialog() const
{
    const Player* player = NpcLocalPlayer();
    return player != nullptr && player->IsNpcDialog(NormalizedName());
}

int32_t Npc::GetPlayerNpcDialog() const
{
    NpcDialogData data;
    const Player* player = NpcLocalPlayer();
    return player != nullptr && player->GetNpcDialog(NormalizedName(), data) ? data.actionId : -1;
}

bool Npc::IsPlayerNpcIllumination() const
{
    const Player* player = NpcLocalPlayer();
    return player != nullptr && player->IsNpcIllumination(NormalizedName());
}

int32_t Npc::GetPlayerNpcIllumination() const
{
    NpcIlluminationData data;
    const Player* player = NpcLocalPlayer();
    return player != nullptr && player->GetNpcIllumination(NormalizedName(), data) ? data.actionId : -1;
}

// Fires the quest actions remembered for this NPC again. It runs from both InitialUpdate and
// RestoreState, so it has to bear repetition. An id whose action no longer exists is passed over.
void Npc::RestoreInteractState()
{
    if (NpcLocalPlayer() == nullptr)
        return;
    NpcQuestHooks* quests = NpcQuestHooks::Current();
    // Illumination comes before dialog, since Dialog_ReplaceStatic looks at the illumination in
    // force when it picks the mark.
    if (const int32_t id = GetPlayerNpcIllumination(); id != -1)
        if (auto* action = quests->FindIlluminateNpcAction(static_cast<unsigned>(id))) {
            illuminationAction = action;
            quests->Refire(*action);
        }
    if (const int32_t id = GetPlayerNpcDialog(); id != -1)
        if (auto* action = quests->FindUpdateNpcDialogAction(static_cast<unsigned>(id))) {
            dialogAction = action;
            quests->Refire(*action);
        }
    // Last, so the anchor is the mark that remains on a boat master.
    if (IsBoatMaster())
        AttachPunctuation(kAnchorMark);
}

} // namespace GAME
