/*
 * Holds what a weapon shows and plays while enchanted. The kind given at construction decides what
 * Load reads: none reads nothing, the other kinds share trail, effects and tint, and each takes
 * its own pair of sounds. A bow also creates a projectile object, which PreLoad passes the request
 * on to and the destructor destroys.
 */
#include "Game/Items/Equipment/WeaponEnchantment.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"

namespace GAME {

WeaponEnchantment::WeaponEnchantment(WeaponEnchantment_Kind kind, const std::string& recordName)
    : kind(kind), recordName(recordName)
{
}

WeaponEnchantment::~WeaponEnchantment()
{
    // The projectile is found again by its id, so a missing manager, an id of 0 or a projectile
    // that no longer exists simply leaves nothing to destroy.
    if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr && projectileId != 0)
        if (Object* projectile = objects->GetObject(projectileId); projectile != nullptr)
            objects->DestroyObjectEx(projectile, "Project/Game/WeaponEnchantment", __LINE__);
}

void WeaponEnchantment::PreLoad(int elapsedMs, bool force) const
{
    swipeSound.PreLoad();
    hitSound.PreLoad();
    if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
        if (Entity* projectile = objects->GetObject<Entity>(projectileId); projectile != nullptr)
            projectile->PreLoad(elapsedMs, force);
}

void WeaponEnchantment::Load(const LoadTable& table)
{
    // A weapon that cannot show an enchantment keeps only its name.
    if (kind == WeaponEnchantment_None)
        return;
    trailName = table.GetValue("weaponTrail", "");
    effectName = table.GetValue("weaponEffect", "");
    activeEffectName = table.GetValue("weaponActiveEffect", "");
    useTint = table.GetBool("useWeaponTint", false);
    // Each channel is divided by 255, so a record value of 51 becomes 0.2 and an absent one,
    // defaulting to 255, becomes 1.
    tint = Color(table.GetFloat("weaponTintRed", 255.0f) / 255.0f, table.GetFloat("weaponTintGreen", 255.0f) / 255.0f,
                 table.GetFloat("weaponTintBlue", 255.0f) / 255.0f,
                 table.GetFloat("weaponTintAlpha", 255.0f) / 255.0f);
    switch (kind)
    {
    case WeaponEnchantment_Melee:
        swipeSound.Load(table, "meleeSwipeSound");
        hitSound.Load(table, "meleeHitSound");
        break;
    case WeaponEnchantment_Bow:
        swipeSound.Load(table, "bowSwipeSound");
        hitSound.Load(table, "bowHitSound");
        projectileName = table.GetValue("projectileName", "");
        // Only the id is kept, not the pointer, so later uses ask the manager again and can cope
        // with the object being gone. An empty name or a failed creation leaves the id at 0.
        if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr && !projectileName.empty())
            if (Object* projectile = objects->CreateObjectFromFile(projectileName); projectile != nullptr)
                projectileId = projectile->GetObjectId();
        break;
    case WeaponEnchantment_Staff:
        swipeSound.Load(table, "staffSwipeSound");
        hitSound.Load(table, "staffHitSound");
        break;
    default:
        break;
    }
}

} // namespace GAME
