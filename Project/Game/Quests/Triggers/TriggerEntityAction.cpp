/*
 * Keeps a fired action waiting until the entities it names exist, then applies it once. Subclasses
 * bind their names, SignUpForEntities puts them into the routing tables, and the update handlers
 * collect the matching ids in the bindings. Fire and the handlers all lead to Apply, which alone
 * decides whether the action can act now. Binding has to come before signing up, since only names
 * bound by then are entered.
 */
#include "Game/Quests/Triggers/TriggerEntityAction.h"

#include <algorithm>

#include "Engine/Files/IOStream.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Quests/Triggers/TriggerRouting.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

GAME_REGISTER_CLASS(TriggerEntityAction, TriggerAction)

namespace {

// GetEntityIds returns a reference, so an index out of range needs an empty list that outlives the
// call.
const std::vector<uint32_t> kTriggerEntityActionNoIds;

void TriggerEntityActionAddOnce(std::vector<uint32_t>& ids, uint32_t id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

} // namespace

TriggerEntityAction::TriggerEntityAction() : TriggerAction() {}

TriggerEntityAction::TriggerEntityAction(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

TriggerEntityAction::~TriggerEntityAction() = default;

// Only the pointer is stored, so the string must live as long as the action; a member of the
// subclass does.
void TriggerEntityAction::Bind(const std::string* name, bool required) { bindings.push_back({name, required, {}}); }

void TriggerEntityAction::SetListens(bool creatures, bool entities)
{
    listensCreatures = creatures;
    listensEntities = entities;
}

void TriggerEntityAction::SignUpForEntities()
{
    // Empty names sign up too: the tables ignore nothing, and a name found
    // twice is listed once.
    for (const Binding& binding : bindings) {
        if (listensCreatures)
            TriggerRouting::AddCreatureInitialUpdate(*binding.name, this);
        if (listensEntities)
            TriggerRouting::AddGenericEntityInitialUpdate(*binding.name, this);
    }
}

const std::vector<uint32_t>& TriggerEntityAction::GetEntityIds(size_t binding) const
{
    return binding < bindings.size() ? bindings[binding].ids : kTriggerEntityActionNoIds;
}

bool TriggerEntityAction::ReFireAllowed() const
{
    if (reFireKey != nullptr && !*reFireKey)
        return false;
    return !reFireOnlyOnServer || TriggerIsServerOrSingle();
}

void TriggerEntityAction::Fire(unsigned target, bool refire)
{
    firingTarget = target;
    // A refused re-fire does not clear the pending flag, so an action restored as waiting goes on
    // waiting for its entity.
    if (!refire || ReFireAllowed()) {
        pendingFire = true;
        Apply();
    }
    PostFire();
}

void TriggerEntityAction::Apply()
{
    if (!pendingFire)
        return;
    for (const Binding& binding : bindings) {
        if (!binding.required)
            continue;
        // One living object per required name is enough. Ids of objects that are gone stay in the
        // list, so ApplyToEntities must look up each one.
        const bool found = std::any_of(binding.ids.begin(), binding.ids.end(), [](uint32_t id) {
            return id != 0 && ObjectManager::Get()->GetObject(id) != nullptr;
        });
        if (!found)
            return;
    }
    // Reset before every attempt, or one earlier StayPending would block the action for good.
    stayPending = false;
    if (!ReadyToApply())
        return;
    ApplyToEntities();
    if (stayPending)
        return;
    pendingFire = false;
    SetContainerDirty(true);
    PostFire();
}

void TriggerEntityAction::OnEntityNamed(const std::string& name, uint32_t id)
{
    bool named = false;
    for (Binding& binding : bindings) {
        if (!binding.name->empty() && TriggerSameRecord(name, *binding.name)) {
            TriggerEntityActionAddOnce(binding.ids, id);
            named = true;
        }
    }
    if (named)
        Apply();
}

void TriggerEntityAction::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event)
{
    OnEntityNamed(event.objectName, event.objectId);
}

void TriggerEntityAction::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event)
{
    const Proxy* proxy = DynamicCast<Proxy>(ObjectManager::Get()->GetObject(event.objectId));
    bool named = false;
    for (Binding& binding : bindings) {
        if (binding.name->empty() || !TriggerSameRecord(event.objectName, *binding.name))
            continue;
        named = true;
        // A proxy stands for the creatures it placed.
        if (proxy != nullptr && !proxy->GetPrimaryObjects().empty()) {
            for (uint32_t id : proxy->GetPrimaryObjects())
                TriggerEntityActionAddOnce(binding.ids, id);
        } else {
            TriggerEntityActionAddOnce(binding.ids, event.objectId);
        }
    }
    if (named)
        Apply();
}

void TriggerEntityAction::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message)
{
    bool named = false;
    for (Binding& binding : bindings) {
        if (binding.name->empty() || !TriggerSameRecord(message.proxyName, *binding.name))
            continue;
        // Replaces the ids where the local handler adds to them: the message carries the whole
        // list.
        binding.ids = message.primaryObjects;
        named = true;
    }
    if (named)
        Apply();
}

void TriggerEntityAction::StreamChildProperties(IOStream* stream)
{
    if (pendingFireSaved)
        stream->StreamPropertyEx("isPendingFire", pendingFire);
}

} // namespace GAME
