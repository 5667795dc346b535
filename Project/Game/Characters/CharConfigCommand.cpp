/*
 * Carries out changes to a character that were packed into commands beforehand. A command holds
 * object ids and plain values, and its Execute looks the objects up at that moment and passes the
 * values to the character; if the character is gone, nothing happens. Forging, enchanter recovery
 * and pickup do more of the work themselves, and the first two make the new item before they give
 * up the old ones. The attribute commands share UseModifierPoint, which settles the modifier point
 * before the attribute changes.
 */
#include "Game/Characters/CharConfigCommand.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Creatures/Riroda.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// An id that finds no object is passed over, so callers need not check first whether the item
// still exists.
void DestroyItem(uint32_t id)
{
    if (Object* item = ObjectManager::Get()->GetObject(id); item != nullptr)
        ObjectManager::Get()->DestroyObjectEx(item, __FILE__, __LINE__);
}

} // namespace

// Looked up on each call, because the character may have gone since the command was made. The
// result is null then and has to be tested before use.
Character* CharConfigCommand::GetParent() const
{
    return ObjectManager::Get()->GetObject<Character>(GetParentId());
}

// ---- Items ----

UseItemConfigCmd::UseItemConfigCmd(uint32_t parentId, uint32_t itemId, bool destroy)
    : CharConfigCommand(parentId), itemId(itemId), destroy(destroy)
{
}

// Only the character is resolved here. The item goes on as an id, which may no longer name
// anything by now.
void UseItemConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->UseInventoryItem(itemId, destroy);
}

UseRelicConfigCmd::UseRelicConfigCmd(uint32_t parentId, uint32_t relicId, uint32_t itemId)
    : CharConfigCommand(parentId), relicId(relicId), itemId(itemId)
{
}

// Both ids have the same type, so a swapped pair would compile: the relic comes first, here as in
// the constructor.
void UseRelicConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->UseRelic(relicId, itemId);
}

AttachItemConfigCmd::AttachItemConfigCmd(uint32_t parentId, uint32_t itemId, EquipLocations location)
    : CharConfigCommand(parentId), itemId(itemId), location(location)
{
}

void AttachItemConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->AttachItemAction(itemId, location);
}

DetachItemConfigCmd::DetachItemConfigCmd(uint32_t parentId, uint32_t itemId)
    : CharConfigCommand(parentId), itemId(itemId)
{
}

// Needs no location, unlike attaching: the id alone tells the character which item to detach.
void DetachItemConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->DetachItemAction(itemId);
}

ReleasePetConfigCmd::ReleasePetConfigCmd(uint32_t parentId, uint32_t petId)
    : CharConfigCommand(parentId), petId(petId)
{
}

// Works on the pet and never looks up the parent. The pet is ended through its combat controller
// rather than destroyed here, so a pet without such a controller is left alone.
void ReleasePetConfigCmd::Execute()
{
    Character* pet = ObjectManager::Get()->GetObject<Character>(petId);
    if (pet == nullptr)
        return;
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerCombat>(pet->GetControllerId()))
        controller->KillMe();
}

RemoveInventoryItemConfigCmd::RemoveInventoryItemConfigCmd(uint32_t parentId, uint32_t itemId)
    : CharConfigCommand(parentId), itemId(itemId)
{
}

// Without the character the item is not destroyed either, so the two steps happen together or not
// at all.
void RemoveInventoryItemConfigCmd::Execute()
{
    Character* character = GetParent();
    if (character == nullptr)
        return;
    // Taken from the character before it is destroyed, so that the character is not left holding
    // the id of a destroyed item.
    character->TakeItemFromCharacter(itemId);
    DestroyItem(itemId);
}

AddInventoryItemConfigCmd::AddInventoryItemConfigCmd(uint32_t parentId, uint32_t itemId)
    : CharConfigCommand(parentId), itemId(itemId)
{
}

// Goes straight to the inventory and does not touch the world; an item lying in the world goes
// through CharPickUpConfigCmd, which removes it from there first.
void AddInventoryItemConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->GetInventory().AddItemToInventory(itemId, true);
}

