/*
 * Carries configuration commands for characters and placed world objects between machines, as
 * packets of types 94 to 127 and 137 to 148. On the receiving side CreateConfigCmdPacket makes an
 * empty packet for a type number, CopyInbound fills it from the bytes, and BuildCommand turns its
 * values into a command that the caller owns. Writing, reading and describing all run through the
 * same AllFields, so the order of the calls in it and in each Fields is the wire layout.
 * BuildCommand tests neither the complete flag nor the peer claims, so a receiver settles both
 * before it calls it.
 */
#include "Game/Protocol/ConfigCmdPackets.h"

#include <algorithm>
#include <new>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Creatures/FixedItemConfigCmd.h"
#include "Game/Creatures/StrategicMovementBase.h"
#include "Game/Creatures/StrategicMovementTargetConfigCmd.h"
#include "Game/Items/Item.h"
#include "Game/Protocol/ActionPacketFields.h"

namespace GAME {

// ---- The shared part ----

ConfigCmdPacket::ConfigCmdPacket(PACKET_TYPE type, const char* parentLabel)
    : ObjectInteractionPacket(type), parentLabel(parentLabel)
{
    SetPacketClass(PACKET_CLASS_DATA);
}

// Starts from default claims, whose issuer is ParentsController, and lets the class overwrite it,
// so a class that leaves the issuer alone answers true. RulesOwner and ServerChecked both answer
// false. The answer can depend on the packet's values, so they must be filled in first: a type 108
// packet with amount 0 gives true, one with amount 50 gives false.
bool ConfigCmdPacket::MayComeFromClient() const
{
    ConfigCmdPeerClaims claims;
    GetPeerClaims(claims);
    return claims.issuer == ConfigCmdIssuer::ParentsController;
}

// Runs AllFields over a writer. AllFields takes the members by reference and may store them back,
// so sending can normalise a value: the hit iteration of type 101 is cut to a signed byte here as
// well as on arrival.
unsigned ConfigCmdPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    ActionPacketFields fields(out);
    AllFields(fields);
    return out.Done();
}

// Fills the members from received bytes by running the same AllFields as the sender, this time
// over a reader. The members hold values even after a short read, which is why the outcome is kept
// in a flag that IsComplete reports.
void ConfigCmdPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    ActionPacketFields fields(in);
    AllFields(fields);
    // Asked only after the last field, because a packet may run short at any of them.
    complete = in.IsValid();
    if (!complete)
        ResetRegisteredIds();
}

// Describes the values through AllFields too, so a field added there for the wire also passes
// through the describer. A class whose wire form is packed has to branch on IsDescribing to give
// readable values.
std::string ConfigCmdPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    ActionPacketFields fields(describer);
    AllFields(fields);
    return describer.GetDescription();
}

// The default layout is the parent and then whatever the class adds in Fields. A class that needs
// something ahead of the parent, or an optional layout, overrides AllFields itself, as types 101
// and 144 do. The label is a stored pointer, not a copy, so constructors must pass text that
// outlives the packet, such as a literal.
void ConfigCmdPacket::AllFields(ActionPacketFields& fields)
{
    fields.Value(parentLabel, parent);
    Fields(fields);
}

// One body serves each packet that carries nothing but its parent: Type is a template constant, so
// each instantiation always takes the same case. Types 108 and 110 are absent because they also
// carry an amount and have their own template below. An instantiation without a case here would
// build null.
template <int Type>
ActorConfigCommand* ParentOnlyConfigCmdPacket<Type>::BuildCommand() const
{
    const uint32_t id = parent.GetId();
    switch (Type) {
    case 102: return new IncrementBaseStrengthConfigCmd(id);
    case 103: return new DecrementBaseStrengthConfigCmd(id);
    case 104: return new IncrementBaseDexterityConfigCmd(id);
    case 105: return new DecrementBaseDexterityConfigCmd(id);
    case 106: return new IncrementBaseIntelligenceConfigCmd(id);
    case 107: return new DecrementBaseIntelligenceConfigCmd(id);
    case 109: return new DecrementBaseLifeConfigCmd(id);
    case 111: return new DecrementBaseManaConfigCmd(id);
    case 112: return new ReleaseTrapConfigCmd(id);
    case 113: return new ReleaseStunConfigCmd(id);
    case 114: return new ReleaseSleepConfigCmd(id);
    case 115: return new ReleaseImmobilizeConfigCmd(id);
    case 145: return new DisableRirodaSkillEffectsConfigCmd(id);
    default: return nullptr;
    }
}

