#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/Rect.h"
#include "Engine/Math/Vec2.h"
#include "Game/Attributes/Bonus.h"

namespace GAME {

class Character;
class GameTextLine;
class Object;
class ControllerPlayer;
class InventorySack;
class Item;
class OneShot;
class OneShot_Potion;

// One stack of a potion kind: the potion lying in a sack and the ones hidden
// under it. The visible potion's count always shows how many it hides.
class PotionStack
{
public:
    explicit PotionStack(uint32_t visible);
    PotionStack(uint32_t visible, const std::list<uint32_t>& hidden);
    virtual ~PotionStack() = default;

    uint32_t GetVisiblePotion() const { return visible; }
    unsigned GetNumberInStack() const { return static_cast<unsigned>(hidden.size()); }
    unsigned GetTotalPotions() const { return GetNumberInStack() + 1; }
    // Appends the hidden ids in the order pushed.
    void GetPotions(uint32_t& visibleOut, std::vector<uint32_t>& hiddenOut) const;
    void PushStack(uint32_t id);
    // The last hidden id, removed; 0 when none.
    uint32_t PopStack();
    // Full by the visible potion's limit; a vanished visible potion is full.
    bool IsStackFull() const;

private:
    void ShowCount() const;

    uint32_t visible;
    std::list<uint32_t> hidden;
};

// The hero's bags: the main sack and up to three extra ones, which of them
// the interface shows, and the potions the hero carries grouped by kind so
// that one kind stacks and shares one cooldown. It holds object ids only;
// the object manager owns the items. The hero's controller owns it.
class PlayerInventoryCtrl
{
public:
    static constexpr unsigned kMaxSacks = 4;
    // Kinds of potion entries, as the hot slots name them.
    static constexpr int kPotionTypeNone = -1;

    PlayerInventoryCtrl();
    virtual ~PlayerInventoryCtrl();
    PlayerInventoryCtrl(const PlayerInventoryCtrl&) = delete;
    PlayerInventoryCtrl& operator=(const PlayerInventoryCtrl&) = delete;

    void SetParent(Character* character) { parent = character; }
    Character* GetParent() const { return parent; }
    void SetController(ControllerPlayer* controllerPlayer) { controller = controllerPlayer; }
    ControllerPlayer* GetController() const { return controller; }

    // ---- Sacks (index -1 is the sack shown) ----
    // False once four exist; the second sack becomes the selected one.
    bool AddSack();
    void RestoreNumberOfSacks(unsigned count);
    unsigned GetNumberOfSacks() const { return static_cast<unsigned>(sacks.size()); }
    // Null out of range.
    InventorySack* GetSack(int sack);
    const InventorySack* GetSack(int sack) const;
    unsigned GetFocusSackNumber() const { return focusedSack; }
    unsigned GetSelectedSackNumber() const { return selectedSack; }
    void SetFocusSackNumber(unsigned sack);
    void SetSelectedSackNumber(unsigned sack);
    // Empty out of range.
    const std::map<uint32_t, Rect>& GetInventoryInSack(int sack) const;
    uint32_t GetItemUnderPoint(const Vec2& point, int sack) const;
    Rect GetRectUnderPoint(const Vec2& point, int sack) const;
    void AlignRect(Rect& rect, int sack) const;
    void SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(bool value, int sack);
    // Whether an item landed in that bag while another one was selected.
    bool IsItemAddedWhileNotTheCurrentlySelectedInventoryTab(int sack) const;
    // True when the item is missing or overlaps at least one held item.
    bool GetConflicts(const Vec2& point, uint32_t itemId, std::vector<Rect>& conflicts, Rect& landing,
                      int sack) const;
    // Sorts the main (or the selected) sack; a mode that fails gives way to
    // the next, up to six further ones.
    void SortPrimarySack(unsigned mode);
    void SortSecondarySack(unsigned mode);

    // ---- Placing and removing ----
    // The main sack first; with anySack the selected bag, then every other.
    bool AddItem(uint32_t itemId, bool anySack);
    // At the pixel position without searching.
    bool AddItem(const Vec2& position, uint32_t itemId, int sack);
    // Wherever it fits in that sack; a potion may join its kind's stack.
    bool AddItemToStack(uint32_t itemId, unsigned sack, bool playSound);
    // The visible potion at the position, then the hidden ones under it.
    bool AddStackedItem(const Vec2& position, uint32_t visibleId, const std::vector<uint32_t>& hiddenIds, int sack);
    // Out of the sack that holds it; a potion's hidden ones are released.
    bool RemoveItem(uint32_t itemId, std::vector<uint32_t>& released);
    bool IsSpaceAvailable(const Item* item) const;
    // True when the one-shot is consumed rather than placed.
    bool OneShotFilter(OneShot* oneShot);