CreateArtifactConfigCmd::CreateArtifactConfigCmd(uint32_t parentId, const CreateArtifactConfigInfo& info)
    : CharConfigCommand(parentId), info(info)
{
}

// Runs in two halves: first everything that can fail, which is the character, the artifact and the
// gold, then the steps that use things up. A new check belongs in the first half, before the loop
// over the ingredients.
void CreateArtifactConfigCmd::Execute()
{
    Character* character = GetParent();
    if (character == nullptr)
        return;
    ItemReplicaInfo replica;
    // The id, the bonus and the seed come with the command and are not chosen here; fields that
    // are not set keep the defaults of ItemReplicaInfo.
    replica.objectId = info.artifactId;
    replica.baseName = info.artifactName;
    replica.relicBonus = info.bonusName;
    replica.seed = info.seed;
    // The artifact first and the gold checked: a forge that cannot finish
    // leaves formula, reagents and gold as they were.
    Item* artifact = Item::CreateItem(replica);
    if (artifact == nullptr)
        return;
    // A cost equal to the purse is accepted: 500 gold pays for 500 but not for 501.
    if (info.cost > character->GetCurrentMoney()) {
        // Nobody owns the new artifact yet, so it has to be destroyed here or it would stay behind
        // as a stray object.
        ObjectManager::Get()->DestroyObjectEx(artifact, __FILE__, __LINE__);
        return;
    }
    // The formula and the three reagents are used up the same way, each taken from the character
    // before it is destroyed.
    for (uint32_t id : {info.formulaId, info.reagentIds[0], info.reagentIds[1], info.reagentIds[2]}) {
        character->TakeItemFromCharacter(id);
        DestroyItem(id);
    }
    // The check above ensures that the purse covers the cost. The artifact is handed over last,
    // when the ingredients are already gone.
    character->SubtractMoney(info.cost);
    character->GiveArtifactToCharacter(artifact);
}

EnchanterRecoveryConfigCmd::EnchanterRecoveryConfigCmd(uint32_t parentId, uint32_t itemId, uint32_t recoveredItemId,
                                                       bool recoverRelic)
    : CharConfigCommand(parentId), itemId(itemId), recoveredItemId(recoveredItemId), recoverRelic(recoverRelic)
{
}

// Keeps one half of an item that holds a relic: the relic or the item itself, depending on
// recoverRelic. The original is destroyed in both cases and a new item is made from an altered
// copy of its description.
void EnchanterRecoveryConfigCmd::Execute()
{
    Character* character = GetParent();
    Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (character == nullptr || item == nullptr)
        return;
    ItemReplicaInfo replica;
    // Starts from the full description of the original, so whatever is not changed below carries
    // over to the recovered item.
    item->GetItemReplicaInfo(replica);
    // The factor is 0 without a game engine or without the key in its database, and the fee is
    // then 0 too.
    const float factor = gGameEngine != nullptr ? gGameEngine->GetDatabase().GetFloat("enchanterRecoveryFactor", 0.0f)
                                                : 0.0f;
    // The cast drops the fraction: a cost of 1250 with a factor of 0.25 gives 312.5 and a fee of
    // 312.
    const unsigned fee = static_cast<unsigned>(static_cast<float>(item->GetItemCost(false)) * factor);
    // A fee beyond the purse recovers nothing.
    if (fee > character->GetCurrentMoney())
        return;
    // The original still exists when the new item is made, so the new one needs an id of its own.
    replica.objectId = recoveredItemId;
    if (recoverRelic) {
        // The relic's record becomes the base record. This has to come before relicName is cleared
        // below, or the name would be lost. The relic bonus and var1 are kept in this branch.
        replica.baseName = replica.relicName;
        replica.prefixName.clear();
        replica.suffixName.clear();
        replica.relicName.clear();
    } else {
        // The item keeps its base, prefix and suffix and loses what belonged to the relic.
        replica.relicName.clear();
        replica.relicBonus.clear();
        replica.var1 = 0;
    }
    // Made before anything is taken, so a failure here leaves the character with the original item
    // and all the gold.
    Item* recovered = Item::CreateItem(replica);
    if (recovered == nullptr)
        return;
    // From here on nothing returns early: the original leaves the character, is destroyed and is
    // paid for before the recovered item is handed over.
    character->TakeItemFromCharacter(itemId);
    ObjectManager::Get()->DestroyObjectEx(item, __FILE__, __LINE__);
    character->SubtractMoney(fee);
    character->GiveRecoveredItemToCharacter(recovered);
}

