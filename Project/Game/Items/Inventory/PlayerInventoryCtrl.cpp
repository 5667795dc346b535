/*
 * Keeps the hero's sacks and a map of potion kinds in step, so that potions of one kind stack, get
 * drawn from and cool down together. An arriving one-shot first passes a filter that may use it up
 * or hide it under an existing stack; what is left is placed in a sack and, if it is a potion,
 * entered in the map as the visible top of a new stack. Hidden potions therefore exist only in the
 * map, while visible ones are in both. Drinking reverses this, taking a hidden potion first and
 * the visible one last. Both structures hold ids, resolved through the object manager when needed.
 */
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"

#include <algorithm>

#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/GameText.h"

namespace GAME {

namespace {

// GetInventoryInSack returns a reference, so the out-of-range case needs a map that outlives the
// call; a temporary would dangle.
const std::map<uint32_t, Rect> kInventoryCtrlNoItems;

// Resolves an id to a potion; id 0, which PopStack returns for an empty stack, gives null without
// a lookup.
OneShot_Potion* InventoryCtrlPotion(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<OneShot_Potion>(id) : nullptr;
}

} // namespace

// ---- PotionStack ----

PotionStack::PotionStack(uint32_t visible) : visible(visible)
{
    ShowCount();
}

PotionStack::PotionStack(uint32_t visible, const std::list<uint32_t>& hidden) : visible(visible), hidden(hidden)
{
    ShowCount();
}

// Writes the number of hidden potions, not the total, onto the visible potion: three hidden give a
// count of 3 while GetTotalPotions says 4. Every change to the hidden list has to end here,
// because IsStackFull asks the visible potion and not the list.
void PotionStack::ShowCount() const
{
    if (OneShot_Potion* potion = InventoryCtrlPotion(visible))
        potion->SetStackCount(GetNumberInStack());
}

void PotionStack::GetPotions(uint32_t& visibleOut, std::vector<uint32_t>& hiddenOut) const
{
    visibleOut = visible;
    // Appends, so ids the caller already collected stay in front.
    hiddenOut.insert(hiddenOut.end(), hidden.begin(), hidden.end());
}

void PotionStack::PushStack(uint32_t id)
{
    hidden.push_back(id);
    ShowCount();
}

uint32_t PotionStack::PopStack()
{
    if (hidden.empty())
        return 0;
    // Last in, first out: after pushes of 7, 8 and 9 this hands back 9 and the visible count drops
    // from 3 to 2.
    const uint32_t id = hidden.back();
    hidden.pop_back();
    ShowCount();
    return id;
}

bool PotionStack::IsStackFull() const
{
    const OneShot_Potion* potion = InventoryCtrlPotion(visible);
    return potion == nullptr || potion->IsStackFull();
}

// ---- Sacks ----

PlayerInventoryCtrl::PlayerInventoryCtrl()
{
    // The main sack exists from the start and no method takes a sack away, which is why sacks[0]
    // and size() - 1 are used elsewhere without an emptiness check.
    AddSack();
}

// Defined here because the header only forward-declares InventorySack, and destroying the
// unique_ptrs needs the complete type.
PlayerInventoryCtrl::~PlayerInventoryCtrl() = default;

bool PlayerInventoryCtrl::AddSack()
{
    if (sacks.size() >= kMaxSacks)
        return false;
    const int index = static_cast<int>(sacks.size());
    auto sack = std::make_unique<InventorySack>();
    // The record gives the size in cells; a record without one keeps the
    // sack's own grid.
    const Vec2 cells = gGameEngine != nullptr ? gGameEngine->GetInventorySackDims(index) : Vec2();
    if (cells.x >= 1.0f && cells.y >= 1.0f) {
        // Cells become pixels, with fractions dropped from both factors: 10 by 5 cells of 32 by 32
        // would give 320 by 160.
        sack->SetDims(static_cast<int>(cells.x) * static_cast<int>(sack->GetCellWidth()),
                      static_cast<int>(cells.y) * static_cast<int>(sack->GetCellHeight()), true);
    }
    sacks.push_back(std::move(sack));
    if (index == 1)
        selectedSack = 1;
    return true;
}

// Only ever grows the list. A count of 10 stops at four sacks when AddSack refuses, and a count
// below the present number changes nothing.
void PlayerInventoryCtrl::RestoreNumberOfSacks(unsigned count)
{
    while (sacks.size() < count && AddSack()) {
    }
}

// Common lookup behind the methods that take a sack index: any negative index means the focused
// sack, not the selected one, and an index past the end gives null, which callers turn into an
// empty result.
InventorySack* PlayerInventoryCtrl::SackAt(int sack)
{
    const int index = sack < 0 ? static_cast<int>(focusedSack) : sack;
    return index < static_cast<int>(sacks.size()) ? sacks[static_cast<size_t>(index)].get() : nullptr;
}

InventorySack* PlayerInventoryCtrl::GetSack(int sack)
{
    return SackAt(sack);
}

// The cast only lets the const overload share SackAt, which changes nothing itself.
const InventorySack* PlayerInventoryCtrl::GetSack(int sack) const
{
    return const_cast<PlayerInventoryCtrl*>(this)->SackAt(sack);
}

void PlayerInventoryCtrl::SetFocusSackNumber(unsigned sack)
{
    // An index past the end falls back to the last sack, so 9 with three sacks becomes 2. This
    // keeps the stored number usable as a direct index.
    focusedSack = sack < sacks.size() ? sack : static_cast<unsigned>(sacks.size() - 1);
}

void PlayerInventoryCtrl::SetSelectedSackNumber(unsigned sack)
{
    selectedSack = sack < sacks.size() ? sack : static_cast<unsigned>(sacks.size() - 1);
}

const std::map<uint32_t, Rect>& PlayerInventoryCtrl::GetInventoryInSack(int sack) const
{
    const InventorySack* found = GetSack(sack);
    return found != nullptr ? found->GetInventory() : kInventoryCtrlNoItems;
}

uint32_t PlayerInventoryCtrl::GetItemUnderPoint(const Vec2& point, int sack) const
{
    const InventorySack* found = GetSack(sack);
    return found != nullptr ? found->GetItemUnderPoint(point) : 0;
}

Rect PlayerInventoryCtrl::GetRectUnderPoint(const Vec2& point, int sack) const
{
    const InventorySack* found = GetSack(sack);
    return found != nullptr ? found->GetRectUnderPoint(point) : Rect();
}

void PlayerInventoryCtrl::AlignRect(Rect& rect, int sack) const
{
    if (const InventorySack* found = GetSack(sack))
        found->AlignRect(rect);
}

void PlayerInventoryCtrl::SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(bool value, int sack)
{
    if (InventorySack* found = SackAt(sack))
        found->SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(value);
}

void PlayerInventoryCtrl::SortPrimarySack(unsigned mode)
{
    // Tries up to seven modes, from mode to mode + 6, and stops at the first that Sort accepts;
    // mode 2 can thus end as any of 2 to 8.
    for (unsigned next = mode; next <= mode + 6; ++next)
        if (sacks[0]->Sort(next))
            return;
}

void PlayerInventoryCtrl::SortSecondarySack(unsigned mode)
{
    // A selection of 0 means the main sack, which SortPrimarySack handles, so there is no extra
    // sack to sort.
    if (selectedSack == 0 || selectedSack >= sacks.size())
        return;
    for (unsigned next = mode; next <= mode + 6; ++next)
        if (sacks[selectedSack]->Sort(next))
            return;
}

bool PlayerInventoryCtrl::IsItemAddedWhileNotTheCurrentlySelectedInventoryTab(int sack) const
{
    const InventorySack* found = GetSack(sack);
    return found != nullptr && found->IsItemAddedWhileNotTheCurrentlySelectedInventoryTab();
}

bool PlayerInventoryCtrl::GetConflicts(const Vec2& point, uint32_t itemId, std::vector<Rect>& conflicts,
                                       Rect& landing, int sack) const
{
    const InventorySack* found = GetSack(sack);
    Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (found == nullptr || item == nullptr)
        return true;
    // The caller's vector may already hold rectangles, so only growth counts as a conflict: two
    // before and three after returns true, two and two returns false.
    const size_t before = conflicts.size();
    found->GetConflicts(point, item, conflicts, landing);
    return conflicts.size() > before;
}

// ---- Placing and removing ----

std::string PlayerInventoryCtrl::KeyOf(const std::string& name)
{
    std::string key = name;
    NormalizePath(key);
    return key;
}

std::string PlayerInventoryCtrl::KeyOf(const OneShot_Potion* potion)
{
    return KeyOf(std::string(potion->GetObjectName()));
}

bool PlayerInventoryCtrl::EnterPotion(Item* item)
{
    auto* potion = DynamicCast<OneShot_Potion>(item);
    // AddToOneShotMap answers true for a new kind, so its result is inverted here. An item that is
    // no potion also gives false, which leaves callers unable to tell it from the first potion of
    // a kind.
    return potion != nullptr && !AddToOneShotMap(potion->GetObjectName(), potion);
}

// Runs the filter before looking for room, so gold, bags and potions that can stack succeed even
// when the sacks are full. After that, the first sack that takes the item ends the search, and
// only then is a potion entered in the map.
bool PlayerInventoryCtrl::AddItem(uint32_t itemId, bool anySack)
{
    if (auto* oneShot = ObjectManager::Get()->GetObject<OneShot>(itemId); oneShot != nullptr && OneShotFilter(oneShot))
        return true;
    Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (item == nullptr)
        return false;
    if (sacks[0]->AddItem(item, true)) {
        EnterPotion(item);
        return true;
    }
    // With the main sack selected there is no second choice, so the search ends here even when
    // anySack is set.
    if (!anySack || selectedSack == 0)
        return false;
    if (sacks[selectedSack]->AddItem(item, true)) {
        EnterPotion(item);
        return true;
    }
    for (unsigned index = 0; index < sacks.size(); ++index) {
        if (index == selectedSack || !sacks[index]->AddItem(item, true))
            continue;
        // Marks the bag for a plain item or the first potion of a kind, but not for a potion whose
        // kind is already known.
        if (!EnterPotion(item))
            sacks[index]->SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(true);
        return true;
    }
    return false;
}

bool PlayerInventoryCtrl::AddItem(const Vec2& position, uint32_t itemId, int sack)
{
    InventorySack* target = SackAt(sack);
    Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (target == nullptr || item == nullptr)
        return false;
    // Opens a new stack for the potion without trying to join an existing one, unlike the overload
    // that searches for room. AddStackedItem relies on that stack being there afterwards.
    if (auto* potion = DynamicCast<OneShot_Potion>(item))
        AddToOneShotMap(potion->GetObjectName(), potion);
    return target->AddItem(position, item, false);
}

// Same filter as AddItem, so a potion may end up under a stack lying in a different sack from the
// one asked for. The drop sound belongs to items that were really placed; a filtered one returns
// before it.
bool PlayerInventoryCtrl::AddItemToStack(uint32_t itemId, unsigned sack, bool playSound)
{
    if (sack >= sacks.size())
        return false;
    if (auto* oneShot = ObjectManager::Get()->GetObject<OneShot>(itemId); oneShot != nullptr && OneShotFilter(oneShot))
        return true;
    Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (item == nullptr || !sacks[sack]->AddItem(item, true))
        return false;
    EnterPotion(item);
    if (playSound)
        item->PlayDropSound();
    return true;
}

bool PlayerInventoryCtrl::AddStackedItem(const Vec2& position, uint32_t visibleId,
                                         const std::vector<uint32_t>& hiddenIds, int sack)
{
    // The visible potion has to go in first: this call creates the stack that the hidden ids are
    // then pushed onto, in their given order.
    const bool placed = AddItem(position, visibleId, sack);
    if (const OneShot_Potion* potion = InventoryCtrlPotion(visibleId))
        for (uint32_t id : hiddenIds)
            AddToPotionStack(potion->GetObjectName(), visibleId, id);
    return placed;
}

// Works on items lying in a sack. A potion hidden under a stack lies in none, so its id returns
// false and leaves the map untouched.
bool PlayerInventoryCtrl::RemoveItem(uint32_t itemId, std::vector<uint32_t>& released)
{
    InventorySack* holder = nullptr;
    for (auto& sack : sacks)
        if (sack->ContainsItem(itemId)) {
            holder = sack.get();
            break;
        }
    if (holder == nullptr)
        return false;
    holder->RemoveItem(itemId);
    if (OneShot_Potion* potion = InventoryCtrlPotion(itemId)) {
        // The potion leaves alone: its count goes back to 0, and the ids it was hiding are
        // appended to released for the caller to deal with.
        potion->SetStackCount(0);
        RemoveFromPotionMap(potion->GetObjectName(), potion, released);
    }
    return true;
}

bool PlayerInventoryCtrl::IsSpaceAvailable(const Item* item) const
{
    if (item == nullptr)
        return false;
    // A potion that can slip under an existing stack needs no free cells, so that is asked before
    // the sacks are searched.
    if (const auto* potion = DynamicCast<OneShot_Potion>(const_cast<Item*>(item));
        potion != nullptr && IsStackingSpaceAvailable(potion))
        return true;
    for (const auto& sack : sacks)
        if (sack->IsSpaceForItem(item))
            return true;
    return false;
}

// True tells the caller to stop, because the item was used, refused or stacked. False means it
// still needs a place, as with a potion whose kind is unknown or has only full stacks.
bool PlayerInventoryCtrl::OneShotFilter(OneShot* oneShot)
{
    if (oneShot == nullptr)
        return false;
    const uint32_t id = oneShot->GetObjectId();
    if (DynamicCast<OneShot_Sack>(oneShot) != nullptr) {
        // A fifth bag cannot be carried: it leaves the inventory unused.
        if (!AddSack()) {
            if (controller != nullptr)
                controller->SendRemoveItemFromInventory(id);
        } else if (controller != nullptr) {
            // AddSack has already made room for the new bag; the controller now uses up the item
            // that granted it.
            controller->UseItem(id, true);
        }
        return true;
    }
    if (DynamicCast<OneShot_Gold>(oneShot) != nullptr || DynamicCast<OneShot_InstantReward>(oneShot) != nullptr) {
        if (controller != nullptr)
            controller->UseItem(id, true);
        return true;
    }
    auto* potion = DynamicCast<OneShot_Potion>(oneShot);
    if (potion == nullptr)
        return false;
    // A potion about to be hidden must not keep a count from an earlier life as the top of a
    // stack. If it is placed instead, it starts with nothing under it.
    potion->SetStackCount(0);
    return FindAndStackOneShot(potion);
}

// ---- Potion kinds ----

int PlayerInventoryCtrl::TypeOf(const OneShot_Potion* potion)
{
    auto* any = const_cast<OneShot_Potion*>(potion);
    // A scroll is a potion too: ask for it first.
    if (DynamicCast<OneShot_Scroll>(any) != nullptr)
        return HotSlotOption::SLOT_TYPE_SCROLL;
    if (DynamicCast<OneShot_PotionHealth>(any) != nullptr)
        return HotSlotOption::SLOT_TYPE_HEALTH_POTION;
    if (DynamicCast<OneShot_PotionMana>(any) != nullptr)
        return HotSlotOption::SLOT_TYPE_MANA_POTION;
    return kPotionTypeNone;
}

// Counts visible and hidden potions alike: one stack hiding 4 and another hiding none make 5 + 1 =
// 6. An entry without stacks gives 0, which is how a known kind the hero has run out of appears.
unsigned PlayerInventoryCtrl::Total(const PotionEntry& entry)
{
    unsigned total = 0;
    for (const PotionStack& stack : entry.stacks)
        total += stack.GetTotalPotions();
    return total;
}

const PlayerInventoryCtrl::PotionEntry* PlayerInventoryCtrl::Find(const std::string& name) const
{
    auto entry = potions.find(KeyOf(name));
    return entry != potions.end() ? &entry->second : nullptr;
}

// Looks at the first stack only, and gives null if the kind is unknown, has no stacks, or that
// stack's visible potion no longer resolves.
const OneShot_Potion* PlayerInventoryCtrl::FirstVisible(const std::string& name) const
{
    const PotionEntry* entry = Find(name);
    return entry != nullptr && !entry->stacks.empty() ? InventoryCtrlPotion(entry->stacks.front().GetVisiblePotion())
                                                       : nullptr;
}

unsigned PlayerInventoryCtrl::GetTotalPotions(const std::string& name) const
{
    const PotionEntry* entry = Find(name);
    return entry != nullptr ? Total(*entry) : 0;
}

unsigned PlayerInventoryCtrl::GetTotalPotions(int type) const
{
    unsigned total = 0;
    for (const auto& [key, entry] : potions)
        if (entry.type == type)
            total += Total(entry);
    return total;
}

int PlayerInventoryCtrl::GetTotalCooldown(int type) const
{
    for (const auto& [key, entry] : potions)
        if (entry.type == type && entry.totalCooldown != 0)
            return entry.totalCooldown;
    // Kinds at rest are skipped, so 0 means that no kind of the type is cooling down.
    return 0;
}

std::u16string PlayerInventoryCtrl::GetPotionText(const std::string& name) const
{
    const PotionEntry* entry = Find(name);
    return entry != nullptr ? entry->text : std::u16string();
}

std::string PlayerInventoryCtrl::GetButtonUpBitmapName(const std::string& name) const
{
    const PotionEntry* entry = Find(name);
    return entry != nullptr ? entry->upBitmap : std::string();
}

std::string PlayerInventoryCtrl::GetButtonDownBitmapName(const std::string& name) const
{
    const PotionEntry* entry = Find(name);
    return entry != nullptr ? entry->downBitmap : std::string();
}

float PlayerInventoryCtrl::GetTotalBonus(const std::string& name) const
{
    const PotionEntry* entry = Find(name);
    if (entry == nullptr)
        return 0.0f;
    const float life = parent != nullptr ? parent->GetPotentialLife() : 0.0f;
    const float mana = parent != nullptr ? parent->GetPotentialMana() : 0.0f;
    return entry->bonus.GetTotalValue(life, mana);
}

void PlayerInventoryCtrl::GetPotionNames(std::vector<std::string>& names) const
{
    for (const auto& [key, entry] : potions)
        names.push_back(key);
}

void PlayerInventoryCtrl::GetUniquePotionsOfType(int type, std::vector<std::string>& names) const
{
    // Map keys are unique already; the search guards against names the caller had in the list
    // before the call.
    for (const auto& [key, entry] : potions)
        if (entry.type == type && std::find(names.begin(), names.end(), key) == names.end())
            names.push_back(key);
}

bool PlayerInventoryCtrl::GetPotionTextOfType(const std::string& name, std::vector<GameTextLine>& lines) const
{
    auto* potion = const_cast<OneShot_Potion*>(FirstVisible(name));
    if (potion == nullptr)
        return false;
    // The object is the very potion lying in the sack, so the setting has to be put back once the
    // text is built, or later tooltips would lack their directions.
    potion->SuppressTextDirections(true);
    potion->GetUIDisplayText(parent, lines);
    potion->SuppressTextDirections(false);
    return true;
}

bool PlayerInventoryCtrl::IsOneShotReady(const std::string& name) const
{
    const OneShot_Potion* potion = FirstVisible(name);
    return potion == nullptr || potion->AreRequirementsMet(parent);
}

int PlayerInventoryCtrl::GetCurrentCooldown(const std::string& name) const
{
    auto entry = potions.find(KeyOf(name));
    return entry != potions.end() ? entry->second.currentCooldown : 0;
}

int PlayerInventoryCtrl::GetTotalCooldown(const std::string& name) const
{
    auto entry = potions.find(KeyOf(name));
    return entry != potions.end() ? entry->second.totalCooldown : 0;
}

int PlayerInventoryCtrl::GetCurrentCooldown(int type) const
{
    for (const auto& [key, entry] : potions)
        if (entry.type == type && entry.currentCooldown != 0)
            return entry.currentCooldown;
    return 0;
}

int PlayerInventoryCtrl::GetPotionType(const std::string& name) const
{
    auto entry = potions.find(KeyOf(name));
    return entry != potions.end() ? entry->second.type : kPotionTypeNone;
}

// Delivers the hidden ids only; the visible one is already known to the caller and is dropped.
// Without a matching stack the list stays as it was.
void PlayerInventoryCtrl::GetPotionsInStack(const std::string& name, uint32_t visibleId,
                                            std::vector<uint32_t>& out) const
{
    auto entry = potions.find(KeyOf(name));
    if (entry == potions.end())
        return;
    for (const PotionStack& stack : entry->second.stacks)
        if (stack.GetVisiblePotion() == visibleId) {
            uint32_t visible = 0;
            stack.GetPotions(visible, out);
            return;
        }
}

// Pushes onto the stack shown by visibleId without asking whether it is full, so keeping to the
// limit is up to the caller. An unknown kind or stack leaves everything unchanged.
void PlayerInventoryCtrl::AddToPotionStack(const std::string& name, uint32_t visibleId, uint32_t itemId)
{
    auto entry = potions.find(KeyOf(name));
    if (entry == potions.end())
        return;
    for (PotionStack& stack : entry->second.stacks)
        if (stack.GetVisiblePotion() == visibleId) {
            stack.PushStack(itemId);
            return;
        }
}

// Hides the potion under the first stack with room, in the order the stacks were made. The potion
// must not be lying in a sack at this point, since hidden ones belong to the map alone.
bool PlayerInventoryCtrl::FindAndStackOneShot(OneShot_Potion* potion)
{
    auto entry = potions.find(KeyOf(potion));
    if (entry == potions.end())
        return false;
    for (PotionStack& stack : entry->second.stacks)
        if (!stack.IsStackFull()) {
            stack.PushStack(potion->GetObjectId());
            return true;
        }
    return false;
}

bool PlayerInventoryCtrl::IsStackingSpaceAvailable(const OneShot_Potion* potion) const
{
    auto entry = potions.find(KeyOf(potion));
    if (entry == potions.end())
        return false;
    for (const PotionStack& stack : entry->second.stacks)
        if (!stack.IsStackFull())
            return true;
    return false;
}

bool PlayerInventoryCtrl::AddToOneShotMap(const std::string& name, OneShot_Potion* potion)
{
    auto entry = potions.find(KeyOf(name));
    if (entry == potions.end()) {
        CreatePotionMap(name, potion, false);
        return true;
    }
    // A kind that is already known gains a separate stack, even if another still has room; joining
    // one is the work of FindAndStackOneShot.
    entry->second.stacks.emplace_back(potion->GetObjectId());
    return false;
}

void PlayerInventoryCtrl::CreatePotionMap(const std::string& name, OneShot_Potion* potion, bool noStack)
{
    PotionEntry entry;
    entry.upBitmap = potion->GetButtonUpBitmapName();
    entry.downBitmap = potion->GetButtonDownBitmapName();
    entry.text = potion->GetGameDescription(false, false);
    entry.bonus = potion->GetBonus();
    entry.type = TypeOf(potion);
    if (!noStack)
        entry.stacks.emplace_back(potion->GetObjectId());
    // Replaces any entry under the same key, along with its stacks and running cooldown, so
    // callers check first that the kind is missing.
    potions[KeyOf(name)] = std::move(entry);
}

bool PlayerInventoryCtrl::AssurePotionMap(const std::string& name)
{
    if (potions.count(KeyOf(name)) != 0)
        return true;
    Object* made = ObjectManager::Get()->CreateObjectFromFile<Object>(name);
    auto* potion = DynamicCast<OneShot_Potion>(made);
    // The object is made only to read its data and is destroyed just below. Hence noStack:
    // entering its id would leave a stack whose visible potion is gone.
    if (potion != nullptr)
        CreatePotionMap(name, potion, true);
    if (made != nullptr)
        ObjectManager::Get()->DestroyObjectEx(made, __FILE__, __LINE__);
    return potion != nullptr;
}

// Matches by visible id, so a hidden potion finds nothing here. The kind's entry survives even
// when its last stack goes, which keeps its cooldown, text and bitmaps available.
void PlayerInventoryCtrl::RemoveFromPotionMap(const std::string& name, const Object* potion,
                                              std::vector<uint32_t>& released)
{
    auto entry = potions.find(KeyOf(name));
    if (potion == nullptr || entry == potions.end())
        return;
    auto& stacks = entry->second.stacks;
    for (auto stack = stacks.begin(); stack != stacks.end(); ++stack) {
        if (stack->GetVisiblePotion() != potion->GetObjectId())
            continue;
        uint32_t visible = 0;
        stack->GetPotions(visible, released);
        stacks.erase(stack);
        // Erasing invalidates the iterator, so the loop has to end here.
        return;
    }
}

// ---- Use ----

OneShot_Potion* PlayerInventoryCtrl::PickOneShot(std::vector<PotionStack>& stacks, bool& wasVisible)
{
    if (stacks.empty())
        return nullptr;
    PotionStack* chosen = &stacks.back();
    for (PotionStack& stack : stacks)
        if (!stack.IsStackFull()) {
            chosen = &stack;
            break;
        }
    // Nothing hidden means the visible potion itself is drunk. It stays in its stack and sack for
    // now, and wasVisible tells the caller to remove it.
    wasVisible = chosen->GetNumberInStack() == 0;
    return InventoryCtrlPotion(wasVisible ? chosen->GetVisiblePotion() : chosen->PopStack());
}

bool PlayerInventoryCtrl::UsePotionOfType(const std::string& name)
{
    auto entry = potions.find(KeyOf(name));
    // The cooldown is shared by type as well as by kind: after one health potion, other health
    // kinds are refused until it runs out.
    if (entry == potions.end() || GetCurrentCooldown(entry->second.type) > 0 || entry->second.currentCooldown > 0)
        return false;
    bool wasVisible = false;
    OneShot_Potion* potion = PickOneShot(entry->second.stacks, wasVisible);
    if (potion == nullptr)
        return false;
    const uint32_t id = potion->GetObjectId();
    if (wasVisible) {
        std::vector<uint32_t> released;
        // Takes the last potion out of both sack and map. The kind's entry is kept, so the
        // iterator still holds for the cooldown below, and released stays empty because the stack
        // hid nothing.
        RemoveItem(id, released);
    }
    // The delay is read before the controller uses the item, so the potion is not touched after
    // that call.
    entry->second.currentCooldown = potion->GetUseDelayTime();
    entry->second.totalCooldown = potion->GetUseDelayTime();
    if (controller != nullptr)
        controller->UseItem(id, true);
    return true;
}

bool PlayerInventoryCtrl::UsePotionOfType(int type, float low, float high)
{
    if (parent == nullptr)
        return false;
    const bool mana = type == HotSlotOption::SLOT_TYPE_MANA_POTION;
    const float current = mana ? parent->GetCurrentMana() : parent->GetCurrentLife();
    const float maximum = mana ? parent->GetManaLimit() : parent->GetLifeLimit();
    const int currentValue = static_cast<int>(current);
    const int maximumValue = static_cast<int>(maximum);
    const int missing = maximumValue - currentValue;
    // Both marks are amounts to restore, not levels. With 400 of 1000, low 0.5 and high 1.25,
    // missing is 600, lowMark 100 and highMark 850.
    const int lowMark = static_cast<int>(static_cast<float>(maximumValue) * low - static_cast<float>(currentValue));
    const int highMark = static_cast<int>(static_cast<float>(maximumValue) * high - static_cast<float>(currentValue));

    // One candidate per amount: the first kind in name order.
    std::map<int, const std::string*> candidates;
    for (const auto& [key, entry] : potions) {
        if (entry.type != type || Total(entry) == 0 || entry.stacks.empty())
            continue;
        const float points = mana ? entry.bonus.manaPoints : entry.bonus.lifePoints;
        candidates.try_emplace(static_cast<int>(points), &key);
    }
    const std::string* fits = nullptr;
    const std::string* reachesLow = nullptr;
    const std::string* fills = nullptr;
    const std::string* smallest = nullptr;
    // Amounts come in ascending order, so the first match in each group is its smallest. With the
    // marks above and amounts 50, 200, 700 and 900: 50 becomes smallest, 200 reachesLow, and 700
    // fits and ends the loop. Without the 700, 900 becomes fills, but 200 is chosen because
    // reachesLow ranks ahead of it.
    for (const auto& [amount, name] : candidates) {
        if (missing <= amount && amount <= highMark) {
            fits = name;
            break;
        }
        if (reachesLow == nullptr && lowMark <= amount && amount < missing)
            reachesLow = name;
        else if (fills == nullptr && amount >= missing)
            fills = name;
        else if (smallest == nullptr && amount < missing)
            smallest = name;
    }
    for (const std::string* chosen : {fits, reachesLow, fills, smallest})
        if (chosen != nullptr)
            return UsePotionOfType(*chosen);
    // Reached only when the hero carries no potion of the type. A chosen kind that is cooling down
    // also returns false, from the call above, and no other kind is tried in its place.
    return false;
}

void PlayerInventoryCtrl::UseOneShot(uint32_t itemId)
{
    if (const OneShot_Potion* potion = InventoryCtrlPotion(itemId)) {
        // Goes by kind, so the potion drunk may be a different one from itemId, often one hidden
        // in a stack. During a cooldown nothing is used and nothing leaves the sacks.
        UsePotionOfType(potion->GetObjectName());
        return;
    }
    std::vector<uint32_t> released;
    RemoveItem(itemId, released);
    if (controller != nullptr)
        controller->UseItem(itemId, true);
}

void PlayerInventoryCtrl::Update(int ms)
{
    for (auto& [key, entry] : potions) {
        if (entry.currentCooldown <= 0)
            continue;
        entry.currentCooldown -= ms;
        // Both figures are cleared together, so a finished kind reports no total either. With 500
        // left and steps of 300, the first leaves 200 and the second would reach -100, which is
        // set to 0.
        if (entry.currentCooldown <= 0) {
            entry.currentCooldown = 0;
            entry.totalCooldown = 0;
        }
    }
}

} // namespace GAME
