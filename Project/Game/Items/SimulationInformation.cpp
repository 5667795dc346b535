/*
 * Tallies items by kind and record names under the current level file, and writes each level's
 * tally as comma-separated text. AddItemInformation sorts an item by its class and raises the
 * count under a key joining the kinds with the base, prefix and suffix names; ExportInformation
 * walks those keys and writes a line for each that has a base name. The level file has to be set
 * before items are added, since a count goes under whatever name is current.
 */
#include "Game/Items/SimulationInformation.h"

#include <fstream>

#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Armor.h"
#include "Game/Items/ItemArtifact.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/Weapon.h"

namespace GAME {

namespace {

// The kind is the first element of the tally key, so these numbers also order the exported lines:
// armour before weapons, artifacts last.
enum SimulationKind
{
    SimulationKindNone = 0,
    SimulationKindArmor = 1,
    SimulationKindWeapon = 2,
    SimulationKindPotion = 3,
    SimulationKindScroll = 4,
    SimulationKindRelic = 5,
    SimulationKindArtifact = 6,
};

// The category a line starts with; empty for kinds written without one.
const char* SimulationCategory(int kind, int weaponKind, int armorKind)
{
    // Each category text brings its own comma, so a line of a kind without one begins at the base
    // name and has one column fewer.
    switch (kind) {
    case SimulationKindWeapon:
        switch (weaponKind) {
        case Weapon_TypeAxe: return "WEAPON: Axes,";
        case Weapon_TypeSword: return "WEAPON: Swords,";
        case Weapon_TypeMace: return "WEAPON: Maces,";
        case Weapon_TypeSpear: return "WEAPON: Spears,";
        case Weapon_TypeBow: return "WEAPON: Bows,";
        case Weapon_TypeStaff: return "WEAPON: Staves,";
        case Weapon_TypeMagical: return "WEAPON: Magical,";
        case Weapon_TypeShield: return "WEAPON: Shields,";
        case Weapon_TypeRangedOneHand: return "WEAPON: Ranged One Hand,";
        default: return "";
        }
    case SimulationKindArmor:
        switch (armorKind) {
        case Item_TypeHead: return "ARMOR: Helmets,";
        case Item_TypeNeck: return "ARMOR: Amulets,";
        case Item_TypeUpperBody: return "ARMOR: Upper Body,";
        case Item_TypeLowerBody: return "ARMOR: Lower Body,";
        case Item_TypeFinger: return "ARMOR: Rings,";
        case Item_TypeForearm: return "ARMOR: Forearms,";
        default: return "";
        }
    case SimulationKindPotion: return "POTION,";
    case SimulationKindScroll: return "SCROLL,";
    case SimulationKindRelic: return "RELIC,";
    case SimulationKindArtifact: return "ARTIFACT,";
    default: return "";
    }
}

} // namespace

void SimulationInformation::AddItemInformation(unsigned itemId)
{
    const Item* item = itemId != 0 ? ObjectManager::Get()->GetObject<Item>(itemId) : nullptr;
    if (item == nullptr)
        return;
    int kind = SimulationKindNone;
    // These stay 0 where they do not apply, so equal items share one key.
    int weaponKind = 0;
    int armorKind = 0;
    // Weapons first: a shield is one too.
    if (const auto* weapon = dynamic_cast<const Weapon*>(item)) {
        kind = SimulationKindWeapon;
        weaponKind = weapon->GetWeaponType();
    } else if (dynamic_cast<const Armor*>(item) != nullptr) {
        kind = SimulationKindArmor;
        armorKind = item->GetItemType();
    } else if (dynamic_cast<const OneShot_Scroll*>(item) != nullptr)
        kind = SimulationKindScroll;
    else if (dynamic_cast<const OneShot_Potion*>(item) != nullptr)
        kind = SimulationKindPotion;
    else if (dynamic_cast<const ItemRelic*>(item) != nullptr)
        kind = SimulationKindRelic;
    else if (dynamic_cast<const ItemArtifact*>(item) != nullptr)
        kind = SimulationKindArtifact;
    if (kind == SimulationKindNone)
        return;
    ItemReplicaInfo info;
    item->GetItemReplicaInfo(info);
    ++tallies[currentLevelFile][Key(kind, weaponKind, armorKind, info.baseName, info.prefixName, info.suffixName)];
}

std::string SimulationInformation::GetExportFileName(const std::string& levelFile)
{
    // Either separator: level names come from data made on any system.
    const std::size_t slash = levelFile.find_last_of("/\\");
    // Folders are cut first, so a dot in a folder name is not taken for the extension.
    // "maps/town.v2.lvl" becomes "town.v2.lvl" and ends as "town.v2.csv"; a leading dot is kept,
    // so ".lvl" gives ".lvl.csv".
    std::string name = slash == std::string::npos ? levelFile : levelFile.substr(slash + 1);
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot != 0)
        name.erase(dot);
    return name + ".csv";
}

bool SimulationInformation::ExportInformation() const
{
    bool written = true;
    for (const auto& [levelFile, counts] : tallies) {
        std::ofstream out(GetExportFileName(levelFile), std::ios::trunc);
        if (!out) {
            written = false;
            continue;
        }
        for (const auto& [key, count] : counts) {
            const auto& [kind, weaponKind, armorKind, base, prefix, suffix] = key;
            if (base.empty())
                continue;
            out << SimulationCategory(kind, weaponKind, armorKind) << base << " ," << prefix << " ," << suffix << " ,"
                << count << '\n';
        }
        // Flushing before the test pushes buffered text out, so a failed write shows here and not
        // in the destructor, where it would go unnoticed.
        out.flush();
        if (!out)
            written = false;
    }
    return written;
}

} // namespace GAME
