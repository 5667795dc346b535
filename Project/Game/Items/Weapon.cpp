#include "Game/Items/Weapon.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

GAME_REGISTER_CLASS(Weapon, ItemEquipment)

namespace {

uint32_t MakeSound(const std::string& record)
{
    if (record.empty() || ObjectManager::Get() == nullptr)
        return 0;
    SoundPak* sound = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(record);
    return sound != nullptr ? sound->GetObjectId() : 0;
}

void DestroySound(uint32_t& id)
{
    if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
        if (Object* sound = objects->GetObject(id); sound != nullptr)
            objects->DestroyObjectEx(sound, "Project/Game/Weapon", __LINE__);
    id = 0;
}

void Play(uint32_t id, const WorldVec3& position)
{
    if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
        if (SoundPak* sound = objects->GetObject<SoundPak>(id); sound != nullptr)
            sound->Play3D(position, false, true);
}

} // namespace

Weapon::Weapon()
{
    SetEquationKeys("weaponCostEquation", "", "", "", "");
    SetSecondaryReductions(CharAttributeType_WeaponStrengthReqReduction,
                           CharAttributeType_WeaponDexterityReqReduction,
                           CharAttributeType_WeaponIntelligenceReqReduction);
    SetOutlineColor(Color(1.0f, 1.0f, 0.0f, 0.3f));
}

Weapon::~Weapon()
{
    DestroySound(hitSound);
    DestroySound(swipeSound);
}

void Weapon::Load(const LoadTable& table)
{
    ItemEquipment::Load(table);
    DestroySound(hitSound);
    DestroySound(swipeSound);
    hitSound = MakeSound(table.GetValue("hitSound", ""));
    swipeSound = MakeSound(table.GetValue("swipeSound", ""));
    trailName = table.GetValue("weaponTrail", "");
    projectileName = table.GetValue("basicProjectileName", "");
    projectilePiercingChance = table.GetFloat("piercingProjectile", 0.0f);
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

const std::string& Weapon::GetProjectileName() const
{
    if (enchantment != nullptr && !enchantment->GetProjectileName().empty())
        return enchantment->GetProjectileName();
    return projectileName;
}

void Weapon::SwitchWeaponTrail(const char* name)
{
    currentTrail = name != nullptr ? name : "";
}

void Weapon::SetWeaponEnchantment(Character& character, const std::string& record)
{
    ClearWeaponEnchantment(character);
    if (record.empty())
        return;
    enchantment = std::make_unique<WeaponEnchantment>(enchantmentKind, record);
    if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
        if (const LoadTable* table = objects->LoadTableFile(record); table != nullptr)
            enchantment->Load(*table);
    if (enchantment->UsesTint())
        SetTintColor(enchantment->GetTint());
    if (!enchantment->GetTrailName().empty())
        SwitchWeaponTrail(enchantment->GetTrailName().c_str());
}

void Weapon::ClearWeaponEnchantment(Character& /*character*/)
{
    if (enchantment == nullptr)
        return;
    enchantment.reset();
    SetTintColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    SwitchWeaponTrail(trailName.c_str());
}

} // namespace GAME