// Only 108 and 110 are instantiated, so whatever is not life is mana. The amount is passed on as
// it came, including 0; the choice of a default increment is left to the command.
template <int Type>
ActorConfigCommand* IncBaseAmountConfigCmdPacket<Type>::BuildCommand() const
{
    if (Type == 108)
        return new IncrementBaseLifeConfigCmd(parent.GetId(), amount);
    return new IncrementBaseManaConfigCmd(parent.GetId(), amount);
}

template <int Type>
void IncBaseAmountConfigCmdPacket<Type>::Fields(ActionPacketFields& fields)
{
    fields.Value("Increment Amount: ", amount);
}

// The template members are defined in this source file, so other files can link to them only
// through these explicit instantiations. A new parent-only type needs a line here, a case in
// BuildCommand above and a case in CreateConfigCmdPacket.
template class ParentOnlyConfigCmdPacket<102>;
template class ParentOnlyConfigCmdPacket<103>;
template class ParentOnlyConfigCmdPacket<104>;
template class ParentOnlyConfigCmdPacket<105>;
template class ParentOnlyConfigCmdPacket<106>;
template class ParentOnlyConfigCmdPacket<107>;
template class ParentOnlyConfigCmdPacket<109>;
template class ParentOnlyConfigCmdPacket<111>;
template class ParentOnlyConfigCmdPacket<112>;
template class ParentOnlyConfigCmdPacket<113>;
template class ParentOnlyConfigCmdPacket<114>;
template class ParentOnlyConfigCmdPacket<115>;
template class ParentOnlyConfigCmdPacket<145>;
template class IncBaseAmountConfigCmdPacket<108>;
template class IncBaseAmountConfigCmdPacket<110>;

// ---- 94 to 99: items and pets ----

AttachItemConfigCmdPacket::AttachItemConfigCmdPacket()
    : HeldItemConfigCmdPacket(static_cast<PACKET_TYPE>(94))
{
}

// The location travels as a plain 32-bit number and becomes an EquipLocations value only in
// BuildCommand. The base class has already handled the parent before this runs, as for the other
// Fields overrides.
void AttachItemConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Item ID: ", itemId);
    fields.Value("Equip Location: ", equipLocation);
}

ActorConfigCommand* AttachItemConfigCmdPacket::BuildCommand() const
{
    return new AttachItemConfigCmd(parent.GetId(), itemId, static_cast<EquipLocations>(equipLocation));
}

DetachItemConfigCmdPacket::DetachItemConfigCmdPacket()
    : HeldItemConfigCmdPacket(static_cast<PACKET_TYPE>(95))
{
}

void DetachItemConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Item ID: ", itemId);
}

ActorConfigCommand* DetachItemConfigCmdPacket::BuildCommand() const
{
    return new DetachItemConfigCmd(parent.GetId(), itemId);
}

ReleasePetConfigCmdPacket::ReleasePetConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(96))
{
}

void ReleasePetConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Pet ID: ", petId);
}

// Passes the pet's id, not a pet: nothing is looked up here, so a command is built even when no
// such pet exists on this machine. The claims exist to have that checked beforehand.
ActorConfigCommand* ReleasePetConfigCmdPacket::BuildCommand() const
{
    return new ReleasePetConfigCmd(parent.GetId(), petId);
}

UseItemConfigCmdPacket::UseItemConfigCmdPacket()
    : HeldItemConfigCmdPacket(static_cast<PACKET_TYPE>(97))
{
}

void UseItemConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Item ID: ", itemId);
    fields.Value("Destory: ", destroy);
}

ActorConfigCommand* UseItemConfigCmdPacket::BuildCommand() const
{
    return new UseItemConfigCmd(parent.GetId(), itemId, destroy);
}

UseRelicConfigCmdPacket::UseRelicConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(98))
{
}

// Two ids of the same type follow each other, so swapping these lines would still read without
// error but exchange the relic and the item it goes to.
void UseRelicConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Relic ID: ", relicId);
    fields.Value("Item ID: ", itemId);
}

ActorConfigCommand* UseRelicConfigCmdPacket::BuildCommand() const
{
    return new UseRelicConfigCmd(parent.GetId(), relicId, itemId);
}

PickupItemConfigCmdPacket::PickupItemConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(99))
{
}

// Unlike the plain item ids of the neighbouring packets, this item is a SmartObjectId constructed
// with the packet as its owner; BuildCommand takes only the number out of it.
void PickupItemConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Item ID: ", item);
}

ActorConfigCommand* PickupItemConfigCmdPacket::BuildCommand() const
{
    return new CharPickUpConfigCmd(parent.GetId(), item.GetId());
}

