/*
 * Packs configuration commands for sending. A command's GetNetPacket allocates the packet class
 * that matches it, sets the parent's id and copies the command's own values; nothing is sent or
 * executed here. The packet is a new object that this code neither keeps nor deletes, so it passes
 * to the caller. Objects are named by id and not by pointer, because a pointer means nothing on
 * another machine. Enums go as plain integers of a fixed size.
 */
#include "Game/Characters/CharConfigCommand.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/FixedItemConfigCmd.h"
#include "Game/Creatures/StrategicMovementTargetConfigCmd.h"
#include "Game/Items/Item.h"
#include "Game/Protocol/ConfigCmdPackets.h"

// The packets that carry the configuration commands to the other machines: written here, on
// the floor that knows both the commands and their packets.

namespace GAME {

namespace {

// The packet of that type with the command's parent.
template <class Packet>
Packet* MakeConfigCmdPacket(const ActorConfigCommand& command)
{
    // The parent is filled in once here for the commands that use this helper, since the receiver
    // needs it to know which character the command runs on. Packet must be default-constructible
    // and have a parent field, or the call does not compile.
    auto* packet = new Packet();
    packet->parent = command.GetParentId();
    return packet;
}

} // namespace

// ---- A character's commands ----

NetPacket* UseItemConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<UseItemConfigCmdPacket>(*this);
    packet->itemId = itemId;
    packet->destroy = destroy;
    return packet;
}

NetPacket* UseRelicConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<UseRelicConfigCmdPacket>(*this);
    packet->relicId = relicId;
    packet->itemId = itemId;
    return packet;
}

NetPacket* AttachItemConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<AttachItemConfigCmdPacket>(*this);
    packet->itemId = itemId;
    // The location travels as its number, so renumbering the enum changes what the packet means to
    // a machine built with the old order.
    packet->equipLocation = static_cast<int32_t>(location);
    return packet;
}

NetPacket* DetachItemConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<DetachItemConfigCmdPacket>(*this);
    packet->itemId = itemId;
    return packet;
}

NetPacket* ReleasePetConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<ReleasePetConfigCmdPacket>(*this);
    packet->petId = petId;
    return packet;
}

NetPacket* RemoveInventoryItemConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<RemoveInventoryItemConfigCmdPacket>(*this);
    packet->itemId = itemId;
    return packet;
}

NetPacket* AddInventoryItemConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<AddInventoryItemConfigCmdPacket>(*this);
    // The item is read when the packet is made, not when the command was created, so its values
    // are those of this moment. If the id no longer resolves, the item's other values keep the
    // packet's defaults.
    if (const Item* item = ObjectManager::Get()->GetObject<Item>(itemId); item != nullptr)
        item->GetItemReplicaInfo(packet->item);
    // Set after the lookup so that the command's id stands in both cases: with the item found, and
    // with no item to read.
    packet->item.objectId = itemId;
    return packet;
}

NetPacket* CreateArtifactConfigCmd::GetNetPacket()
{
    // The artifact goes as the values needed to make it: its id, record names and seed. The
    // formula's id and the cost go along because a server checks a client's forge against what the
    // formula asks.
    auto* packet = MakeConfigCmdPacket<CreateArtifactConfigCmdPacket>(*this);
    packet->artifactId = info.artifactId;
    packet->artifactName = info.artifactName;
    packet->bonusName = info.bonusName;
    packet->seed = info.seed;
    packet->formulaId = info.formulaId;
    // All three slots are copied, whether or not each holds a reagent, so both arrays must have
    // room for at least three ids.
    for (int i = 0; i < 3; ++i)
        packet->reagentIds[i] = info.reagentIds[i];
    packet->cost = info.cost;
    return packet;
}

NetPacket* EnchanterRecoveryConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<EnchanterRecoveryConfigCmdPacket>(*this);
    packet->itemId = itemId;
    packet->recoveredId = recoveredItemId;
    packet->recoverRelic = recoverRelic ? 1u : 0u;
    return packet;
}

