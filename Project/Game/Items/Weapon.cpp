/*
 * Runs a wielded item's sounds, projectile, trail and enchantment effects, which are separate
 * engine objects. Load makes the sounds and a projectile from the record, AttachItem makes the
 * trail, and SetWeaponEnchantment lays a tint, effects and perhaps another trail and projectile
 * over them until ClearWeaponEnchantment takes them off. The weapon keeps object ids, with 0 for
 * none, and looks the object up at each use, so one that has already gone is skipped. Attach
 * before enchanting, because attaching puts the record's own trail back.
 */
#include "Game/Items/Weapon.h"

#include <algorithm>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/TrailEffect.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/RegionWorld.h"

namespace GAME {

GAME_REGISTER_CLASS(Weapon, ItemEquipment)

namespace {

// Returns 0 for an empty record or a failed creation, so a missing sound is silent later instead
// of an error.
uint32_t MakeSound(const std::string& record)
{
    if (record.empty() || ObjectManager::Get() == nullptr)
        return 0;
    SoundPak* sound = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(record);
    return sound != nullptr ? sound->GetObjectId() : 0;
}

// Clears the id as well, so a second call, or a Load that makes no new sound, does not act on the
// old object.
void DestroySound(uint32_t& id)
{
    if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
        if (Object* sound = objects->GetObject(id); sound != nullptr)
            objects->DestroyObjectEx(sound, "Project/Game/Weapon", __LINE__);
    id = 0;
}

void DestroyWeaponPart(uint32_t& id)
{
    if (Object* part = FindObject<Object>(id); part != nullptr)
        ObjectManager::Get()->DestroyObjectEx(part, "Project/Game/Weapon", __LINE__);
    id = 0;
}

void Play(uint32_t id, const WorldVec3& position)
{
    if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
        if (SoundPak* sound = objects->GetObject<SoundPak>(id); sound != nullptr)
            sound->Play3D(position, false, true);
}

} // namespace

// Names just the cost equation and leaves the other four keys empty. A derived constructor runs
// later and can set its own, as the shield's does.
Weapon::Weapon()
{
    SetEquationKeys("weaponCostEquation", "", "", "", "");
    SetSecondaryReductions(CharAttributeType_WeaponStrengthReqReduction,
                           CharAttributeType_WeaponDexterityReqReduction,
                           CharAttributeType_WeaponIntelligenceReqReduction);
    SetOutlineColor(Color(1.0f, 1.0f, 0.0f, 0.3f));
}

// No character is at hand here, so the effects are destroyed at once instead of being left in the
// world to fade.
Weapon::~Weapon()
{
    DestroySound(hitSound);
    DestroySound(swipeSound);
    DestroyWeaponPart(projectileId);
    DestroyWeaponPart(trailId);
    DestroyWeaponPart(effectId);
    DestroyWeaponPart(activeEffectId);
}

TrailEffect* Weapon::GetTrail() const
{
    return FindObject<TrailEffect>(trailId);
}

EffectEntity* Weapon::GetEnchantmentEffect() const
{
    return FindObject<EffectEntity>(effectId);
}

EffectEntity* Weapon::GetEnchantmentActiveEffect() const
{
    return FindObject<EffectEntity>(activeEffectId);
}

float Weapon::GetOwnScale() const
{
    const float base = GetBaseScale().x;
    return base > 0.0f ? base : 1.0f;
}

// Uses the x part of the base scale. A wielder scale of 1.2 and a base of 1.5 give 1.8; a wielder
// scale of 0 falls back to the base, 1.5; with a base of 0 as well the result is 1, so the weapon
// never gets a scale of zero or less.
float Weapon::GetWieldedScale(const Character& character) const
{
    const float base = GetBaseScale().x;
    float scale = character.GetWeaponScale() * base;
    if (scale <= 0.0f)
        scale = std::max(scale, base);
    return scale > 0.0f ? scale : 1.0f;
}

void Weapon::AttachItem(Character& character, const char* attachPoint)
{
    // The scale is set before the trail is made, because SwitchWeaponTrail gives the trail the
    // weapon's bounding box as it is at that moment.
    SetScale(GetWieldedScale(character));
    ItemEquipment::AttachItem(character, attachPoint);
    SwitchWeaponTrail(trailName.c_str());
}

void Weapon::DetachItem(Character& character)
{
    SetScale(GetOwnScale());
    // Clearing an enchantment puts the weapon's own trail back, so the switch to no trail must
    // follow it. Both come before the base class detaches the item, since releasing the effects
    // reads the weapon's region and coordinates.
    ClearWeaponEnchantment(character);
    SwitchWeaponTrail("");
    ItemEquipment::DetachItem(character);
}

void Weapon::CreateUIAttributeText(std::vector<GameTextLine>& lines) const
{
    const StoreTexts texts = CreateStoreTexts();
    AppendGameTextLines(texts.damage[0], GameTextClassItemBaseStats, lines);
    AppendGameTextLines(texts.character[0], GameTextClassItemBaseStats, lines);
    AppendBlankTextLine(lines);
    for (const auto* list : {&texts.damage[1], &texts.damage[2], &texts.defense[0], &texts.defense[1],
                             &texts.retaliation[0], &texts.retaliation[1], &texts.retaliation[2], &texts.character[1],
                             &texts.skill})
        AppendGameTextLines(*list, GameTextClassItemBonuses, lines);
}

// The flag is set even when there is no trail or active effect to start, so IsWeaponTrailEnabled
// tells what was asked for, not what is visible.
void Weapon::EnableWeaponTrail()
{
    trailEnabled = true;
    if (TrailEffect* trail = GetTrail(); trail != nullptr)
        trail->Start();
    if (EffectEntity* active = GetEnchantmentActiveEffect(); active != nullptr)
        active->StartEmitting();
}

void Weapon::DisableWeaponTrail()
{
    trailEnabled = false;
    if (TrailEffect* trail = GetTrail(); trail != nullptr)
        trail->Stop();
    if (EffectEntity* active = GetEnchantmentActiveEffect(); active != nullptr)
        active->StopEmitting();
}

void Weapon::Load(const LoadTable& table)
{
    ItemEquipment::Load(table);
    // Loading again replaces the old sounds, which would otherwise stay alive with no id left to
    // destroy them by.
    DestroySound(hitSound);
    DestroySound(swipeSound);
    hitSound = MakeSound(table.GetValue("hitSound", ""));
    swipeSound = MakeSound(table.GetValue("swipeSound", ""));
    trailName = table.GetValue("weaponTrail", "");
    projectileName = table.GetValue("basicProjectileName", "");
    projectilePiercingChance = table.GetFloat("piercingProjectile", 0.0f);
    // This also zeroes the id, so an empty or unusable projectile record leaves none behind from
    // an earlier load.
    DestroyWeaponPart(projectileId);
    if (!projectileName.empty())
        if (Object* projectile = ObjectManager::Get()->CreateObjectFromFile(projectileName); projectile != nullptr)
            projectileId = projectile->GetObjectId();
}

bool Weapon::PreLoad(int elapsedMs, bool force)
{
    const bool preloaded = ItemEquipment::PreLoad(elapsedMs, force);
    // Until the base class reports true, the weapon's own parts are not asked to preload. Their
    // results do not change what is returned.
    if (!preloaded)
        return preloaded;
    for (uint32_t id : {hitSound, swipeSound})
        if (SoundPak* sound = FindObject<SoundPak>(id); sound != nullptr)
            sound->PreLoad(ResourcePriority::Normal);
    if (enchantment != nullptr)
        enchantment->PreLoad(elapsedMs, force);
    if (Entity* projectile = FindObject<Entity>(projectileId); projectile != nullptr)
        projectile->PreLoad(elapsedMs, force);
    return preloaded;
}

void Weapon::PlaySwipeSound(const WorldVec3& position)
{
    if (enchantment != nullptr)
        enchantment->PlaySwipeSound(position);
    Play(swipeSound, position);
}

void Weapon::PlayHitSound(const WorldVec3& position)
{
    if (enchantment != nullptr)
        enchantment->PlayHitSound(position);
    Play(hitSound, position);
}

// The reference may point into the enchantment, so do not keep it across a call that sets or
// clears one.
const std::string& Weapon::GetProjectileName() const
{
    if (enchantment != nullptr && !enchantment->GetProjectileName().empty())
        return enchantment->GetProjectileName();
    return projectileName;
}

// A null name counts as empty. The old trail is detached before it is destroyed, so the weapon
// does not keep a destroyed child. The name is recorded before the new trail is made, so
// GetCurrentTrailName gives it even when creation fails and trailId stays 0.
void Weapon::SwitchWeaponTrail(const char* name)
{
    if (TrailEffect* trail = GetTrail(); trail != nullptr)
        Detach(trail);
    DestroyWeaponPart(trailId);
    currentTrail = name != nullptr ? name : "";
    if (currentTrail.empty() || ObjectManager::Get() == nullptr)
        return;
    TrailEffect* trail = ObjectManager::Get()->CreateObjectFromFile<TrailEffect>(currentTrail);
    if (trail == nullptr)
        return;
    trail->SetBBox(GetRegionBoundingBox(false));
    Attach(trail, Coords::Identity(), "", false, false);
    trailId = trail->GetObjectId();
}

// Returns 0 when nothing was attached, which the getters and ReleaseEffect take as no effect.
uint32_t Weapon::AttachEffect(const std::string& record, bool emitting)
{
    if (record.empty() || ObjectManager::Get() == nullptr)
        return 0;
    EffectEntity* effect = ObjectManager::Get()->CreateObjectFromFile<EffectEntity>(record);
    if (effect == nullptr)
        return 0;
    Attach(effect, Coords::Identity(), "", false, false);
    if (emitting)
        effect->StartEmitting();
    else
        effect->StopEmitting();
    return effect->GetObjectId();
}

void Weapon::ReleaseEffect(uint32_t& id, Character& character)
{
    EffectEntity* effect = FindObject<EffectEntity>(id);
    // Zeroed before any return, so the weapon forgets the effect on each path. From here it is
    // either handed to the world or destroyed below.
    id = 0;
    if (effect == nullptr)
        return;
    Detach(effect);
    effect->StopEmitting();
    // Left where the weapon is, its particles fade out there.
    if (character.IsInWorld())
        if (World* world = WorldOf(GetRegion()); world != nullptr && world->AddEntity(effect, GetCoords(), true))
            return;
    // Reached when the character is not in the world, the weapon has no world, or the world does
    // not take the effect. The id is already gone, so this is the last chance to destroy it.
    ObjectManager::Get()->DestroyObjectEx(effect, "Project/Game/Weapon", __LINE__);
}

void Weapon::SetWeaponEnchantment(Character& character, const std::string& record)
{
    // The old enchantment goes first, while its effect ids are still held; the new ids below would
    // overwrite them.
    ClearWeaponEnchantment(character);
    if (record.empty())
        return;
    // Kept even when the record's table cannot be loaded; the enchantment then has whatever it was
    // constructed with.
    enchantment = std::make_unique<WeaponEnchantment>(enchantmentKind, record);
    if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
        if (const LoadTable* table = objects->LoadTableFile(record); table != nullptr)
            enchantment->Load(*table);
    if (enchantment->UsesTint())
        SetTintColor(enchantment->GetTint());
    // An enchantment that names no trail leaves the weapon's own in place.
    if (!enchantment->GetTrailName().empty())
        SwitchWeaponTrail(enchantment->GetTrailName().c_str());
    effectId = AttachEffect(enchantment->GetEffectName(), true);
    // Trails and swings start it.
    activeEffectId = AttachEffect(enchantment->GetActiveEffectName(), false);
}

void Weapon::ClearWeaponEnchantment(Character& character)
{
    // Without an enchantment nothing is touched, so the present trail and tint survive a needless
    // call.
    if (enchantment == nullptr)
        return;
    // The effects belong to the weapon by id, not to this object, so they outlive the reset and
    // can still be released below.
    enchantment.reset();
    SetTintColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    SwitchWeaponTrail(trailName.c_str());
    ReleaseEffect(effectId, character);
    ReleaseEffect(activeEffectId, character);
}

} // namespace GAME