// ---- 100, 101: skill buffs and targets ----

CreateRemoveSkillBuffConfigCmdPacket::CreateRemoveSkillBuffConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(100))
{
}

// The four numbers come first and the three names after them, whereas the command's constructor
// pairs each name with its level. A change to one order must not be copied blindly into the other.
void CreateRemoveSkillBuffConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Skill ID: ", skillId);
    fields.Value("Level: ", level);
    fields.Value("Mod Level 1: ", modifierLevel1);
    fields.Value("Mod Level 2: ", modifierLevel2);
    fields.FileName("Skill Name: ", skillName);
    fields.FileName("Mod Name 1: ", modifierName1);
    fields.FileName("Mod Name 2: ", modifierName2);
    fields.Value("Time To Live: ", timeToLive);
    fields.Value("Caster ID: ", casterId);
}

// Regroups the wire values: skill name with level, then each modifier name with its own level. The
// levels are all of one type, so a mix-up between them would compile.
ActorConfigCommand* CreateRemoveSkillBuffConfigCmdPacket::BuildCommand() const
{
    return new CreateRemoveSkillBuffConfigCmd(parent.GetId(), skillId, skillName, level, modifierName1,
                                              modifierLevel1, modifierName2, modifierLevel2, timeToLive, casterId);
}

SkillTargetResultConfigCmdPacket::SkillTargetResultConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(101))
{
}

// Replaces the whole default layout, since a flag byte has to come before the parent. Describing
// is handled apart and returns early, because the flags would mean little to a reader of the text;
// writing and reading share the rest.
void SkillTargetResultConfigCmdPacket::AllFields(ActionPacketFields& fields)
{
    if (fields.IsDescribing()) {
        NetPacketDescriber& describer = *fields.GetDescriber();
        describer.Describe("Parent ID: ", parent, 0);
        describer.Describe("Skill Number: ", skillNumber, 0);
        describer.Describe("Seed: ", static_cast<int>(seed), 0);
        describer.Describe("Weapon ID: ", weaponId, 0);
        describer.Describe("Use weapon flag: ", useWeapon, 0);
        describer.Describe("Origin Coords: ", origin, 0);
        describer.Describe("Hit Iteration: ", hitIteration, 0);
        describer.Describe("Target IDs:", std::string(), 0);
        for (unsigned i = 0; i < targets.Size(); ++i)
            describer.Describe("Target " + std::to_string(i) + ": ", targets[i]->GetId(), 1);
        // Leaves before the packed layout below, whose fields carry no labels.
        return;
    }
    // Bit 1 is the weapon flag, 2 says that a hit iteration follows, 4 that one target follows and
    // 8 that a list does. Using the weapon on a single target with hit iteration 0 gives 1 + 4 =
    // 5; three targets with hit iteration 2 and no weapon give 2 + 8 = 10. When reading, this
    // value is only a placeholder that the next call replaces with the sender's byte.
    int32_t flags = (useWeapon ? 1 : 0) | (hitIteration != 0 ? 2 : 0) |
                    (targets.Size() > 1 ? 8 : (targets.Size() == 1 ? 4 : 0));
    fields.Byte(nullptr, flags);
    // When reading, flags now holds the sender's byte, and this is where the weapon flag is taken
    // from. When writing, it gives back the value that went in. The byte must be handled before
    // the fields below, as it decides which of them exist.
    useWeapon = (flags & 1) != 0;
    fields.Value(nullptr, parent);
    fields.Short(nullptr, skillNumber);
    fields.Short(nullptr, seed);
    fields.Value(nullptr, weaponId);
    fields.Value(nullptr, origin);
    if (flags & 2) {
        int32_t byte = hitIteration;
        fields.Byte(nullptr, byte);
        // The cast restores the sign: -1 travels as 0xff and comes back as -1. Only values from
        // -128 to 127 survive; 200 would come back as -56.
        hitIteration = static_cast<int8_t>(byte & 0xff);
    } else {
        // An absent byte means 0, so the member is set rather than left at whatever the packet
        // held before.
        hitIteration = 0;
    }
    // The list form is tested first, so it wins if a byte has both bits set; the sender sets at
    // most one of them. With neither bit, no target data is on the wire and the target list is not
    // touched.
    if (flags & 8) {
        fields.IdList(targets);
    } else if (flags & 4) {
        fields.SingleId(targets);
    }
}

ActorConfigCommand* SkillTargetResultConfigCmdPacket::BuildCommand() const
{
    return new SkillTargetResultConfigCmd(parent.GetId(), skillNumber, targets.GetIdList(), origin, seed, weaponId,
                                          useWeapon, hitIteration);
}