NetPacket* CharPickUpConfigCmd::GetNetPacket()
{
    // Only the id is sent, with no replica of the item: the receiver must already have the item
    // lying in its world.
    auto* packet = MakeConfigCmdPacket<PickupItemConfigCmdPacket>(*this);
    packet->item = itemId;
    return packet;
}

NetPacket* NoValueConfigCmd::GetNetPacket()
{
    // One command class serves several packet types here, so the class to create is chosen at run
    // time from the stored number. An unknown number may yield no packet; the null is then
    // returned, and the caller must expect it.
    ConfigCmdPacket* packet = CreateConfigCmdPacket(static_cast<PACKET_TYPE>(packetType));
    if (packet != nullptr)
        packet->parent = GetParentId();
    return packet;
}

NetPacket* IncrementBaseLifeConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<IncBaseLifeConfigCmdPacket>(*this);
    packet->amount = amount;
    return packet;
}

NetPacket* IncrementBaseManaConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<IncBaseManaConfigCmdPacket>(*this);
    packet->amount = amount;
    return packet;
}

NetPacket* SkillTargetResultConfigCmd::GetNetPacket()
{
    // The seed, origin and hit iteration go with the targets, so the receiver works from the
    // sender's values and need not draw its own.
    auto* packet = MakeConfigCmdPacket<SkillTargetResultConfigCmdPacket>(*this);
    packet->skillNumber = skillNumber;
    packet->targets.AddIdList(targets);
    packet->origin = origin;
    packet->seed = seed;
    packet->weaponId = weaponId;
    packet->useWeapon = useWeapon;
    packet->hitIteration = hitIteration;
    return packet;
}

NetPacket* CreateProjectileConfigCmd::GetNetPacket()
{
    // The projectile's id is part of the message, which lets the receiver give its projectile the
    // same id, so that later messages can name it.
    auto* packet = MakeConfigCmdPacket<CreateProjectileConfigCmdPacket>(*this);
    packet->skillNumber = skillNumber;
    packet->projectileId = projectileId;
    packet->weaponId = weaponId;
    packet->origin = origin;
    packet->target = targetId;
    packet->point = point;
    packet->seed = seed;
    packet->hitIteration = hitIteration;
    return packet;
}

NetPacket* SpawnObjectConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<SpawnObjectConfigCmdPacket>(*this);
    packet->skillNumber = skillNumber;
    packet->origin = origin;
    packet->targetId = targetId;
    packet->spawnCoords = spawnCoords;
    packet->spawnIds = spawnIds;
    // The command's value travels in the packet's seed field; the two names stand for the same
    // number.
    packet->seed = value;
    return packet;
}

NetPacket* SkillStateUpdateConfigCmd::GetNetPacket()
{
    // This packet and the active-state one carry the same two values, so only the packet class
    // tells them apart. Swapping the classes would still compile and would update the wrong state.
    auto* packet = MakeConfigCmdPacket<SkillStateUpdateConfigCmdPacket>(*this);
    packet->skillNumber = skillNumber;
    packet->state = state;
    return packet;
}

NetPacket* SkillActiveStateUpdateConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<SkillActiveStateUpdateConfigCmdPacket>(*this);
    packet->skillNumber = skillNumber;
    packet->state = state;
    return packet;
}

NetPacket* CreateRemoveSkillBuffConfigCmd::GetNetPacket()
{
    // Each modifier is a name with its own level, and both pairs are copied even when unused, so a
    // change to one half must keep it matched with the other.
    auto* packet = MakeConfigCmdPacket<CreateRemoveSkillBuffConfigCmdPacket>(*this);
    packet->skillId = skillId;
    packet->skillName = skillName;
    packet->level = level;
    packet->modifierName1 = modifierName1;
    packet->modifierLevel1 = modifierLevel1;
    packet->modifierName2 = modifierName2;
    packet->modifierLevel2 = modifierLevel2;
    packet->timeToLive = timeToLive;
    packet->casterId = casterId;
    return packet;
}