CharPickUpConfigCmd::CharPickUpConfigCmd(uint32_t parentId, uint32_t itemId)
    : CharConfigCommand(parentId), itemId(itemId)
{
}

// Gives the item to a player and then opens it for pickup again, whatever the outcome. The last
// step needs only the item, so it also runs when the player is gone.
void CharPickUpConfigCmd::Execute()
{
    Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (item == nullptr)
        return;
    // Looked up as a Player and not through GetParent, so another kind of character receives
    // nothing.
    if (auto* player = ObjectManager::Get()->GetObject<Player>(GetParentId()); player != nullptr) {
        // Refused only if both hold: the player already has an item of that object name, and the
        // item does not allow more than one.
        const bool refused = player->HasItem(std::string(item->GetObjectName())) && item->CannotPickUpMultiple();
        if (!refused) {
            if (item->IsInWorld()) {
                // The world of the item's own region is preferred; the engine's world stands in
                // when the item has no region or the region no world.
                World* world = item->GetRegion() != nullptr ? item->GetRegion()->GetWorld() : nullptr;
                if (world == nullptr && gEngine != nullptr)
                    world = gEngine->GetWorld();
                // Removed from the world before it is given, so the item does not lie on the
                // ground and belong to the player at once.
                if (world != nullptr)
                    world->RemoveEntity(item);
            }
            // Outside the world check, so an item that was not in the world is given as well.
            player->GiveItemToCharacter(item);
        }
    }
    // Refused or not, the item may be picked up again.
    item->SetPickupOk(true);
}

// ---- Attributes and states ----

namespace {

// Whether the change may go ahead, its point taken or given back.
bool UseModifierPoint(Character& character, ModifierPointUse points)
{
    switch (points) {
    case ModifierPointUse::Spend:
        // With no points left the caller skips its change and nothing is taken.
        if (character.GetModifierPoints() == 0)
            return false;
        character.DecModifierPoints();
        return true;
    case ModifierPointUse::Refund:
        // A refund has no condition, and the point is returned before the attribute goes down.
        character.IncModifierPoints();
        return true;
    // Other uses neither take nor return a point and let the change go ahead.
    default:
        return true;
    }
}

} // namespace

// The order of the test matters: a point is touched only once the character is known to exist. The
// operation is a pointer to a Character method without arguments, set by the derived constructors
// below, which have no Execute of their own.
void NoValueConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr && UseModifierPoint(*character, points))
        (character->*operation)();
}