// ---- 116 to 119: skills ----

CreateProjectileConfigCmdPacket::CreateProjectileConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(116))
{
}

// The new projectile's id is sent, so that each receiver builds its command with the same id. It
// is the second value here but the seventh argument of the command.
void CreateProjectileConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Short("Skill Number: ", skillNumber);
    fields.Value("Projectile ID: ", projectileId);
    fields.Value("Weapon ID: ", weaponId);
    fields.Value("Origin: ", origin);
    // Passed as its base class, so it goes through the same Value call as an ordinary
    // SmartObjectId.
    fields.Value("Target ID: ", static_cast<SmartObjectId&>(target));
    fields.Value("Point: ", point);
    fields.Short("Seed: ", seed);
    fields.Value("Hit Iteration:", hitIteration);
}

ActorConfigCommand* CreateProjectileConfigCmdPacket::BuildCommand() const
{
    return new CreateProjectileConfigCmd(parent.GetId(), skillNumber, weaponId, origin, target.GetId(), point,
                                         projectileId, seed, hitIteration);
}

SpawnObjectConfigCmdPacket::SpawnObjectConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(117))
{
}

// The two lists are sent as they stand, each as its own field, and only a reader brings them to
// one length. The trimming sits after the last field, so it cannot shift what is read.
void SpawnObjectConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Short("Skill Number: ", skillNumber);
    fields.Value("Origin: ", origin);
    fields.Value("Target Id: ", targetId);
    fields.CoordsList("Spawn Coords:", spawnCoords);
    fields.CountedIds("Spawn IDs:", spawnIds);
    fields.Short(nullptr, seed);
    // Places and ids are taken in pairs: a longer list's tail has no partner.
    if (fields.IsReading()) {
        // Five places with three ids leave three pairs, and an empty list on either side leaves
        // none, in which case the command is still built with both lists empty.
        const std::size_t pairs = std::min(spawnCoords.size(), spawnIds.size());
        spawnCoords.resize(pairs);
        spawnIds.resize(pairs);
    }
}

ActorConfigCommand* SpawnObjectConfigCmdPacket::BuildCommand() const
{
    return new SpawnObjectConfigCmd(parent.GetId(), skillNumber, origin, targetId, spawnCoords, spawnIds, seed);
}

SkillStateUpdateConfigCmdPacket::SkillStateUpdateConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(118))
{
}

// Packs the state into two 32-bit words, passes them through and unpacks them again. When writing
// or describing, the unpacking gives back what was packed; when reading, it takes over the
// sender's values.
void SkillStateUpdateConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Short("Skill Number: ", skillNumber);
    uint32_t words[2] = {static_cast<uint32_t>(state.level), state.enabled ? 1u : 0u};
    fields.Words(words, 2);
    state.level = static_cast<int32_t>(words[0]);
    // Only the lowest byte counts as the flag: 0x00000001 is enabled, while 0x00000100 is not, as
    // the other three bytes carry nothing.
    state.enabled = (words[1] & 0xff) != 0;
    // The words have no labels of their own, so the description gets the two values again in
    // readable form. This branch must stay limited to describing, or the values would be written
    // or expected twice on the wire.
    if (fields.IsDescribing()) {
        fields.Value("Level: ", state.level);
        fields.Value("Enabled: ", state.enabled);
    }
}

ActorConfigCommand* SkillStateUpdateConfigCmdPacket::BuildCommand() const
{
    return new SkillStateUpdateConfigCmd(parent.GetId(), skillNumber, state);
}

SkillActiveStateUpdateConfigCmdPacket::SkillActiveStateUpdateConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(119))
{
}

// Works like the skill state packet above, but the second word holds two flags, one per byte:
// active in the lowest, transition in the next. Both set gives 0x101, transition alone 0x100.
void SkillActiveStateUpdateConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Short("Skill Number: ", skillNumber);
    uint32_t words[2] = {static_cast<uint32_t>(state.subLevel),
                         (state.active ? 1u : 0u) | (state.transition ? 0x100u : 0u)};
    fields.Words(words, 2);
    state.subLevel = static_cast<int32_t>(words[0]);
    state.active = (words[1] & 0xff) != 0;
    // Tests the second byte alone, so an active skill (0x001) is not taken for one in transition.
    state.transition = (words[1] & 0xff00) != 0;
    if (fields.IsDescribing()) {
        fields.Value("Sub Level: ", state.subLevel);
        fields.Value("Active: ", state.active);
        fields.Value("Transition: ", state.transition);
    }
}

