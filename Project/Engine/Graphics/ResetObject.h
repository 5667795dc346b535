#pragma once

namespace GAME {

// An object that holds render-device objects and must give them up before
// the device is reset and make them again afterwards. It registers itself
// with Engine::RegisterResetObject and leaves with UnregisterResetObject;
// the engine calls registered objects in the order they registered.
class ResetObject
{
public:
    ResetObject() = default;
    virtual ~ResetObject() = default;

    // Releases every device object the object holds.
    virtual void PreDeviceReset() = 0;
    // Creates them again.
    virtual void PostDeviceReset() = 0;
};

} // namespace GAME