NetPacket* ActivateSkillConfigCmd::GetNetPacket()
{
    // Two separate points travel: the target point, under the shorter name, and the callback
    // point. They have the same form, so swapping them would go unnoticed by the compiler.
    auto* packet = MakeConfigCmdPacket<ActivateSkillConfigCmdPacket>(*this);
    packet->skillIndex = skillNumber;
    packet->target = targetId;
    packet->point = targetPoint;
    packet->callbackPoint = callbackPoint;
    return packet;
}

NetPacket* PlaySoundConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<PlaySoundConfigCmdPacket>(*this);
    packet->soundIndex = soundIndex;
    return packet;
}

NetPacket* RequestAllyAttackConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<RequestAllyAttackConfigCmdPacket>(*this);
    packet->requester = requesterId;
    packet->targetId = targetId;
    return packet;
}

NetPacket* RequestAllyMoveConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<RequestAllyMoveConfigCmdPacket>(*this);
    packet->requester = requesterId;
    packet->point = point;
    return packet;
}

NetPacket* ShowCharacterConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<ShowCharacterConfigCmdPacket>(*this);
    packet->visible = visible;
    return packet;
}

NetPacket* StartStopDamageEffectConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<StartStopDamageEffectConfigCmdPacket>(*this);
    packet->start = start;
    packet->effectType = static_cast<int32_t>(type);
    return packet;
}

NetPacket* QuestMoveCompletedConfigCmd::GetNetPacket()
{
    // The tag is the only value besides the parent; whether a move or an animation ended is told
    // by the packet class alone.
    auto* packet = MakeConfigCmdPacket<QuestMoveCompletedConfigCmdPacket>(*this);
    packet->tag = tag;
    return packet;
}

NetPacket* QuestAnimationCompletedConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<QuestAnimationCompletedConfigCmdPacket>(*this);
    packet->tag = tag;
    return packet;
}

NetPacket* DisableRirodaSkillEffectsConfigCmd::GetNetPacket()
{
    // There is no value to copy: the packet's type and its parent are the whole message.
    return MakeConfigCmdPacket<DisableRirodaSkillEffectsConfigCmdPacket>(*this);
}

NetPacket* SetCausesAngerConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<SetCausesAngerConfigCmdPacket>(*this);
    packet->causesAnger = causesAnger;
    return packet;
}

NetPacket* SetInvincibleConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<SetInvincibleConfigCmdPacket>(*this);
    packet->invincible = invincible;
    return packet;
}

NetPacket* SetTeamConfigCmd::GetNetPacket()
{
    auto* packet = MakeConfigCmdPacket<SetTeamConfigCmdPacket>(*this);
    packet->team = team;
    return packet;
}

// ---- A fixed item's commands ----

NetPacket* FixedItemStateChangeConfigCmd::GetNetPacket()
{
    // The fixed item commands are packed without the helper above, so each must set the parent
    // itself.
    auto* packet = new FixedItemStateChangeConfigCmdPacket();
    packet->parent = GetParentId();
    packet->state = static_cast<uint32_t>(state);
    packet->target = targetId;
    packet->doSound = doSound;
    return packet;
}

NetPacket* FixedItemTargetConfigCmd::GetNetPacket()
{
    auto* packet = new FixedItemTargetConfigCmdPacket();
    packet->parent = GetParentId();
    // The primary target has a field of its own and is not added to the list here; the list holds
    // just what the command's targets hold.
    packet->primary = primaryId;
    packet->targets.AddIdList(targets);
    return packet;
}

NetPacket* FixedItemSkillTargetConfigCmd::GetNetPacket()
{
    auto* packet = new FixedItemSkillTargetConfigCmdPacket();
    packet->parent = GetParentId();
    packet->primary = primaryId;
    packet->targets.AddIdList(targets);
    return packet;
}

// ---- A strategic point's targets ----

NetPacket* StrategicMovementTargetConfigCmd::GetNetPacket()
{
    // An empty target list still gives a packet, so the receiver also learns that there are no
    // targets.
    auto* packet = new StrategicMovementTargetConfigCmdPacket();
    packet->parent = GetParentId();
    packet->targets.AddIdList(targets);
    return packet;
}

} // namespace GAME
