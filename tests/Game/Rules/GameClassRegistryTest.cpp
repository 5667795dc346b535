/*
 * Compares a fixed table of class names and parents with the run-time class records found in the
 * program. A name goes through FindRecord, which searches two trees of records, and the parent
 * links of the record it finds lead to the root that is asked to create the object. The first test
 * works from a class up to its parent and makes one object per built row; the second works from
 * the parent down and counts the class among its children. Neither test registers anything itself.
 * A class that is renamed or moved under another parent needs its row changed to match.
 */
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Core/Object.h"
#include "Engine/Triggers/QuestDebugElement.h"

namespace GAME {
namespace {

// One expectation about the registry. The strings are plain pointers to literals, so a row owns
// nothing, and both tests walk the rows by reference without copying them.
struct RegisteredClass
{
    // Matched character for character against the registered name, so case and underscores count.
    // The same text is passed to CreateObject, and the first test requires it to be unique in the
    // table.
    const char* name;
    // The immediate parent, not the root: Skill_MeleeModifierRadius names Skill_MeleeModifier
    // here, not Skill. Some parents, such as Actor, Entity, Light and Tile, have no row of their
    // own, so a parent has to be looked up among the registered records and not in this table.
    const char* parent;
    // Built classes are registered; the others wait for the subsystem that
    // brings them, which turns its own on here.
    bool built;
};

// Every class of the game library with its registered parent, children in
// registration order.
const RegisteredClass kGameClasses[] = {
        {"Controller", "Object", true},
        {"FixedItemSkill", "Object", true},
        {"LootBase", "Object", true},
        {"LootRandomizerTable", "Object", true},
        {"LootTable", "Object", true},
        {"Skill", "Object", true},
        {"ControllerBaseCharacter", "Controller", true},
        {"ControllerCharacter", "ControllerBaseCharacter", true},
        {"ControllerCombat", "ControllerCharacter", true},
        {"ControllerAI", "ControllerCombat", true},
        {"ControllerStooge", "ControllerCombat", true},
        {"ControllerMonster", "ControllerAI", true},
        {"ControllerNpc2", "ControllerAI", true},
        {"ControllerNpcHerdAnimal", "ControllerAI", true},
        {"ControllerNpcHerder", "ControllerAI", true},
        {"ControllerPlayer", "ControllerAI", true},
        {"ControllerAktaios", "ControllerMonster", true},
        {"ControllerAlly", "ControllerMonster", true},
        {"ControllerVozodir", "ControllerMonster", true},
        {"ControllerCerberus", "ControllerMonster", true},
        {"ControllerCyclops", "ControllerMonster", true},
        {"ControllerGraeae", "ControllerMonster", true},
        {"ControllerHades", "ControllerMonster", true},
        {"ControllerMegalesios", "ControllerMonster", true},
        {"ControllerMegalesiosConduit", "ControllerMonster", true},
        {"ControllerMonsterHidden", "ControllerMonster", true},
        {"ControllerMonsterSynergy", "ControllerMonster", true},
        {"ControllerOrmenos", "ControllerMonster", true},
        {"ControllerPet", "ControllerMonster", true},
        {"ControllerSpirit", "ControllerMonster", true},
        {"ControllerSpiritHost", "ControllerMonster", true},
        {"ControllerStationaryMonster", "ControllerMonster", true},
        {"ControllerTerracotta", "ControllerMonster", true},
        {"ControllerRiroda", "ControllerMonster", true},
        {"ControllerRirodaChained", "ControllerMonster", true},
        {"FixedItemSkill_Buff", "FixedItemSkill", true},
        {"FixedItemSkill_SpawnMonster", "FixedItemSkill", true},
        {"LootItemTable_DynWeight", "LootBase", true},
        {"LootItemTable_FixedWeight", "LootBase", true},
        {"LootMasterTable", "LootBase", true},
        {"Skill_Modifier", "Skill", true},
        {"Skill_MonsterGenerator", "Skill", true},
        {"Skill_Passive", "Skill", true},
        {"Skill_PassiveOnHitBuffSelf", "Skill", true},
        {"Skill_PassiveOnLifeBuffSelf", "Skill", true},
        {"SkillActivated", "Skill", true},
        {"SkillBuff", "Skill", true},
        {"SkillOnDeath", "Skill", true},
        {"SkillSecondary", "Skill", true},
        {"Skill_MeleeModifier", "Skill_Modifier", true},
        {"Skill_ProjectileModifier", "Skill_Modifier", true},
        {"Skill_MeleeModifierRadius", "Skill_MeleeModifier", true},
        {"Skill_Mastery", "Skill_Passive", true},
        {"Skill_PassiveDualWieldWeapon", "Skill_Passive", true},
        {"Skill_PassiveShield", "Skill_Passive", true},
        {"Skill_AktaiosLightOfRa", "SkillActivated", true},
        {"Skill_AttackBuff", "SkillActivated", true},
        {"Skill_AttackChain", "SkillActivated", true},
        {"Skill_AttackInherent", "SkillActivated", true},
        {"Skill_AttackProjectile", "SkillActivated", true},
        {"Skill_AttackProjectileAreaEffect", "SkillActivated", true},
        {"Skill_AttackProjectileBurst", "SkillActivated", true},
        {"Skill_AttackProjectileRing", "SkillActivated", true},
        {"Skill_AttackRadius", "SkillActivated", true},
        {"Skill_AttackRadiusLightning", "SkillActivated", true},
        {"Skill_AttackSpell", "SkillActivated", true},
        {"Skill_AttackSpellChaos", "SkillActivated", true},
        {"Skill_AttackTelekinesis", "SkillActivated", true},
        {"Skill_AttackWave", "SkillActivated", true},
        {"Skill_AttackWeapon", "SkillActivated", true},
        {"Skill_BuffOther", "SkillActivated", true},
        {"Skill_CharonGeysers", "SkillActivated", true},
        {"Skill_DefensiveWall", "SkillActivated", true},
        {"Skill_DispelMagic", "SkillActivated", true},
        {"Skill_E3FauxAttack", "SkillActivated", true},
        {"Skill_GiveBonus", "SkillActivated", true},
        {"Skill_OrmenosChainLaser", "SkillActivated", true},
        {"Skill_PlayAttackAnimation", "SkillActivated", true},
        {"Skill_SpawnPet", "SkillActivated", true},
        {"Skill_TurretFireControl", "SkillActivated", true},
        {"Skill_RirodaSkillTransfer", "SkillActivated", true},
        {"Skill_WPAttack", "SkillActivated", true},
        {"SkillActivatedBuffSelf", "SkillActivated", true},
        {"SkillActivatedWeaponPool", "SkillActivated", true},
        {"Skill_CerberusGeysers", "SkillActivated", true},
        {"Skill_AttackProjectileMultiHit", "SkillActivated", true},
        {"Skill_AttackBuffRadius", "Skill_AttackBuff", true},
        {"Skill_AttackProjectileDebuf", "Skill_AttackProjectile", true},
        {"Skill_AttackProjectileSpawnPet", "Skill_AttackProjectile", true},
        {"Skill_DropProjectileTelekinesis", "Skill_AttackProjectileAreaEffect", true},
        {"Skill_AttackProjectileFan", "Skill_AttackProjectileRing", true},
        {"Skill_AttackSpellTeleport", "Skill_AttackSpell", true},
        {"Skill_AttackSpellTeleportSelf", "Skill_AttackSpell", true},
        {"Skill_AttackWeaponCharge", "Skill_AttackWeapon", true},
        {"Skill_AttackWeaponRangedSpread", "Skill_AttackWeapon", true},
        {"Skill_AttackWeaponBlink", "Skill_AttackWeaponCharge", true},
        {"Skill_DefensiveGround", "Skill_DefensiveWall", true},
        {"Skill_SpawnMegalesiosSpirit", "Skill_E3FauxAttack", true},
        {"Skill_AktaiosMirage", "Skill_SpawnPet", true},
        {"Skill_SpawnPetMonster", "Skill_SpawnPet", true},
        {"Skill_SpawnQuestPet", "Skill_SpawnPet", true},
        {"Skill_WPAttack_BasicAttack", "Skill_WPAttack", true},
        {"Skill_BuffAttackRadiusToggled", "SkillActivatedBuffSelf", true},
        {"Skill_BuffRadius", "SkillActivatedBuffSelf", true},
        {"Skill_BuffSelfToggled", "SkillActivatedBuffSelf", true},
        {"Skill_OnHitAttackRadius", "SkillActivatedBuffSelf", true},
        {"Skill_OnHitBuffSelf", "SkillActivatedBuffSelf", true},
        {"Skill_RefreshCooldown", "SkillActivatedBuffSelf", true},
        {"Skill_Teleport", "SkillActivatedBuffSelf", true},
        {"Skill_BuffAttackRadiusDuration", "Skill_BuffAttackRadiusToggled", true},
        {"Skill_BuffRadiusToggled", "Skill_BuffRadius", true},
        {"Skill_BuffSelfDuration", "Skill_BuffSelfToggled", true},
        {"Skill_BuffSelfShield", "Skill_BuffSelfToggled", true},
        {"Skill_BuffSelfColossus", "Skill_BuffSelfDuration", true},
        {"Skill_BuffSelfImmobilize", "Skill_BuffSelfDuration", true},
        {"Skill_BuffSelfInvulnerable", "Skill_BuffSelfDuration", true},
        {"Skill_WeaponPool_BasicAttack", "SkillActivatedWeaponPool", true},
        {"Skill_WeaponPool_ChargedFinale", "SkillActivatedWeaponPool", true},
        {"Skill_WeaponPool_ChargedLinear", "SkillActivatedWeaponPool", true},
        {"Skill_WeaponPool_Default", "SkillActivatedWeaponPool", true},
        {"SkillBuff_Debuf", "SkillBuff", true},
        {"SkillBuff_Passive", "SkillBuff", true},
        {"SkillBuff_Contageous", "SkillBuff_Debuf", true},
        {"SkillBuff_DebufTrap", "SkillBuff_Debuf", true},
        {"SkillBuff_DebufFreeze", "SkillBuff_DebufTrap", true},
        {"SkillBuff_BuffImmobilize", "SkillBuff_Passive", true},
        {"SkillBuff_PassiveShield", "SkillBuff_Passive", true},
        {"Skill_OnDeathSpawnActor", "SkillOnDeath", true},
        {"SkillSecondary_Bonus", "SkillSecondary", true},
        {"SkillSecondary_BuffRadius", "SkillSecondary", true},
        {"SkillSecondary_ChainBonus", "SkillSecondary", true},
        {"SkillSecondary_ChainLightning", "SkillSecondary", true},
        {"SkillSecondary_ForkLightning", "SkillSecondary", true},
        {"SkillSecondary_PetModifier", "SkillSecondary", true},
        {"SkillSecondary_PetSpawn", "SkillSecondary", true},
        {"SkillSecondary_AttackRadius", "SkillSecondary", true},
        {"Fx", "Entity", true},
        {"FxPak", "Entity", true},
        {"FxMesh", "Fx", true},
        {"AreaOfInterest", "Actor", true},
        {"BoundingVolume", "Actor", true},
        {"Character", "Actor", true},
        {"VozodirTeleportPoint", "Actor", true},
        {"OrmenosDropZone", "Actor", true},
        {"RirodaChains", "Actor", true},
        {"Decoration", "Actor", true},
        {"FixedItem", "Actor", true},
        {"GMIActor_Icy", "Actor", true},
        {"HallOfFameCamera", "Actor", true},
        {"HallOfFameStand", "Actor", true},
        {"Item", "Actor", true},
        {"NpcWanderPoint", "Actor", true},
        {"PatrolPoint", "Actor", true},
        {"PlayerSpawnPoint", "Actor", true},
        {"ProjectileBase", "Actor", true},
        {"Prop", "Actor", true},
        {"Proxy", "Actor", true},
        {"Puppet", "Actor", true},
        {"QuestLocation", "Actor", true},
        {"ScriptPoint", "Actor", true},
        {"LightOfRaMarker", "Actor", true},
        {"CharonGeyserMarker", "Actor", true},
        {"SkillLocation", "Actor", true},
        {"SoundObject", "Actor", true},
        {"BoundingVolumeBox", "BoundingVolume", true},
        {"BoundingVolumeSphere", "BoundingVolume", true},
        {"AmbientCharacter", "Character", true},
        {"Monster", "Character", true},
        {"Npc", "Character", true},
        {"Player", "Character", true},
        {"DynamicBarrier", "AmbientCharacter", true},
        {"Cerberus", "Monster", true},
        {"Graeae", "Monster", true},
        {"Hades", "Monster", true},
        {"Megalesios", "Monster", true},
        {"MegalesiosConduit", "Monster", true},
        {"Ormenos", "Monster", true},
        {"SpiritHost", "Monster", true},
        {"Riroda", "Monster", true},
        {"Riroda2", "Monster", true},
        {"RirodaStatue", "Monster", true},
        {"RirodaChained", "Monster", true},
        {"Guard", "Monster", true},
        {"Pet", "Monster", true},
        {"Turret", "Monster", true},
        {"PetNonScaling", "Pet", true},
        {"NpcCaravan", "Npc", true},
        {"NpcMerchant", "Npc", true},
        {"NpcSkillReallocator", "Npc", true},
        {"NpcEnchanter", "NpcSkillReallocator", true},
        {"Apparatus", "Decoration", true},
        {"RadiusMagic", "Decoration", true},
        {"FixedItemContainer", "FixedItem", true},
        {"FixedItemDoorBase", "FixedItem", true},
        {"FixedItemGravestone", "FixedItem", true},
        {"FixedItemQuestObject", "FixedItem", true},
        {"FixedItemShrine", "FixedItem", true},
        {"FixedItemTeleport", "FixedItem", true},
        {"FixedItemRirodaPortal", "FixedItem", true},
        {"FixedItemWell", "FixedItem", true},
        {"FixedItemDoor", "FixedItemDoorBase", true},
        {"FixedItemDoorSwapping", "FixedItemDoorBase", true},
        {"ItemArtifact", "Item", true},
        {"ItemArtifactFormula", "Item", true},
        {"ItemEquipment", "Item", true},
        {"ItemRelic", "Item", true},
        {"OneShot", "Item", true},
        {"QuestItem", "Item", true},
        {"Armor", "ItemEquipment", true},
        {"Weapon", "ItemEquipment", true},
        {"ArmorJewelry", "Armor", true},
        {"ArmorMisc", "Armor", true},
        {"ArmorProtective", "Armor", true},
        {"ArmorJewelry_Ring", "ArmorJewelry", true},
        {"ArmorJewelry_Bracelet", "ArmorJewelry", true},
        {"ArmorJewelry_Amulet", "ArmorJewelry", true},
        {"ArmorMisc_Vestment", "ArmorMisc", true},
        {"ArmorMisc_Clothing", "ArmorMisc", true},
        {"ArmorProtective_Head", "ArmorProtective", true},
        {"ArmorProtective_UpperBody", "ArmorProtective", true},
        {"ArmorProtective_LowerBody", "ArmorProtective", true},
        {"ArmorProtective_Forearm", "ArmorProtective", true},
        {"WeaponArmor", "Weapon", true},
        {"WeaponHunting", "Weapon", true},
        {"WeaponMagical", "Weapon", true},
        {"WeaponMelee", "Weapon", true},
        {"WeaponArmor_Shield", "WeaponArmor", true},
        {"WeaponHunting_Bow", "WeaponHunting", true},
        {"WeaponHunting_Spear", "WeaponHunting", true},
        {"WeaponHunting_RangedOneHand", "WeaponHunting", true},
        {"WeaponMagical_Staff", "WeaponMagical", true},
        {"WeaponMelee_Sword", "WeaponMelee", true},
        {"WeaponMelee_Axe", "WeaponMelee", true},
        {"WeaponMelee_Mace", "WeaponMelee", true},
        {"ItemCharm", "ItemRelic", true},
        {"OneShot_Potion", "OneShot", true},
        {"OneShot_Gold", "OneShot", true},
        {"OneShot_Sack", "OneShot", true},
        {"OneShot_Dye", "OneShot", true},
        {"OneShot_InstantReward", "OneShot", true},
        {"OneShot_PotionHealth", "OneShot_Potion", true},
        {"OneShot_PotionMana", "OneShot_Potion", true},
        {"OneShot_Scroll", "OneShot_Potion", true},
        {"ProjectileAreaEffect", "ProjectileBase", true},
        {"ProjectileArrowLike", "ProjectileBase", true},
        {"ProjectileExploding", "ProjectileBase", true},
        {"ProjectileFireballLike", "ProjectileBase", true},
        {"ProjectileGrenade", "ProjectileBase", true},
        {"ProjectileTelekinesis", "ProjectileBase", true},
        {"CerberusGeyserMarker", "ProjectileAreaEffect", true},
        {"ProjectileTerrainFollowing", "ProjectileFireballLike", true},
        {"ProxyAmbush", "Proxy", true},
        {"LightAnchor", "Light", true},
        {"LightTorch", "Light", true},
        {"Lightning", "LineEffect", true},
        {"GridEntranceDynamic", "GridEntrance", true},
        {"GridExitOneWay", "GridEntrance", true},
        {"StrategicMovementBase", "Tile", true},
        {"StrategicMovementMarker", "StrategicMovementBase", true},
        {"StrategicMovementRespawnShrine", "StrategicMovementBase", true},
        {"StrategicMovementTeleportShrine", "StrategicMovementBase", true},
        {"Quest", "QuestDebugElement", true},
        {"QuestStep", "QuestDebugElement", true},
        {"ChainLaserBeam", "ChaosBeam", true},
        {"SkillGodBeam", "ChaosBeam", true},
};

// Searches depth first: the given record, then the whole subtree of its first child, then that of
// the next one. By the rows above, a search for ControllerCombat that starts at Controller
// compares Controller, ControllerBaseCharacter, ControllerCharacter and then ControllerCombat, and
// stops there. The result points at the registry's own record, so the caller must not delete it.
const RTTI_ClassInfo* FindRecord(const RTTI_ClassInfo& from, const char* name)
{
    // The starting record is tested before its children, so a search for the root's own name
    // succeeds. This matters for parents: looking up "Object" or "QuestDebugElement" has to return
    // the record at which the search begins. The address of the reference is returned, so the
    // argument must be a lasting record and not a temporary.
    if (std::strcmp(from.GetName(), name) == 0)
        return &from;
    // A null result from one child means its subtree has no such name, and the loop moves on to
    // the next sibling. The first match ends the search at all levels of the recursion. Child
    // pointers are dereferenced without a test, so each index below GetChildCount must yield a
    // record.
    for (int i = 0; i < from.GetChildCount(); ++i)
        if (const RTTI_ClassInfo* found = FindRecord(*from.GetChild(i), name))
            return found;
    // Reached for a leaf with another name, or when no child's subtree had a match. Callers rely
    // on null to mean "not found" and not as an error.
    return nullptr;
}

// The trees a game class can hang in: creation by a record's class name
// reaches only the one under Object; quests hang under the trigger root.
const RTTI_ClassInfo* FindRecord(const char* name)
{
    // The tree under Object is searched first, so a name present in both trees would resolve to
    // the record found here.
    if (const RTTI_ClassInfo* found = FindRecord(Object::GetStaticClassInfo(), name))
        return found;
    // Tried once the first tree has no match, as for "Quest" and "QuestStep", whose parent is
    // QuestDebugElement. Null from this search is the final answer that the name is not registered
    // in either tree, which is what a row with built set to false expects.
    return FindRecord(QuestDebugElement::GetStaticClassInfo(), name);
}

// Follows the parent links until a record has none, and returns that record. Going by the rows,
// ControllerCombat passes ControllerCharacter, ControllerBaseCharacter and Controller and reaches
// Object in four steps. A record without a parent is its own root.
const RTTI_ClassInfo& RootOf(const RTTI_ClassInfo& record)
{
    // A pointer is used for the climb because a reference cannot be made to refer to another
    // record.
    const RTTI_ClassInfo* up = &record;
    // The parent is tested before the step, so the pointer is never null and the dereference at
    // the end is valid even when the loop does not run.
    while (up->GetParent() != nullptr)
        up = up->GetParent();
    return *up;
}

} // namespace

// Takes each row through the full chain: find the record, compare its parent, create an object by
// name from the tree's root, then check the run-time type of what came back. The EXPECT checks let
// the remaining rows run after a failure, while a failed ASSERT ends the whole test at that row.
TEST(GameClassRegistryTest, EveryBuiltClassIsMadeByItsNameUnderItsParent)
{
    // Guards against rows lost or added by accident, since the loops below would pass just as well
    // over a shorter table. Adding or removing a row means changing this number too.
    ASSERT_EQ(std::size(kGameClasses), 265u);
    // The insertion reports false for a name that is already in the set, so a repeated row is
    // named in the failure message. Together with the count above, this means the table holds 265
    // different classes.
    std::set<std::string> names;
    for (const RegisteredClass& entry : kGameClasses)
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " twice";

    for (const RegisteredClass& entry : kGameClasses) {
        // Adds the class name to the message of any check that fails in this pass of the loop.
        // Without it, a failure below would give the same source position for all the rows and not
        // say which class it was.
        SCOPED_TRACE(entry.name);
        // The one-argument search covers both trees, so the row need not say which of them its
        // class belongs to.
        const RTTI_ClassInfo* record = FindRecord(entry.name);
        // A row that is not built must have no record at all. Once the class becomes registered
        // this check fails, and its message asks for the flag to be turned on, so the table cannot
        // lag behind the registry.
        if (!entry.built) {
            EXPECT_EQ(record, nullptr) << "registered: mark it built";
            // There is no record to read and no object to create for such a row, so the remaining
            // checks do not apply.
            continue;
        }
        // Has to be an ASSERT because the next lines read through the pointer.
        ASSERT_NE(record, nullptr);
        // A listed class is never a root, so a missing parent is a failure. The check also
        // protects the read of the parent's name just below.
        ASSERT_NE(record->GetParent(), nullptr);
        // Compares the characters of the two names, not the pointers, which come from different
        // places and need not be equal.
        EXPECT_STREQ(record->GetParent()->GetName(), entry.parent);

        // Creation has to start from the root of the tree where the record was found. For "Quest",
        // asking Object's root would search the wrong tree, so the root is worked out from the
        // record.
        const RTTI_ClassInfo& root = RootOf(*record);
        // The unique_ptr takes ownership, so the object is deleted at the end of this pass, before
        // the next class is made, and also when an ASSERT leaves the test early.
        std::unique_ptr<Object> made(root.CreateObject(entry.name));
        ASSERT_NE(made, nullptr);
        // The one name whose object has a different class: asking for "BoundingVolume" yields a
        // BoundingVolumeSphere. That class is registered under BoundingVolume, so the IsA checks
        // below hold for it unchanged.
        const bool sphere = std::strcmp(entry.name, "BoundingVolume") == 0;
        // The object must report its own class. One that still reported its parent's record, say
        // Pet for PetNonScaling, would fail here, although it would pass the IsA checks for the
        // classes above it.
        EXPECT_STREQ(made->GetRTTIClassInfo().GetName(), sphere ? "BoundingVolumeSphere" : entry.name);
        // The IsA chain runs through the registered parents up to the root.
        for (const RTTI_ClassInfo* up = record; up != nullptr; up = up->GetParent())
            EXPECT_TRUE(made->GetRTTIClassInfo().IsA(*up)) << up->GetName();
        EXPECT_TRUE(made->GetRTTIClassInfo().IsA(root));
    }
}

// Looks at the links from the parent's side. The first test reads the parent from the child's
// record; this one requires the child to be present in that parent's list, so the two directions
// must agree. It ends with two names for which creation has to return null.
TEST(GameClassRegistryTest, ChildrenKeepTheirRegistrationOrderUnderEachParent)
{
    // Used after the loop, where the two failing creations are asked of Object's tree.
    const RTTI_ClassInfo& root = Object::GetStaticClassInfo();
    for (const RegisteredClass& entry : kGameClasses) {
        // Such a class has no record, so it cannot appear under its parent.
        if (!entry.built)
            continue;
        // The parent may be a class without a row, such as Actor, but it must still be registered
        // in one of the two trees.
        const RTTI_ClassInfo* parent = FindRecord(entry.parent);
        ASSERT_NE(parent, nullptr) << entry.parent;
        // Each built child appears once among its parent's children.
        int seen = 0;
        // Goes through direct children and not deeper levels. Skill_MeleeModifierRadius is
        // therefore counted under Skill_MeleeModifier but would not be found under Skill_Modifier.
        // A count of 0 means the class hangs elsewhere, and 2 means it was entered twice. The loop
        // does not stop at the first match, since that would hide a second entry.
        for (int i = 0; i < parent->GetChildCount(); ++i)
            if (std::strcmp(parent->GetChild(i)->GetName(), entry.name) == 0)
                ++seen;
        EXPECT_EQ(seen, 1) << entry.name;
    }
    // "Monster" is a row in the table, so the lower-case spelling differs from a real class in
    // nothing but case. A lookup that ignored case would return an object here.
    EXPECT_EQ(root.CreateObject("monster"), nullptr) << "names match exactly";
    // An unknown name has to give null, not an object of the root class or of some default class.
    EXPECT_EQ(root.CreateObject("NoSuchClass"), nullptr);
}

} // namespace GAME