ActorConfigCommand* SkillActiveStateUpdateConfigCmdPacket::BuildCommand() const
{
    return new SkillActiveStateUpdateConfigCmd(parent.GetId(), skillNumber, state);
}

// ---- 120 to 123: inventory, artifacts, enchanter ----

RemoveInventoryItemConfigCmdPacket::RemoveInventoryItemConfigCmdPacket()
    : HeldItemConfigCmdPacket(static_cast<PACKET_TYPE>(120))
{
}

void RemoveInventoryItemConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Item ID: ", itemId);
}

ActorConfigCommand* RemoveInventoryItemConfigCmdPacket::BuildCommand() const
{
    return new RemoveInventoryItemConfigCmd(parent.GetId(), itemId);
}

AddInventoryItemConfigCmdPacket::AddInventoryItemConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(121))
{
}

// Sends the full replica record in place of a bare id, since BuildCommand may have to create the
// item from it.
void AddInventoryItemConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Item(item);
}

// Has an effect beyond building the command: it may create the item in this machine's world. It
// should therefore be called only when the command is really going to run, after the claims have
// been checked. The result may be null, so the caller has to test it.
ActorConfigCommand* AddInventoryItemConfigCmdPacket::BuildCommand() const
{
    // An id that names something other than an item is never taken over.
    if (item.objectId != 0 && ObjectManager::Get()->GetObject(item.objectId) != nullptr &&
        ObjectManager::Get()->GetObject<Item>(item.objectId) == nullptr)
        return nullptr;
    // The test above has already turned away an id held by some other kind of object, so null here
    // means that the id is free or 0.
    const Item* existing = ObjectManager::Get()->GetObject<Item>(item.objectId);
    uint32_t id = existing != nullptr ? existing->GetObjectId() : 0;
    if (existing == nullptr && item.objectId != 0) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityInfo, "^bAddInventory::Item did not exist, creating one");
        // The id is read back from the item that was made. If creation fails, id stays 0 and the
        // method ends in null below.
        if (const Item* made = Item::CreateItem(item); made != nullptr)
            id = made->GetObjectId();
    } else if (gEngine != nullptr) {
        gEngine->Log(LogPriorityInfo, "^bAddInventory::Item existed, using it");
    }
    // Reached with 0 when the packet named no item or when none could be made; a command without
    // an item would have nothing to add.
    if (id == 0)
        return nullptr;
    return new AddInventoryItemConfigCmd(parent.GetId(), id);
}

CreateArtifactConfigCmdPacket::CreateArtifactConfigCmdPacket()
    // Until a server checks the formula, reagents, records and cost a client
    // names, only the owner of the rules forges.
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(122), "Parent ID:       ")
{
}

// The three reagent places are always sent, empty ones included, so the cost after them keeps a
// fixed position in the layout. The names and the numbers must stay in this order on both ends.
void CreateArtifactConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Artifact ID:     ", artifactId);
    fields.FileName("Artifact Name:   ", artifactName);
    fields.FileName("Bonus Name:      ", bonusName);
    fields.Short("Seed:            ", seed);
    fields.Value("Formula ID:      ", formulaId);
    fields.Value("Reagent1 ID:     ", reagentIds[0]);
    fields.Value("Reagent2 ID:     ", reagentIds[1]);
    fields.Value("Reagent3 ID:     ", reagentIds[2]);
    fields.Value("Cost:            ", cost);
}

// Gathers the values into one record for the command. The reagent ids are copied one by one
// because built-in arrays cannot be assigned.
ActorConfigCommand* CreateArtifactConfigCmdPacket::BuildCommand() const
{
    CreateArtifactConfigInfo info;
    info.artifactId = artifactId;
    info.artifactName = artifactName;
    info.bonusName = bonusName;
    info.seed = seed;
    info.formulaId = formulaId;
    for (int i = 0; i < 3; ++i)
        info.reagentIds[i] = reagentIds[i];
    info.cost = cost;
    return new CreateArtifactConfigCmd(parent.GetId(), info);
}

EnchanterRecoveryConfigCmdPacket::EnchanterRecoveryConfigCmdPacket()
    // As forging: the item, its relic and the fee are not yet checked for a client.
    : HeldItemConfigCmdPacket(static_cast<PACKET_TYPE>(123), "Parent ID:       ")
{
}

// Both ids and the relic flag travel as 32-bit values. The flag is stored as it arrived and
// becomes a bool only in BuildCommand, where 2 counts as true just as 1 does.
void EnchanterRecoveryConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Item ID:         ", itemId);
    fields.Value("Recovered ID:    ", recoveredId);
    fields.Value("Recover Relic:   ", recoverRelic);
}

