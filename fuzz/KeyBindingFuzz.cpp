// Key-binding files: whatever the text, the two tables stay in step, no code
// out of range is held, and the map written back reads into the same map.
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Main/App/KeyBindingMap.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KeyBindingMap map;
    map.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));

    int held[KeyBindingMap::kNumKeys] = {};
    for (int action = 0; action < KeyBindingMap::kNumActions; ++action)
        for (int slot = 0; slot < KeyBindingMap::kNumSlots; ++slot)
        {
            const int key = map.GetKey(action, slot);
            FUZZ_CHECK(key >= 0 && key < KeyBindingMap::kNumKeys);
            FUZZ_CHECK(key != KeyBindingMap::kEscapeKey);
            if (key == 0)
                continue;
            FUZZ_CHECK(action != 0);
            FUZZ_CHECK(held[key] == 0);
            held[key] = action;
        }
    for (int key = 0; key < KeyBindingMap::kNumKeys; ++key)
        FUZZ_CHECK(map.GetAction(key) == held[key]);

    const std::string saved = map.SaveToText();
    KeyBindingMap again;
    again.LoadFromText(saved);
    FUZZ_CHECK(again.SaveToText() == saved);
    return 0;
}