// Spending pairs with the refund of the decrement command: with 5 points, an increment leaves 4
// and a decrement brings back 5.
IncrementBaseStrengthConfigCmd::IncrementBaseStrengthConfigCmd(uint32_t parentId)
    : NoValueConfigCmd(parentId, &Character::IncrementBaseStrength, 102, ModifierPointUse::Spend)
{
}
DecrementBaseStrengthConfigCmd::DecrementBaseStrengthConfigCmd(uint32_t parentId)
    : NoValueConfigCmd(parentId, &Character::DecrementBaseStrength, 103, ModifierPointUse::Refund)
{
}
IncrementBaseDexterityConfigCmd::IncrementBaseDexterityConfigCmd(uint32_t parentId)
    : NoValueConfigCmd(parentId, &Character::IncrementBaseDexterity, 104, ModifierPointUse::Spend)
{
}
DecrementBaseDexterityConfigCmd::DecrementBaseDexterityConfigCmd(uint32_t parentId)
    : NoValueConfigCmd(parentId, &Character::DecrementBaseDexterity, 105, ModifierPointUse::Refund)
{
}
IncrementBaseIntelligenceConfigCmd::IncrementBaseIntelligenceConfigCmd(uint32_t parentId)
    : NoValueConfigCmd(parentId, &Character::IncrementBaseIntelligence, 106, ModifierPointUse::Spend)
{
}
DecrementBaseIntelligenceConfigCmd::DecrementBaseIntelligenceConfigCmd(uint32_t parentId)
    : NoValueConfigCmd(parentId, &Character::DecrementBaseIntelligence, 107, ModifierPointUse::Refund)
{
}
// The cast selects the overload of DecrementBaseLife without arguments. The refund matches the
// point that IncrementBaseLifeConfigCmd spends when its amount is 0.
DecrementBaseLifeConfigCmd::DecrementBaseLifeConfigCmd(uint32_t parentId)
    : NoValueConfigCmd(parentId, static_cast<void (Character::*)()>(&Character::DecrementBaseLife), 109, ModifierPointUse::Refund)
{
}
// As with life, the cast selects the overload without arguments, and the refund matches a mana
// increment with an amount of 0.
DecrementBaseManaConfigCmd::DecrementBaseManaConfigCmd(uint32_t parentId)
    : NoValueConfigCmd(parentId, static_cast<void (Character::*)()>(&Character::DecrementBaseMana), 111, ModifierPointUse::Refund)
{
}
// Passes no point use, and neither do the three release commands below, so the default of
// NoValueConfigCmd applies to them.
ReleaseTrapConfigCmd::ReleaseTrapConfigCmd(uint32_t parentId) : NoValueConfigCmd(parentId, &Character::ReleaseTrap, 112)
{
}
ReleaseStunConfigCmd::ReleaseStunConfigCmd(uint32_t parentId) : NoValueConfigCmd(parentId, &Character::ReleaseStun, 113)
{
}
ReleaseSleepConfigCmd::ReleaseSleepConfigCmd(uint32_t parentId)
    : NoValueConfigCmd(parentId, &Character::ReleaseSleep, 114)
{
}
ReleaseImmobilizeConfigCmd::ReleaseImmobilizeConfigCmd(uint32_t parentId)
    : NoValueConfigCmd(parentId, &Character::ReleaseImmobilize, 115)
{
}

// An amount of 0 stands for one ordinary step paid with a modifier point, and any other amount is
// applied without touching the points. With 3 points, an amount of 0 leaves 2, while an amount of
// 50 leaves all 3.
void IncrementBaseLifeConfigCmd::Execute()
{
    Character* character = GetParent();
    if (character == nullptr)
        return;
    if (amount == 0) {
        if (UseModifierPoint(*character, ModifierPointUse::Spend))
            character->IncrementBaseLife();
    } else
        character->IncrementBaseLife(amount);
}

void IncrementBaseManaConfigCmd::Execute()
{
    Character* character = GetParent();
    if (character == nullptr)
        return;
    // The same rule as for life: 0 means one step for one point, and with no points left nothing
    // changes.
    if (amount == 0) {
        if (UseModifierPoint(*character, ModifierPointUse::Spend))
            character->IncrementBaseMana();
    } else
        character->IncrementBaseMana(amount);
}

// ---- Skills ----

SkillTargetResultConfigCmd::SkillTargetResultConfigCmd(uint32_t parentId, uint32_t skillNumber,
                                                       const std::vector<uint32_t>& targets, const WorldCoords& origin,
                                                       uint16_t seed, uint32_t weaponId, bool useWeapon,
                                                       int hitIteration)
    : CharConfigCommand(parentId), skillNumber(skillNumber), targets(targets), origin(origin), seed(seed),
      weaponId(weaponId), useWeapon(useWeapon), hitIteration(hitIteration)
{
}

// Decides nothing itself: the targets, the origin, the seed and the hit iteration were all given
// when the command was made, so the targets are not searched for again here.
void SkillTargetResultConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->SkillTargetResult(skillNumber, targets, origin, seed, weaponId, useWeapon, hitIteration);
}