ActorConfigCommand* EnchanterRecoveryConfigCmdPacket::BuildCommand() const
{
    return new EnchanterRecoveryConfigCmd(parent.GetId(), itemId, recoveredId, recoverRelic != 0);
}

// ---- 124 to 127: fixed items and strategic movement points ----

FixedItemStateChangeConfigCmdPacket::FixedItemStateChangeConfigCmdPacket()
    : WorldObjectConfigCmdPacket(static_cast<PACKET_TYPE>(124))
{
}

// The state is sent as a number and cast to FixedItem_State when the command is built. The sound
// flag keeps its place on the wire, so it must be read even though BuildCommand does not use it.
void FixedItemStateChangeConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("State:     ", state);
    fields.Value("Target ID: ", static_cast<SmartObjectId&>(target));
    fields.Value("Do Sound:  ", doSound);
}

ActorConfigCommand* FixedItemStateChangeConfigCmdPacket::BuildCommand() const
{
    return new FixedItemStateChangeConfigCmd(parent.GetId(), static_cast<FixedItem_State>(state), target.GetId(),
                                             true);
}

// The base class answers false for every object, so each world object packet must name its own
// kind. The cast gives null for any other object, which keeps the command from being aimed at a
// parent it cannot act on.
bool FixedItemStateChangeConfigCmdPacket::IsParentKind(const Object& object) const
{
    return DynamicCast<FixedItem>(&object) != nullptr;
}

// Types 125 and 126 share one layout, a primary target and then a list; only the label in
// descriptions and the command built differ.
template <int Type>
void FixedItemTargetsConfigCmdPacket<Type>::Fields(ActionPacketFields& fields)
{
    fields.Value("Primary Target ID: ", primary);
    fields.IdList(Type == 125 ? "Secondary Target IDs:" : "Skill Target IDs:", targets);
}

// With just 125 and 126 instantiated below, the second return is the skill command. Both commands
// take the same arguments, so only this test tells them apart.
template <int Type>
ActorConfigCommand* FixedItemTargetsConfigCmdPacket<Type>::BuildCommand() const
{
    if (Type == 125)
        return new FixedItemTargetConfigCmd(parent.GetId(), primary.GetId(), targets.GetIdList());
    return new FixedItemSkillTargetConfigCmd(parent.GetId(), primary.GetId(), targets.GetIdList());
}

template <int Type>
bool FixedItemTargetsConfigCmdPacket<Type>::IsParentKind(const Object& object) const
{
    return DynamicCast<FixedItem>(&object) != nullptr;
}

// These two lines give the header's type aliases their code; without them, CreateConfigCmdPacket's
// counterparts in other files could not link.
template class FixedItemTargetsConfigCmdPacket<125>;
template class FixedItemTargetsConfigCmdPacket<126>;

StrategicMovementTargetConfigCmdPacket::StrategicMovementTargetConfigCmdPacket()
    : WorldObjectConfigCmdPacket(static_cast<PACKET_TYPE>(127))
{
}

void StrategicMovementTargetConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.IdList("Target IDs:", targets);
}

ActorConfigCommand* StrategicMovementTargetConfigCmdPacket::BuildCommand() const
{
    return new StrategicMovementTargetConfigCmd(parent.GetId(), targets.GetIdList());
}

// Accepts whatever derives from StrategicMovementBase, not one exact class.
bool StrategicMovementTargetConfigCmdPacket::IsParentKind(const Object& object) const
{
    return DynamicCast<StrategicMovementBase>(&object) != nullptr;
}

// ---- 137 to 148 ----

PlaySoundConfigCmdPacket::PlaySoundConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(137))
{
}

void PlaySoundConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Sound Index: ", soundIndex);
}

ActorConfigCommand* PlaySoundConfigCmdPacket::BuildCommand() const
{
    return new PlaySoundConfigCmd(parent.GetId(), soundIndex);
}

RequestAllyAttackConfigCmdPacket::RequestAllyAttackConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(138))
{
}

// Carries two objects besides the parent: who asks and whom to attack. Only the requester is a
// SmartObjectId; the target is a plain number and goes to the command unchanged.
void RequestAllyAttackConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Requester ID: ", requester);
    fields.Value("Target ID: ", targetId);
}

ActorConfigCommand* RequestAllyAttackConfigCmdPacket::BuildCommand() const
{
    return new RequestAllyAttackConfigCmd(parent.GetId(), requester.GetId(), targetId);
}

