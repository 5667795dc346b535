#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/World/WorldCoords.h"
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

constexpr uint32_t kItemAttachedEventId = 14;
constexpr uint32_t kItemDetachedEventId = 15;

// Sent when an attach or detach action has run on a character.
struct GameEvent_ItemAttached : GameEvent
{
    GameEvent_ItemAttached() : GameEvent(kItemAttachedEventId) {}

    uint32_t parentId = 0;
    uint32_t itemId = 0;
};

struct GameEvent_ItemDetached : GameEvent
{
    GameEvent_ItemDetached() : GameEvent(kItemDetachedEventId) {}

    uint32_t parentId = 0;
    uint32_t itemId = 0;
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

// What a character actually wears, held by the character and read through its
// combat manager: the attached items in attach order, hung on the body's
// attach points; the weapons in its hands and the hand state that picks its
// weapon-style animation set; the default head piece shown while no helm is
// worn; props that cover what hangs at their attach point; the weapon
// enchantment every held weapon shows.
class EquipManager
{
public:
    EquipManager() = default;
    // Destroys the default head piece.
    virtual ~EquipManager();
    EquipManager(const EquipManager&) = delete;
    EquipManager& operator=(const EquipManager&) = delete;

    void AttachParent(Character* character) { parent = character; }
    // Makes the record's "defaultHeadPiece" and hangs it at the head.
    void Load(const LoadTable& table);
    // Forwards to the attached bows and staves.
    bool PreLoad(int priority, bool force);

    // The id must name an item and the parent be set; an item attached twice
    // stays once. The character's animation set follows the hand state.
    void AttachItemAction(unsigned itemId, EquipLocations location);
    void DetachItemAction(unsigned itemId);
    // Detaches every attached item made from that record.
    void RemoveItem(const std::string& recordName);

    const std::vector<EquipManagerContainer>& GetAttachedItems() const { return attached; }
    void GetAllAttachedItems(std::vector<unsigned>& ids) const;
    // The attached items that are not weapons.
    void GetAllNonWeapons(std::vector<unsigned>& ids) const;
    void GetAllArmor(std::vector<unsigned>& ids) const;
    bool HasItem(unsigned itemId) const;
    bool HasItem(const std::string& recordName) const;
    // The inventory's matching over the attached items.
    bool HasItemEquipped(const std::string& baseName, const std::vector<std::string>& prefixNames,
                         const std::vector<std::string>& suffixNames, bool completeOnly) const;
    int GetItemCount(const std::string& baseName, const std::vector<std::string>& prefixNames,
                     const std::vector<std::string>& suffixNames, bool completeOnly) const;
    // The first item at the location, 0 for none.
    unsigned GetItemId(EquipLocations location) const;
    unsigned GetBodyArmor() const { return GetItemId(EquipLocations_UpperBody); }
    // The weapon in each hand (a shield counts), 0 for none.
    unsigned GetRightHandWeapon() const;
    unsigned GetLeftHandWeapon() const;
    // The left-hand weapon when it is a shield, else 0.
    unsigned GetLeftHandShield() const;
    EquipManager_HandState GetHandState() const;
    // Where the location's attach point is in the world: rings at the right
    // hand, amulets and artifacts at the head, the character itself for 9.
    WorldCoords GetAttachCoords(EquipLocations location) const;

    // A skill's prop on the character: the items worn at its attach point
    // are hidden while it hangs there. An id already recorded keeps its
    // first attach point.
    void AddPropAttachment(Prop& prop);
    // Shows the covered items again and takes the prop off, when recorded.
    void RemovePropAttachment(unsigned propId);
    bool HasPropAttachment(unsigned propId) const { return props.count(propId) != 0; }
    // Gives every attached weapon the effect; later weapons get it as they come.
    void SetWeaponEnchantment(const std::string& effectName);
    const std::string& GetWeaponEnchantment() const { return weaponEnchantment; }
    unsigned GetDefaultHeadPiece() const { return defaultHeadPiece; }

    // The attach point a location hangs its item on; empty where none.
    static const char* LocationToString(EquipLocations location);
    // Its inverse over those names; 0 for any other.
    static EquipLocations StringToLocation(const std::string& name);

    std::size_t CalculateAllocatedMemory() const;

private:
    // A lone one-handed weapon in the left hand shows in the right; one in
    // the right hand sends it back.
    void ForceRightHandAsNeeded();
    // Hangs the item's entity again at the attach point.
    void ReattachAt(unsigned itemId, const char* attachPoint);
    void ShowDefaultHeadPiece(bool visible);
    const EquipManagerContainer* FirstAt(EquipLocations location) const;
    // The kind of the weapon of that id; none for no weapon.
    static int WeaponTypeOf(unsigned itemId);

    // Shows or hides the attached items hung at that attach point.
    void ShowItemsAt(const std::string& attachPoint, bool visible);

    Character* parent = nullptr;
    std::vector<EquipManagerContainer> attached;
    unsigned defaultHeadPiece = 0;
    // Prop id to the attach point it covers.
    std::map<unsigned, std::string> props;
    std::string weaponEnchantment;
};

} // namespace GAME