CreateProjectileConfigCmd::CreateProjectileConfigCmd(uint32_t parentId, uint32_t skillNumber, uint32_t weaponId,
                                                     const WorldCoords& origin, uint32_t targetId,
                                                     const WorldVec3& point, uint32_t projectileId, uint16_t seed,
                                                     int hitIteration)
    : CharConfigCommand(parentId), skillNumber(skillNumber), weaponId(weaponId), origin(origin), targetId(targetId),
      point(point), projectileId(projectileId), seed(seed), hitIteration(hitIteration)
{
}

// The projectile's id comes with the command rather than being chosen here. The skill, weapon,
// target and projectile numbers share one type, so the compiler would not notice a changed order.
void CreateProjectileConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->CreateProjectile(skillNumber, weaponId, origin, targetId, point, projectileId, seed, hitIteration);
}

SpawnObjectConfigCmd::SpawnObjectConfigCmd(uint32_t parentId, uint32_t skillNumber, const WorldCoords& origin,
                                           uint32_t targetId, const std::vector<WorldCoords>& spawnCoords,
                                           const std::vector<uint32_t>& spawnIds, uint16_t value)
    : CharConfigCommand(parentId), skillNumber(skillNumber), origin(origin), targetId(targetId),
      spawnCoords(spawnCoords), spawnIds(spawnIds), value(value)
{
}

// The places and the ids go on as two separate lists; their lengths are not compared here.
void SpawnObjectConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->SkillSpawnObject(skillNumber, origin, targetId, spawnCoords, spawnIds, value);
}

SkillStateUpdateConfigCmd::SkillStateUpdateConfigCmd(uint32_t parentId, uint32_t skillNumber, const SkillState& state)
    : CharConfigCommand(parentId), skillNumber(skillNumber), state(state)
{
}

void SkillStateUpdateConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->SkillStateUpdateCommand(skillNumber, state);
}

SkillActiveStateUpdateConfigCmd::SkillActiveStateUpdateConfigCmd(uint32_t parentId, uint32_t skillNumber,
                                                                 const SkillActiveState& state)
    : CharConfigCommand(parentId), skillNumber(skillNumber), state(state)
{
}

// Close to SkillStateUpdateConfigCmd but with a state type and a Character method of its own, so
// the two are not interchangeable.
void SkillActiveStateUpdateConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->SkillActiveStateUpdateCommand(skillNumber, state);
}

CreateRemoveSkillBuffConfigCmd::CreateRemoveSkillBuffConfigCmd(uint32_t parentId, uint32_t skillId,
                                                               const std::string& skillName, uint32_t level,
                                                               const std::string& modifierName1,
                                                               uint32_t modifierLevel1,
                                                               const std::string& modifierName2,
                                                               uint32_t modifierLevel2, int timeToLive,
                                                               uint32_t casterId)
    : CharConfigCommand(parentId), skillId(skillId), skillName(skillName), level(level),
      modifierName1(modifierName1), modifierLevel1(modifierLevel1), modifierName2(modifierName2),
      modifierLevel2(modifierLevel2), timeToLive(timeToLive), casterId(casterId)
{
}

// Each modifier name is followed by its own level, and the pairs must stay in this order, since
// swapped modifiers would still compile.
void CreateRemoveSkillBuffConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->CreateRemoveSkillBuff(skillId, skillName, level, modifierName1, modifierLevel1, modifierName2,
                                         modifierLevel2, timeToLive, casterId);
}

ActivateSkillConfigCmd::ActivateSkillConfigCmd(uint32_t parentId, uint32_t skillNumber, uint32_t targetId,
                                               const WorldVec3& targetPoint, const std::string& callbackPoint)
    : CharConfigCommand(parentId), skillNumber(skillNumber), targetId(targetId), targetPoint(targetPoint),
      callbackPoint(callbackPoint)
{
}

// The callback point is held as text and becomes a Name only here. It is the last argument of the
// constructor but the second of ActivateSkill.
void ActivateSkillConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->ActivateSkill(skillNumber, Name::Create(callbackPoint.c_str()), targetId, targetPoint);
}