    // ---- Potion kinds (names are record paths, any case or separator) ----
    // Types are the hot slots' kinds: 2 health, 3 mana, 4 scroll, -1 other.
    unsigned GetTotalPotions(const std::string& name) const;
    unsigned GetTotalPotions(int type) const;
    int GetCurrentCooldown(const std::string& name) const;
    int GetTotalCooldown(const std::string& name) const;
    // The first running figure of any kind of the type, in name order.
    int GetCurrentCooldown(int type) const;
    int GetTotalCooldown(int type) const;
    int GetPotionType(const std::string& name) const;
    std::u16string GetPotionText(const std::string& name) const;
    std::string GetButtonUpBitmapName(const std::string& name) const;
    std::string GetButtonDownBitmapName(const std::string& name) const;
    // The kind's bonus against the hero's potential life and mana.
    float GetTotalBonus(const std::string& name) const;
    void GetPotionNames(std::vector<std::string>& names) const;
    void GetUniquePotionsOfType(int type, std::vector<std::string>& names) const;
    // The tooltip of the kind's first visible potion; false without one.
    bool GetPotionTextOfType(const std::string& name, std::vector<GameTextLine>& lines) const;
    // Whether the hero meets the kind's requirements (true without a potion).
    bool IsOneShotReady(const std::string& name) const;
    void GetPotionsInStack(const std::string& name, uint32_t visibleId, std::vector<uint32_t>& out) const;
    void AddToPotionStack(const std::string& name, uint32_t visibleId, uint32_t itemId);
    bool FindAndStackOneShot(OneShot_Potion* potion);
    bool IsStackingSpaceAvailable(const OneShot_Potion* potion) const;
    // True when the potion started a new kind, false when it joined one.
    bool AddToOneShotMap(const std::string& name, OneShot_Potion* potion);
    // Makes sure the kind has an entry, from its record when it has none;
    // false when the record makes no potion.
    bool AssurePotionMap(const std::string& name);
    void CreatePotionMap(const std::string& name, OneShot_Potion* potion, bool noStack);
    // Takes out the stack the potion shows, releasing the ones under it.
    void RemoveFromPotionMap(const std::string& name, const Object* potion, std::vector<uint32_t>& released);

    // ---- Use ----
    // A potion drinks from its kind; any other item leaves the bags and is used.
    void UseOneShot(uint32_t itemId);
    bool UsePotionOfType(const std::string& name);
    // The kind of the type that best makes up what the hero misses: the
    // smallest that fills it within high × the maximum, else the smallest
    // that reaches low × the maximum, else the smallest that fills it, else
    // the smallest there is.
    bool UsePotionOfType(int type, float low, float high);
    // Counts the kinds' cooldowns down.
    void Update(int ms);

private:
    struct PotionEntry
    {
        int currentCooldown = 0;
        int totalCooldown = 0;
        std::string upBitmap;
        std::string downBitmap;
        std::u16string text;
        Bonus bonus;
        int type = kPotionTypeNone;
        std::vector<PotionStack> stacks;
    };

    static std::string KeyOf(const std::string& name);
    static std::string KeyOf(const OneShot_Potion* potion);
    static int TypeOf(const OneShot_Potion* potion);
    static unsigned Total(const PotionEntry& entry);
    const PotionEntry* Find(const std::string& name) const;
    const OneShot_Potion* FirstVisible(const std::string& name) const;
    InventorySack* SackAt(int sack);
    // Enters a potion that now lies in a sack; true when it joined a kind.
    bool EnterPotion(Item* item);
    OneShot_Potion* PickOneShot(std::vector<PotionStack>& stacks, bool& wasVisible);

    Character* parent = nullptr;
    ControllerPlayer* controller = nullptr;
    unsigned focusedSack = 0;
    unsigned selectedSack = 0;
    std::vector<std::unique_ptr<InventorySack>> sacks;
    std::map<std::string, PotionEntry> potions;
};

} // namespace GAME
