#pragma once

#include <array>
#include <string>
#include <string_view>

namespace GAME {

// The player's keys for the game's numbered actions: up to two key codes per
// action (slots 0 and 1) and, for each key code, the one action it triggers.
// Every operation keeps the two tables in step: a key code other than 0 sits
// in at most one slot of one action, and its entry names exactly that action.
//
// The key-binding file holds one line "<id>: <slot 0> <slot 1>" per action,
// in id order.
class KeyBindingMap
{
public:
    static constexpr int kNumActions = 48;
    static constexpr int kNumSlots = 2;
    // Key codes run from 0 (no key) to 147.
    static constexpr int kNumKeys = 148;
    // Escape is never bound from the file: the menus need it.
    static constexpr int kEscapeKey = 1;
    // Reading stops here: a key-binding file is a few hundred bytes.
    static constexpr size_t kMaxFileSize = 1 << 20;

    // Starts with the defaults.
    KeyBindingMap();

    // The action the key triggers; 0 for none and for codes out of range.
    int GetAction(int key) const;
    // The key in the action's slot; 0 when empty or out of range.
    int GetKey(int action, int slot) const;

    // Takes the key from the action that held it, empties the slot, then puts
    // the key there. Key 0 only empties the slot. False, nothing changed, for
    // a key, action or slot out of range and for action 0 (no action).
    bool Bind(int key, int action, int slot);
    // Takes the key from the action that holds it.
    void UnbindKey(int key);
    // Empties one slot.
    void ClearSlot(int action, int slot);

    // Empties both tables and binds the factory keys.
    void SetDefaults();

    // Reads the key-binding file over the current bindings. False, nothing
    // changed, when the file cannot be opened.
    bool Load(const std::string& path);
    // The bindings the text gives, line by line over the current ones. The
    // position of a line decides its action; the number before its colon is
    // skipped. Key 1 and codes out of range leave their slot as it was; the
    // end of the text, or text that is not a number, ends the reading with
    // what was read so far bound.
    void LoadFromText(std::string_view text);
    // Writes all 48 lines; false when the file cannot be written whole.
    bool Save(const std::string& path) const;
    std::string SaveToText() const;

private:
    std::array<std::array<int, kNumSlots>, kNumActions> actionKeys{};
    std::array<int, kNumKeys> keyActions{};
};

// The action of a name used in records; exact and case-sensitive. 0 for any
// other text.
int GetKeyBindingActionId(std::string_view name);
// The localization tag of an action shown in the options screen; empty for
// ids out of range.
const std::string& GetKeyBindingActionTag(int action);

} // namespace GAME