// ---- Sounds, orders, visibility, quests, team ----

PlaySoundConfigCmd::PlaySoundConfigCmd(uint32_t parentId, uint32_t soundIndex)
    : CharConfigCommand(parentId), soundIndex(soundIndex)
{
}

// Only the index travels; the character decides which sound it stands for.
void PlaySoundConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->OnPlayNetSound(soundIndex);
}

RequestAllyAttackConfigCmd::RequestAllyAttackConfigCmd(uint32_t parentId, uint32_t requesterId, uint32_t targetId)
    : CharConfigCommand(parentId), requesterId(requesterId), targetId(targetId)
{
}

// The parent is the one that receives the order, and the requester is passed on only as an id, so
// it need not exist any more.
void RequestAllyAttackConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->RequestAttack(requesterId, targetId);
}

RequestAllyMoveConfigCmd::RequestAllyMoveConfigCmd(uint32_t parentId, uint32_t requesterId, const WorldVec3& point)
    : CharConfigCommand(parentId), requesterId(requesterId), point(point)
{
}

// Takes a position where the attack order takes a target id, so there is no target that could be
// gone by now.
void RequestAllyMoveConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->RequestMove(requesterId, point);
}

ShowCharacterConfigCmd::ShowCharacterConfigCmd(uint32_t parentId, bool visible)
    : CharConfigCommand(parentId), visible(visible)
{
}

// Carries the wanted state and not a toggle, so a repeated command asks for the same thing again.
void ShowCharacterConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->SetVisibility(visible);
}

StartStopDamageEffectConfigCmd::StartStopDamageEffectConfigCmd(uint32_t parentId, bool start, CombatAttributeType type)
    : CharConfigCommand(parentId), start(start), type(type)
{
}

// One flag chooses between the two calls and both get the type, so a stop has to name the type
// that was started.
void StartStopDamageEffectConfigCmd::Execute()
{
    Character* character = GetParent();
    if (character == nullptr)
        return;
    if (start)
        character->StartDamageEffect(type);
    else
        character->StopDamageEffect(type);
}

// The tag comes first and the parent id second, the reverse of the commands above; the animation
// command below does the same.
QuestMoveCompletedConfigCmd::QuestMoveCompletedConfigCmd(const std::string& tag, uint32_t parentId)
    : CharConfigCommand(parentId), tag(tag)
{
}

void QuestMoveCompletedConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->SendQuestMoveCompletedEvent(tag);
}

QuestAnimationCompletedConfigCmd::QuestAnimationCompletedConfigCmd(const std::string& tag, uint32_t parentId)
    : CharConfigCommand(parentId), tag(tag)
{
}

// Differs from the move command only in the event that the character sends.
void QuestAnimationCompletedConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->SendQuestAnimationCompletedEvent(tag);
}

void DisableRirodaSkillEffectsConfigCmd::Execute()
{
    // Looked up as a Riroda directly, because GetParent would give only a Character. A parent of
    // another kind is passed over.
    if (auto* riroda = ObjectManager::Get()->GetObject<Riroda>(GetParentId()); riroda != nullptr)
        riroda->DisableSkillEffects();
}

SetCausesAngerConfigCmd::SetCausesAngerConfigCmd(uint32_t parentId, bool causesAnger)
    : CharConfigCommand(parentId), causesAnger(causesAnger)
{
}

void SetCausesAngerConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->SetCausesAnger(causesAnger);
}

SetInvincibleConfigCmd::SetInvincibleConfigCmd(uint32_t parentId, bool invincible)
    : CharConfigCommand(parentId), invincible(invincible)
{
}

void SetInvincibleConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->SetInvincible(invincible);
}

SetTeamConfigCmd::SetTeamConfigCmd(uint32_t parentId, const Team& team) : CharConfigCommand(parentId), team(team) {}

// The whole Team value is held and passed on, so the character is the only object that has to be
// looked up.
void SetTeamConfigCmd::Execute()
{
    if (Character* character = GetParent(); character != nullptr)
        character->SetTeam(team);
}

} // namespace GAME
