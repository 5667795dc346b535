/*
 * An input device for tests that answers key queries from a plain set and reports no button or
 * mouse events; its other operations do nothing.
 */
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "Engine/Display/InputDevice.h"

namespace GAME {

// A keyboard whose held keys the test sets.
class HeldKeys : public InputDevice
{
public:
    // A key counts as held from the moment its code is inserted until it is erased; Update does
    // not change the set.
    std::set<uint32_t> down;

    bool Initialize(void*, unsigned, unsigned) override { return true; }
    void Update() override {}
    bool IsKeyDown(uint32_t key) const override { return down.count(key) != 0; }
    int GetNumButtonEvents() const override { return 0; }
    ButtonEvent GetButtonEvent(int) const override { return ButtonEvent(); }
    int GetNumMouseEvents() const override { return 0; }
    MouseEvent GetMouseEvent(int) const override { return MouseEvent(); }
    bool GetKeyName(uint32_t, std::u16string&) const override { return false; }
    void SetSystemKeyHandling(bool) override {}
    void SetMouseScale(float, float) override {}
    void Activate() override {}
    void Deactivate() override {}
};

} // namespace GAME
