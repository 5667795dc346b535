#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Game/Characters/CharacterTypes.h"

namespace GAME {

class Character;
class LoadTable;
class Prop;

// The places items are worn: 1 right hand, 2 left hand, 3 upper body, 4 lower
// body, 5 head, 6 neck, 7 finger, 8 forearm, 9 none, 10 artifact.
enum EquipLocations : int32_t
{
    EquipLocations_None = 0,
    EquipLocations_RightHand = 1,
    EquipLocations_LeftHand = 2,
    EquipLocations_UpperBody = 3,
    EquipLocations_LowerBody = 4,
    EquipLocations_Head = 5,
    EquipLocations_Neck = 6,
    EquipLocations_Finger = 7,
    EquipLocations_Forearm = 8,
    EquipLocations_Unattached = 9,
    EquipLocations_Artifact = 10,
};

// One attached item.
struct EquipManagerContainer
{
    uint32_t itemId = 0;
    EquipLocations location = EquipLocations_None;
    // An axe, sword, mace or one-handed ranged weapon: alone in the left hand
    // it is shown and counted in the right.
    bool canUseRightHand = false;
    bool inRightHand = false;
    // A bow or staff: loaded ahead with the character.
    bool preload = false;
};

// What a character actually wears, held by its combat manager: the attached
// items in attach order, the weapons in its hands and the hand state that
// picks its weapon-style animation set. Hanging meshes on bones, props, the
// default head piece and weapon enchantments come with the items.
class EquipManager
{
public:
    EquipManager() = default;
    virtual ~EquipManager() = default;
    EquipManager(const EquipManager&) = delete;
    EquipManager& operator=(const EquipManager&) = delete;

    void AttachParent(Character* character) { parent = character; }
    void Load(const LoadTable& /*table*/) {}
    bool PreLoad(int /*priority*/, bool /*force*/) { return true; }

    // The id must name an item and the parent be set; an item attached twice
    // stays once. The character's animation set follows the hand state.
    void AttachItemAction(unsigned itemId, EquipLocations location);
    void DetachItemAction(unsigned itemId);

    const std::vector<EquipManagerContainer>& GetAttachedItems() const { return attached; }
    void GetAllAttachedItems(std::vector<unsigned>& ids) const;
    // The attached items that are not weapons.
    void GetAllNonWeapons(std::vector<unsigned>& ids) const;
    bool HasItem(unsigned itemId) const;
    // The first item at the location, 0 for none.
    unsigned GetItemId(EquipLocations location) const;
    unsigned GetBodyArmor() const { return GetItemId(EquipLocations_UpperBody); }
    // The weapon in each hand (a shield counts), 0 for none.
    unsigned GetRightHandWeapon() const;
    unsigned GetLeftHandWeapon() const;
    // The left-hand weapon when it is a shield, else 0.
    unsigned GetLeftHandShield() const;
    EquipManager_HandState GetHandState() const;

    // A skill's prop on the character: the items worn at its attach point
    // are hidden while it hangs there. An id already recorded keeps its
    // first attach point.
    void AddPropAttachment(Prop& prop);
    // Shows the covered items again and takes the prop off, when recorded.
    void RemovePropAttachment(unsigned propId);
    bool HasPropAttachment(unsigned propId) const { return props.count(propId) != 0; }
    // The attach point a location hangs its item on; empty where none.
    static const char* LocationToString(EquipLocations location);

    std::size_t CalculateAllocatedMemory() const { return attached.capacity() * sizeof(EquipManagerContainer); }

private:
    // A lone one-handed weapon in the left hand shows in the right; one in
    // the right hand sends it back.
    void ForceRightHandAsNeeded();
    const EquipManagerContainer* FirstAt(EquipLocations location) const;
    // The kind of the weapon of that id; none for no weapon.
    static int WeaponTypeOf(unsigned itemId);

    // Shows or hides the attached items hung at that attach point.
    void ShowItemsAt(const std::string& attachPoint, bool visible);

    Character* parent = nullptr;
    std::vector<EquipManagerContainer> attached;
    // Prop id to the attach point it covers.
    std::map<unsigned, std::string> props;
};

} // namespace GAME
