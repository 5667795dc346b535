/*
 * Keeps two tables that mirror each other: the keys of each action's slots, and the action each
 * key triggers. Bind, UnbindKey and ClearSlot change both sides together; SetDefaults clears
 * everything and then goes through Bind, as LoadFromText does for each key it accepts. Load
 * completes an interrupted save, reads the file and hands its text to LoadFromText, while Save
 * passes the output of SaveToText to an atomic write. A constant table of actions supplies the
 * factory keys as well as the names and tags used by the two free functions at the end.
 */
#include "Main/App/KeyBindingMap.h"

#include <cstdio>
#include <vector>

#include "Engine/Files/FileAtomic.h"
#include "Engine/Files/IOAtomicWrite.h"

namespace GAME {

namespace {

// One row of the action table; the row's index is the action id.
struct ActionInfo
{
    // Null for actions that records cannot name.
    const char* name;
    // Must not be null: GetKeyBindingActionTag builds a std::string from it.
    const char* tag;
    // A 0 leaves that slot empty; SetDefaults skips it.
    int defaultKeys[KeyBindingMap::kNumSlots];
};

// Row order fixes the action ids and, with them, the meaning of saved files, where a line's
// position picks the action: a row inserted in the middle would shift the keys of the actions
// after it. A factory key may stand in one row only, since SetDefaults binds row by row and a
// repeat would take the key from the earlier row.
const ActionInfo kActions[KeyBindingMap::kNumActions] = {
    {nullptr, "<none>", {0, 0}},
    {"CharacterWindow", "tagKeybind01", {46, 23}},
    {"SkillWindow", "tagKeybind02", {31, 0}},
    {"QuestWindow", "tagKeybind03", {16, 0}},
    {"MapWindow", "tagKeybind04", {50, 0}},
    {"ChatWindow", "tagKeybind05", {20, 0}},
    {"PartyWindow", "tagKeybind06", {25, 0}},
    {"OptionsWindow", "tagKeybind07", {34, 0}},
    {"HelpWindow", "tagKeybind32", {35, 0}},
    {"HotSlotSelect1", "tagKeybind08", {2, 0}},
    {"HotSlotSelect2", "tagKeybind09", {3, 0}},
    {"HotSlotSelect3", "tagKeybind10", {4, 0}},
    {"HotSlotSelect4", "tagKeybind11", {5, 0}},
    {"HotSlotSelect5", "tagKeybind12", {6, 0}},
    {"HotSlotSelect6", "tagKeybind13", {7, 0}},
    {"HotSlotSelect7", "tagKeybind14", {8, 0}},
    {"HotSlotSelect8", "tagKeybind15", {9, 0}},
    {"HotSlotSelect9", "tagKeybind16", {10, 0}},
    {"HotSlotSelect0", "tagKeybind17", {11, 0}},
    {"Cycle_SecondaryHotSlot_Next", "tagKeybind24", {126, 0}},
    {"Cycle_SecondaryHotSlot_Prev", "tagKeybind25", {121, 0}},
    {"Camera_Zoom_In", "tagKeybind20", {145, 0}},
    {"Camera_Zoom_Out", "tagKeybind21", {146, 0}},
    {"Camera_Max_Zoom_In", "tagKeybind22", {79, 0}},
    {"Camera_Max_Zoom_Out", "tagKeybind23", {81, 0}},
    {"Camera_Default_Zoom", "tagKeybind34", {80, 0}},
    {"DrinkManaPotion", "tagKeybind19", {18, 0}},
    {"DrinkHealthPotion", "tagKeybind18", {19, 0}},
    {"MapWindow_CenterMap", "tagKeybind30", {82, 0}},
    {"DropItem", "tagKeybind26", {32, 0}},
    {"PortalStone_Activate", "tagKeybind31", {38, 0}},
    {"WeaponSwap", "tagKeybind33", {17, 0}},
    {"DisplayGroundItemPopupsNoFilter", "tagKeybind27", {44, 0}},
    {"DisplayGroundItemPopupsFilterBrokenItems", "tagKeybind28", {56, 118}},
    {"DisplayGroundItemPopupsFilterBrokenAndCommonItems", "tagKeybind29", {45, 0}},
    {"TargetPet", "tagKeybind35", {29, 107}},
    {"StationaryAttack", "tagKeybind36", {42, 54}},
    {nullptr, "tagKeybind37", {57, 0}},
    {nullptr, "tagKeybind38", {14, 0}},
    {nullptr, "tagKeybind39", {43, 0}},
    {"ToggleHotSlotBar", "xTagKeybind40", {21, 0}},
    {"SelectPet1", "xtagSelectPet1", {60, 0}},
    {"SelectPet2", "xtagSelectPet2", {61, 0}},
    {"SelectPet3", "xtagSelectPet3", {62, 0}},
    {"SelectPet4", "xtagSelectPet4", {63, 0}},
    {"SelectPet5", "xtagSelectPet5", {64, 0}},
    {"SelectPetAll", "xtagSelectAllPets", {65, 0}},
    {nullptr, "", {0, 0}},
};

// 0 passes, because Bind takes it as the request to empty a slot.
bool IsKey(int key) { return key >= 0 && key < KeyBindingMap::kNumKeys; }
bool IsAction(int action) { return action >= 0 && action < KeyBindingMap::kNumActions; }
bool IsSlot(int slot) { return slot >= 0 && slot < KeyBindingMap::kNumSlots; }

// Independent of the locale, and well defined for negative char values, which isspace is not.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads the text the way "%d" does: blanks skipped, an optional sign, then
// digits. Values beyond int saturate (they are out of every range anyway).
class NumberReader
{
public:
    explicit NumberReader(std::string_view text) : text(text) {}

