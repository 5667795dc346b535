#pragma once

#include <cstdint>

#include "Engine/Audio/AudioBackend.h"
#include "Engine/Audio/SoundDescriptor.h"

namespace GAME {

// One playing sound of the sound manager: made by the manager, kept on its
// free list between plays and freed only at shut-down.
struct SoundInstance
{
    bool is3D = false;
    SoundDescriptor descriptor;
    AudioHandle stream = 0;
    AudioHandle sample = 0;
    AudioHandle sample3D = 0;
    int32_t slotIndex = 0;
    int32_t playOrder = 0;
    // Cleared when a fade starts: the distance check leaves it alone then.
    bool fadeable = true;
    bool onSoftwareProvider = false;
    SoundInstance* next = nullptr;
};

} // namespace GAME
