#include "Game/Items/Inventory/PlayerInventoryCtrl.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

namespace {

const std::map<uint32_t, Rect> kInventoryCtrlNoItems;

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

void PotionStack::ShowCount() const
{
    if (OneShot_Potion* potion = InventoryCtrlPotion(visible))
        potion->SetStackCount(GetNumberInStack());
}

void PotionStack::GetPotions(uint32_t& visibleOut, std::vector<uint32_t>& hiddenOut) const
{
    visibleOut = visible;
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
    AddSack();
}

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
        sack->SetDims(static_cast<int>(cells.x) * static_cast<int>(sack->GetCellWidth()),
                      static_cast<int>(cells.y) * static_cast<int>(sack->GetCellHeight()), true);
    }
    sacks.push_back(std::move(sack));
    if (index == 1)
        selectedSack = 1;
    return true;
}

void PlayerInventoryCtrl::RestoreNumberOfSacks(unsigned count)
{
    while (sacks.size() < count && AddSack()) {
    }
}

InventorySack* PlayerInventoryCtrl::SackAt(int sack)
{
    const int index = sack < 0 ? static_cast<int>(focusedSack) : sack;
    return index < static_cast<int>(sacks.size()) ? sacks[static_cast<size_t>(index)].get() : nullptr;
}

InventorySack* PlayerInventoryCtrl::GetSack(int sack)
{
    return SackAt(sack);
}

const InventorySack* PlayerInventoryCtrl::GetSack(int sack) const
{
    return const_cast<PlayerInventoryCtrl*>(this)->SackAt(sack);
}

void PlayerInventoryCtrl::SetFocusSackNumber(unsigned sack)
{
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
    return potion != nullptr && !AddToOneShotMap(potion->GetObjectName(), potion);
}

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
    if (!anySack || selectedSack == 0)
        return false;
    if (sacks[selectedSack]->AddItem(item, true)) {
        EnterPotion(item);
        return true;
    }
    for (unsigned index = 0; index < sacks.size(); ++index) {
        if (index == selectedSack || !sacks[index]->AddItem(item, true))
            continue;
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
    if (auto* potion = DynamicCast<OneShot_Potion>(item))
        AddToOneShotMap(potion->GetObjectName(), potion);
    return target->AddItem(position, item, false);
}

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
    const bool placed = AddItem(position, visibleId, sack);
    if (const OneShot_Potion* potion = InventoryCtrlPotion(visibleId))
        for (uint32_t id : hiddenIds)
            AddToPotionStack(potion->GetObjectName(), visibleId, id);
    return placed;
}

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
        potion->SetStackCount(0);
        auto entry = potions.find(KeyOf(potion));
        if (entry != potions.end()) {
            auto& stacks = entry->second.stacks;
            for (auto stack = stacks.begin(); stack != stacks.end(); ++stack) {
                if (stack->GetVisiblePotion() != itemId)
                    continue;
                uint32_t visible = 0;
                stack->GetPotions(visible, released);
                stacks.erase(stack);
                break;
            }
        }
        potion->SetStackCount(0);
    }
    return true;
}

bool PlayerInventoryCtrl::IsSpaceAvailable(const Item* item) const
{
    if (item == nullptr)
        return false;
    if (const auto* potion = DynamicCast<OneShot_Potion>(const_cast<Item*>(item));
        potion != nullptr && IsStackingSpaceAvailable(potion))
        return true;
    for (const auto& sack : sacks)
        if (sack->IsSpaceForItem(item))
            return true;
    return false;
}

bool PlayerInventoryCtrl::OneShotFilter(OneShot* oneShot)
{
    // Sacks, gold and instant rewards come with their kinds; a potion joins
    // a stack of its kind when one has room.
    auto* potion = DynamicCast<OneShot_Potion>(oneShot);
    if (potion == nullptr)
        return false;
    potion->SetStackCount(0);
    return FindAndStackOneShot(potion);
}

// ---- Potion kinds ----

unsigned PlayerInventoryCtrl::GetTotalPotions(const std::string& name) const
{
    auto entry = potions.find(KeyOf(name));
    if (entry == potions.end())
        return 0;
    unsigned total = 0;
    for (const PotionStack& stack : entry->second.stacks)
        total += stack.GetTotalPotions();
    return total;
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
    auto [entry, created] = potions.try_emplace(KeyOf(name));
    entry->second.stacks.emplace_back(potion->GetObjectId());
    return created;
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
    wasVisible = chosen->GetNumberInStack() == 0;
    return InventoryCtrlPotion(wasVisible ? chosen->GetVisiblePotion() : chosen->PopStack());
}

bool PlayerInventoryCtrl::UsePotionOfType(const std::string& name)
{
    auto entry = potions.find(KeyOf(name));
    if (entry == potions.end() || GetCurrentCooldown(entry->second.type) > 0 || entry->second.currentCooldown > 0)
        return false;
    bool wasVisible = false;
    OneShot_Potion* potion = PickOneShot(entry->second.stacks, wasVisible);
    if (potion == nullptr)
        return false;
    const uint32_t id = potion->GetObjectId();
    if (wasVisible) {
        std::vector<uint32_t> released;
        RemoveItem(id, released);
    }
    entry->second.currentCooldown = potion->GetUseDelayTime();
    entry->second.totalCooldown = potion->GetUseDelayTime();
    if (controller != nullptr)
        controller->UseItem(id, true);
    return true;
}

void PlayerInventoryCtrl::UseOneShot(uint32_t itemId)
{
    if (const OneShot_Potion* potion = InventoryCtrlPotion(itemId)) {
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
        if (entry.currentCooldown <= 0) {
            entry.currentCooldown = 0;
            entry.totalCooldown = 0;
        }
    }
}

} // namespace GAME