RequestAllyMoveConfigCmdPacket::RequestAllyMoveConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(139))
{
}

// Same beginning as the attack request, but with a point where that one has a target id.
void RequestAllyMoveConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Requester ID: ", requester);
    fields.Value("Target point: ", point);
}

ActorConfigCommand* RequestAllyMoveConfigCmdPacket::BuildCommand() const
{
    return new RequestAllyMoveConfigCmd(parent.GetId(), requester.GetId(), point);
}

ShowCharacterConfigCmdPacket::ShowCharacterConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(140))
{
}

void ShowCharacterConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Visible: ", visible);
}

ActorConfigCommand* ShowCharacterConfigCmdPacket::BuildCommand() const
{
    return new ShowCharacterConfigCmd(parent.GetId(), visible);
}

StartStopDamageEffectConfigCmdPacket::StartStopDamageEffectConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(141))
{
}

// The effect type travels as a signed number and is turned into a CombatAttributeType only when
// the command is built.
void StartStopDamageEffectConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Start: ", start);
    fields.Value("Type: ", effectType);
}

ActorConfigCommand* StartStopDamageEffectConfigCmdPacket::BuildCommand() const
{
    return new StartStopDamageEffectConfigCmd(parent.GetId(), start, static_cast<CombatAttributeType>(effectType));
}

ActivateSkillConfigCmdPacket::ActivateSkillConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(142))
{
}

// The callback point is text and comes last, after the fields for the skill, its target and the
// place.
void ActivateSkillConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Short("Skill Index: ", skillIndex);
    fields.Value("Target ID: ", target);
    fields.Value("Target Point: ", point);
    fields.Raw("Callback Point: ", callbackPoint);
}

ActorConfigCommand* ActivateSkillConfigCmdPacket::BuildCommand() const
{
    return new ActivateSkillConfigCmd(parent.GetId(), skillIndex, target.GetId(), point, callbackPoint);
}

QuestMoveCompletedConfigCmdPacket::QuestMoveCompletedConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(143))
{
}

void QuestMoveCompletedConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Raw("Id Tag: ", tag);
}

// The command takes the tag before the parent id, the reverse of this packet's wire order.
ActorConfigCommand* QuestMoveCompletedConfigCmdPacket::BuildCommand() const
{
    return new QuestMoveCompletedConfigCmd(tag, parent.GetId());
}

QuestAnimationCompletedConfigCmdPacket::QuestAnimationCompletedConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(144))
{
}

// Overrides AllFields because Fields could only add the tag after the parent. The base version
// must not be called as well, or the parent would be on the wire twice.
void QuestAnimationCompletedConfigCmdPacket::AllFields(ActionPacketFields& fields)
{
    fields.Raw("Id Tag: ", tag);
    fields.Value(parentLabel, parent);
}

ActorConfigCommand* QuestAnimationCompletedConfigCmdPacket::BuildCommand() const
{
    return new QuestAnimationCompletedConfigCmd(tag, parent.GetId());
}

SetCausesAngerConfigCmdPacket::SetCausesAngerConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(146))
{
}

void SetCausesAngerConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("CausesAnger: ", causesAnger);
}

ActorConfigCommand* SetCausesAngerConfigCmdPacket::BuildCommand() const
{
    return new SetCausesAngerConfigCmd(parent.GetId(), causesAnger);
}

SetInvincibleConfigCmdPacket::SetInvincibleConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(147))
{
}

void SetInvincibleConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Invincible: ", invincible);
}

ActorConfigCommand* SetInvincibleConfigCmdPacket::BuildCommand() const
{
    return new SetInvincibleConfigCmd(parent.GetId(), invincible);
}

SetTeamConfigCmdPacket::SetTeamConfigCmdPacket()
    : ConfigCmdPacket(static_cast<PACKET_TYPE>(148))
{
}

// Uses the same pack, pass and unpack steps as the skill states, with three words. Major 2, minor
// 5 and an initialised team give 2, 5, 1.
void SetTeamConfigCmdPacket::Fields(ActionPacketFields& fields)
{
    uint32_t words[3] = {team.GetTeamMajor(), team.GetTeamMinor(), team.IsInitialized() ? 1u : 0u};
    fields.Words(words, 3);
    // Only the lowest byte of the third word decides. When it is 0, the major and minor that
    // arrived are dropped and the team goes back to its default, so no half-set team reaches the
    // command.
    if ((words[2] & 0xff) != 0)
        team.Set(words[0], words[1]);
    else
        team = Team();
}

