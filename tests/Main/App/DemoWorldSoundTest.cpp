// The demo world sounds, in process, mixed by OpenAL Soft's loopback device:
// standing in the vale the player hears its drone and its ambient bed, and
// sees its name.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Audio/AmbientSession.h"
#include "Engine/Audio/AudioBackend.h"
#include "Engine/Audio/Jukebox.h"
#include "Engine/Audio/MusicSession.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Audio/OpenALAudioBackend.h"
#include "Engine/Platform/Registry.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Items/Player.h"
#include "Support/ProgramFixture.h"
#include "Support/RecordingAudioBackend.h"

namespace GAME {
namespace {

double Rms(const std::vector<int16_t>& samples)
{
    double sum = 0.0;
    for (int16_t sample : samples)
        sum += static_cast<double>(sample) * sample;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

class DemoWorldSoundTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        SetAudioBackendFactory([this] {
            auto loopback = std::make_unique<OpenALAudioBackend>(OpenALAudioBackend::Output::Loopback);
            device = loopback.get();
            return loopback;
        });
    }

    void TearDown() override
    {
        ProgramFixture::TearDown();
        SetAudioBackendFactory([] { return std::make_unique<RecordingAudioBackend>(); });
    }

    // A frame of the program after 100 ms of the test's clock.
    void Pass()
    {
        clock.Advance(100);
        game->RunPass();
    }

    // The seconds of `seconds` in which the mix is silent, each second of the program's clock
    // followed by a second of the mix.
    std::vector<int> SilentSeconds(int seconds)
    {
        std::vector<int> silent;
        std::vector<int16_t> mix(44100 * 2);
        for (int second = 0; second < seconds; ++second) {
            for (int pass = 0; pass < 10; ++pass)
                Pass();
            if (!device->RenderLoopback(mix.data(), 44100) || Rms(mix) < 100.0)
                silent.push_back(second);
        }
        return silent;
    }

    FakeClock clock;
    OpenALAudioBackend* device = nullptr;
};

// The title theme plays once and the wind under it loops: the main menu is never silent.
TEST_F(DemoWorldSoundTest, TheMainMenuSoundsForHalfAMinute)
{
    InstallDemo();
    StartGame({}, [this](TestGame& program) { program.clock = &clock; });
    ASSERT_NE(device, nullptr) << "the engine plays on the loopback device";
    EXPECT_EQ(SilentSeconds(30), std::vector<int>{});
}

// The vale's drone comes and goes, its bed of birdsong loops: standing there, every second
// sounds.
TEST_F(DemoWorldSoundTest, TheValeSoundsForHalfAMinute)
{
    ASSERT_NE(EnterWorld(&clock), nullptr);
    ASSERT_NE(device, nullptr) << "the engine plays on the loopback device";
    EXPECT_EQ(SilentSeconds(30), std::vector<int>{});
}

TEST_F(DemoWorldSoundTest, InTheValeTheDroneAndTheAmbientBedPlayAndItsNameShows)
{
    ASSERT_NE(EnterWorld(&clock), nullptr);
    ASSERT_NE(device, nullptr) << "the engine plays on the loopback device";
    ASSERT_EQ(game->GetPlayer()->GetRegion(), gEngine->GetWorld()->GetRegion(0));

    // The name shows for nine seconds from the first frame the world is under the player,
    // which comes while the loading screen still fades out (how long that took on the test's
    // clock depends on how many passes the loading took): it is checked on the first frame.
    Pass();
    EXPECT_EQ(gEngine->GetCinematicText(), "tagDemoVale");
    EXPECT_GT(gEngine->GetCinematicTextAlpha(), 0.0f) << "the vale's name shows";

    // The drone's first gap is at most five seconds.
    for (int frame = 1; frame < 60; ++frame)
        Pass();
    const AmbianceManager* ambiance = gEngine->GetAmbianceManager();
    EXPECT_TRUE(ambiance->IsTargetSet()) << "the rules give it the player every frame";
    EXPECT_EQ(ambiance->GetCurrentMusicPlaylist(), "Records/Sounds/Demo/Music.dbr");
    Jukebox* jukebox = Jukebox::Get();
    SoundManager* sounds = gEngine->GetSoundManager();
    MusicSession* music = jukebox->GetMusicSession();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetRecordName(), "Records/Sounds/Demo/Music.dbr");
    EXPECT_TRUE(sounds->IsPlaying(music->GetDrone())) << "the drone plays";
    AmbientSession* ambience =
        jukebox->GetAmbientSession() != nullptr ? jukebox->GetAmbientSession() : jukebox->GetIncomingAmbientSession();
    ASSERT_NE(ambience, nullptr);
    EXPECT_EQ(ambience->GetRecordName(), "Records/Sounds/Demo/Ambience.dbr");
    EXPECT_TRUE(sounds->IsPlaying(ambience->GetLoop())) << "the bed plays";

    std::vector<int16_t> mix(44100 / 2 * 2);
    ASSERT_TRUE(device->RenderLoopback(mix.data(), 44100 / 2));
    EXPECT_GT(Rms(mix), 100.0) << "the mix is not silent";
}

} // namespace
} // namespace GAME