    // On failure value keeps its old content, and a sign without digits is not consumed.
    bool ReadInt(int& value)
    {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        size_t i = at;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
        long long magnitude = 0;
        // Digits past the limit are consumed but no longer added, so the product cannot overflow:
        // 99999999999 stops growing at 9999999999 and is then cut to 2147483647, which IsKey
        // refuses.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            if (magnitude <= 0x7FFFFFFFLL)
                magnitude = magnitude * 10 + (text[i] - '0');
        at = i;
        if (magnitude > 0x7FFFFFFFLL)
            magnitude = 0x7FFFFFFFLL;
        value = static_cast<int>(negative ? -magnitude : magnitude);
        return true;
    }

    // Takes the character when it comes next (no blanks skipped).
    void Skip(char c)
    {
        if (at < text.size() && text[at] == c)
            ++at;
    }

private:
    // Only a view: the caller's text must outlive the reader.
    std::string_view text;
    size_t at = 0;
};

} // namespace

KeyBindingMap::KeyBindingMap() { SetDefaults(); }

int KeyBindingMap::GetAction(int key) const { return IsKey(key) ? keyActions[static_cast<size_t>(key)] : 0; }

int KeyBindingMap::GetKey(int action, int slot) const
{
    if (!IsAction(action) || !IsSlot(slot))
        return 0;
    return actionKeys[static_cast<size_t>(action)][static_cast<size_t>(slot)];
}

void KeyBindingMap::UnbindKey(int key)
{
    if (key == 0 || !IsKey(key))
        return;
    // A reference into the table, so the assignment at the end clears the entry. The slots have to
    // be looked up before that, while holder still names the action.
    int& holder = keyActions[static_cast<size_t>(key)];
    if (holder == 0)
        return;
    auto& slots = actionKeys[static_cast<size_t>(holder)];
    if (slots[0] == key)
        slots[0] = 0;
    else if (slots[1] == key)
        slots[1] = 0;
    holder = 0;
}

void KeyBindingMap::ClearSlot(int action, int slot)
{
    if (!IsAction(action) || !IsSlot(slot))
        return;
    int& key = actionKeys[static_cast<size_t>(action)][static_cast<size_t>(slot)];
    if (key == 0)
        return;
    // The key's entry goes first: key refers to the slot itself, and once it is 0 the entry could
    // no longer be found.
    keyActions[static_cast<size_t>(key)] = 0;
    key = 0;
}

bool KeyBindingMap::Bind(int key, int action, int slot)
{
    // Action 0 means no action: a key bound there could not be told from an
    // unbound one and would end up in two actions.
    if (!IsKey(key) || !IsAction(action) || action == 0 || !IsSlot(slot))
        return false;
    // Both old partners must be released before the new pair is written. With action 1 holding
    // {46, 23}, Bind(23, 1, 0) empties slot 1, then frees key 46 from slot 0, and leaves {23, 0}.
    UnbindKey(key);
    ClearSlot(action, slot);
    // Entry 0 of keyActions is not written, so GetAction(0) stays 0.
    if (key == 0)
        return true;
    actionKeys[static_cast<size_t>(action)][static_cast<size_t>(slot)] = key;
    keyActions[static_cast<size_t>(key)] = action;
    return true;
}

void KeyBindingMap::SetDefaults()
{
    for (auto& slots : actionKeys)
        slots = {0, 0};
    keyActions.fill(0);
    // Both tables are empty by now, so no earlier binding can interfere.
    for (int action = 0; action < kNumActions; ++action)
        for (int slot = 0; slot < kNumSlots; ++slot)
            if (kActions[action].defaultKeys[slot] != 0)
                Bind(kActions[action].defaultKeys[slot], action, slot);
}

void KeyBindingMap::LoadFromText(std::string_view text)
{
    NumberReader reader(text);
    for (int action = 0; action < kNumActions; ++action)
    {
        // Read only to move past it; the loop counter decides the action.
        int ignoredId = 0;
        if (!reader.ReadInt(ignoredId))
            return;
        reader.Skip(':');
        for (int slot = 0; slot < kNumSlots; ++slot)
        {
            int key = 0;
            if (!reader.ReadInt(key))
                return;
            if (key != kEscapeKey && IsKey(key))
                Bind(key, action, slot);
        }
    }
}

bool KeyBindingMap::Load(const std::string& path)
{
    // A save cut short by a crash is completed before the file is read.
    FileAtomic(path, 0).Recover();
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return false;
    std::string text;
    char buffer[4096];
    size_t got = 0;
    // The size is tested before each read, so a block may carry the text past the limit; the
    // resize below cuts the excess.
    while (text.size() < kMaxFileSize && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    // Asked before fclose, as the stream is gone afterwards. A read error returns before anything
    // is bound, so a partly read file changes no binding.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return false;
    if (text.size() > kMaxFileSize)
        text.resize(kMaxFileSize);
    LoadFromText(text);
    return true;
}

std::string KeyBindingMap::SaveToText() const
{
    std::string text;
    char line[64];
    for (int action = 0; action < kNumActions; ++action)
    {
        // The factory keys of action 1 give "1: 46 23". Ids and keys have at most three digits, so
        // a line fits the buffer easily and length is its true size.
        const int length = std::snprintf(line, sizeof line, "%d: %d %d\n", action, GetKey(action, 0),
                                         GetKey(action, 1));
        text.append(line, static_cast<size_t>(length));
    }
    return text;
}

bool KeyBindingMap::Save(const std::string& path) const
{
    // Replaced whole: a crash during the write leaves the old bindings or the new ones.
    const std::string text = SaveToText();
    return IOAtomicWrite::WriteWhole(path, text.data(), static_cast<unsigned>(text.size()));
}

int GetKeyBindingActionId(std::string_view name)
{
    // Rows without a name are skipped, since comparing with a null pointer would be undefined. Row
    // 0 is one of them, so a result of 0 cannot be a match.
    for (int action = 0; action < KeyBindingMap::kNumActions; ++action)
        if (kActions[action].name != nullptr && name == kActions[action].name)
            return action;
    return 0;
}

const std::string& GetKeyBindingActionTag(int action)
{
    // Built once, on the first call, and kept, so that the returned references stay valid between
    // calls.
    static const std::vector<std::string> tags = [] {
        std::vector<std::string> list;
        for (const ActionInfo& info : kActions)
            list.emplace_back(info.tag);
        return list;
    }();
    static const std::string none;
    return IsAction(action) ? tags[static_cast<size_t>(action)] : none;
}

} // namespace GAME