ActorConfigCommand* SetTeamConfigCmdPacket::BuildCommand() const
{
    return new SetTeamConfigCmd(parent.GetId(), team);
}

// Null has two causes, a type outside this family or a failed allocation, and a caller cannot tell
// them apart. Each case number must equal the type that the class gives its base constructor;
// numbers 128 to 136 fall to the default. The packet comes back with default values and incomplete
// until CopyInbound has read it, and the caller owns it.
ConfigCmdPacket* CreateConfigCmdPacket(PACKET_TYPE type)
{
    switch (static_cast<int>(type)) {
    case 94: return new (std::nothrow) AttachItemConfigCmdPacket();
    case 95: return new (std::nothrow) DetachItemConfigCmdPacket();
    case 96: return new (std::nothrow) ReleasePetConfigCmdPacket();
    case 97: return new (std::nothrow) UseItemConfigCmdPacket();
    case 98: return new (std::nothrow) UseRelicConfigCmdPacket();
    case 99: return new (std::nothrow) PickupItemConfigCmdPacket();
    case 100: return new (std::nothrow) CreateRemoveSkillBuffConfigCmdPacket();
    case 101: return new (std::nothrow) SkillTargetResultConfigCmdPacket();
    case 102: return new (std::nothrow) IncBaseStrengthConfigCmdPacket();
    case 103: return new (std::nothrow) DecBaseStrengthConfigCmdPacket();
    case 104: return new (std::nothrow) IncBaseDexterityConfigCmdPacket();
    case 105: return new (std::nothrow) DecBaseDexterityConfigCmdPacket();
    case 106: return new (std::nothrow) IncBaseIntelligenceConfigCmdPacket();
    case 107: return new (std::nothrow) DecBaseIntelligenceConfigCmdPacket();
    case 108: return new (std::nothrow) IncBaseLifeConfigCmdPacket();
    case 109: return new (std::nothrow) DecBaseLifeConfigCmdPacket();
    case 110: return new (std::nothrow) IncBaseManaConfigCmdPacket();
    case 111: return new (std::nothrow) DecBaseManaConfigCmdPacket();
    case 112: return new (std::nothrow) ReleaseTrapConfigCmdPacket();
    case 113: return new (std::nothrow) ReleaseStunConfigCmdPacket();
    case 114: return new (std::nothrow) ReleaseSleepConfigCmdPacket();
    case 115: return new (std::nothrow) ReleaseImmobilizeConfigCmdPacket();
    case 116: return new (std::nothrow) CreateProjectileConfigCmdPacket();
    case 117: return new (std::nothrow) SpawnObjectConfigCmdPacket();
    case 118: return new (std::nothrow) SkillStateUpdateConfigCmdPacket();
    case 119: return new (std::nothrow) SkillActiveStateUpdateConfigCmdPacket();
    case 120: return new (std::nothrow) RemoveInventoryItemConfigCmdPacket();
    case 121: return new (std::nothrow) AddInventoryItemConfigCmdPacket();
    case 122: return new (std::nothrow) CreateArtifactConfigCmdPacket();
    case 123: return new (std::nothrow) EnchanterRecoveryConfigCmdPacket();
    case 124: return new (std::nothrow) FixedItemStateChangeConfigCmdPacket();
    case 125: return new (std::nothrow) FixedItemTargetConfigCmdPacket();
    case 126: return new (std::nothrow) FixedItemSkillTargetConfigCmdPacket();
    case 127: return new (std::nothrow) StrategicMovementTargetConfigCmdPacket();
    case 137: return new (std::nothrow) PlaySoundConfigCmdPacket();
    case 138: return new (std::nothrow) RequestAllyAttackConfigCmdPacket();
    case 139: return new (std::nothrow) RequestAllyMoveConfigCmdPacket();
    case 140: return new (std::nothrow) ShowCharacterConfigCmdPacket();
    case 141: return new (std::nothrow) StartStopDamageEffectConfigCmdPacket();
    case 142: return new (std::nothrow) ActivateSkillConfigCmdPacket();
    case 143: return new (std::nothrow) QuestMoveCompletedConfigCmdPacket();
    case 144: return new (std::nothrow) QuestAnimationCompletedConfigCmdPacket();
    case 145: return new (std::nothrow) DisableRirodaSkillEffectsConfigCmdPacket();
    case 146: return new (std::nothrow) SetCausesAngerConfigCmdPacket();
    case 147: return new (std::nothrow) SetInvincibleConfigCmdPacket();
    case 148: return new (std::nothrow) SetTeamConfigCmdPacket();
    default: return nullptr;
    }
}

} // namespace GAME
