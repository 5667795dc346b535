#include <cstdlib>

#include <gtest/gtest.h>

#include "Engine/Audio/AudioBackend.h"
#include "Support/LoopbackOnlyNetwork.h"
#include "Support/RecordingAudioBackend.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // No test opens the sound card: an engine's sound manager plays on a
    // recording backend, and the tests that mix for real use loopback devices.
    GAME::SetAudioBackendFactory([] { return std::make_unique<GAME::RecordingAudioBackend>(); });
    // Nor does OpenAL Soft load its system backends (PulseAudio, ALSA) beside
    // the loopback devices: they are not needed, and their threads are not
    // ours to check.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // No window and no sound device, unless the caller asks for them.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // No datagram leaves this machine: a test that sends anywhere but 127.0.0.1 fails.
    GAME::InstallLoopbackOnlyNetwork();
    return RUN_ALL_TESTS();
}
