/*
 * Stands in for real input devices: it answers from fields the test sets and hands out key and
 * mouse records queued by the press, release and wheel helpers. Open and Acquire gate the device
 * reads: Acquire succeeds only while open, and reads of key state, mouse state and both record
 * queues fail until it has. Lock keys, cursor position, key names and dead-key composition answer
 * without that gate.
 */
#include "Support/ScriptedInput.h"

namespace GAME {

bool ScriptedInput::Open(void* /*window*/, unsigned /*keyboardBufferSize*/, unsigned /*mouseBufferSize*/)
{
    isOpen = openSucceeds;
    return openSucceeds;
}

void ScriptedInput::Close()
{
    isOpen = false;
    acquired = false;
    ++closeCalls;
}

bool ScriptedInput::Acquire()
{
    ++acquireCalls;
    acquired = isOpen && acquireSucceeds;
    return acquired;
}

void ScriptedInput::Unacquire()
{
    acquired = false;
}

bool ScriptedInput::ReadKeyState(InputKeyState& state)
{
    if (!acquired || !keyStateReadSucceeds)
        return false;
    state = keyState;
    return true;
}

uint8_t ScriptedInput::GetLockKeyState(uint32_t key)
{
    const auto found = lockKeyStates.find(key);
    return found == lockKeyStates.end() ? 0 : found->second;
}

bool ScriptedInput::ReadKeyRecords(std::vector<InputKeyRecord>& records)
{
    records.clear();
    if (!acquired)
        return false;
    // The caller's vector was cleared above, so the swap both delivers the queue and empties it. A
    // read refused for lack of Acquire leaves the queue for a later one.
    records.swap(keyRecords);
    return true;
}

bool ScriptedInput::ReadMouseState(InputMouseState& state)
{
    if (!acquired)
        return false;
    state = mouseState;
    // The wheel is a movement since the last read: after TurnWheel(120) twice one read gives 240
    // and the next 0, while the other fields stay as set.
    mouseState.wheel = 0;
    return true;
}

bool ScriptedInput::ReadMouseRecords(std::vector<InputMouseRecord>& records, bool& overflowed)
{
    records.clear();
    overflowed = mouseOverflowed;
    // The overflow is reported once, and a read that fails because nothing is acquired uses it up
    // too.
    mouseOverflowed = false;
    if (!acquired)
        return false;
    records.swap(mouseRecords);
    return true;
}

bool ScriptedInput::GetCursorPosition(float& x, float& y)
{
    x = cursorX;
    y = cursorY;
    return true;
}

std::u16string ScriptedInput::ComposeDeadKey(uint32_t deadKey, const std::u16string& text)
{
    const auto found = compositions.find({deadKey, text});
    return found == compositions.end() ? text : found->second;
}

bool ScriptedInput::GetKeyName(uint32_t key, std::u16string& name)
{
    const auto found = keyNames.find(key);
    if (found == keyNames.end())
        return false;
    name = found->second;
    return true;
}

void ScriptedInput::PressKey(uint32_t key, const std::u16string& text)
{
    keyRecords.push_back(InputKeyRecord{key, true, text, false});
}

void ScriptedInput::ReleaseKey(uint32_t key, const std::u16string& text)
{
    keyRecords.push_back(InputKeyRecord{key, false, text, false});
}

void ScriptedInput::PressDeadKey(uint32_t key)
{
    keyRecords.push_back(InputKeyRecord{key, true, std::u16string(), true});
}

void ScriptedInput::PressButton(int button)
{
    mouseRecords.push_back(InputMouseRecord{InputMouseRecord::Kind::Button, button, true, 0});
}

void ScriptedInput::ReleaseButton(int button)
{
    mouseRecords.push_back(InputMouseRecord{InputMouseRecord::Kind::Button, button, false, 0});
}

void ScriptedInput::TurnWheel(int amount)
{
    // A turn goes into both the queue and the state, so code using either way of reading sees it.
    mouseRecords.push_back(InputMouseRecord{InputMouseRecord::Kind::Wheel, 0, false, amount});
    mouseState.wheel += amount;
}

} // namespace GAME
