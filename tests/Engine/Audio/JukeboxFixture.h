#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Audio/Jukebox.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Options.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Support/AmbianceManagerTestPeer.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/GameRecordWriter.h"
#include "Support/RecordingAudioBackend.h"
#include "Writers/SoundSignals.h"
#include "Writers/WavWriter.h"
#include "Support/WorldBuilder.h"

namespace GAME {

// An engine whose sound plays on the recording backend, a clock the test
// drives and records the test writes. Music files are ".mp3" names (streams,
// which the recording backend opens by name); one-shots are short WAV files
// of the data folder.
class JukeboxFixture : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        for (const char* name : {"Sounds/a.wav", "Sounds/b.wav", "Sounds/c.wav"})
            WriteData(name, WriteWav(ToneSignal(800.0, 22050, 2205, 1, 0.5), 1, 22050));
        ASSERT_NO_FATAL_FAILURE(Initialize());
        sounds = engine->GetSoundManager();
        ASSERT_NE(sounds, nullptr);
        backend = static_cast<RecordingAudioBackend*>(sounds->GetBackend());
        // Fades advance by the test's frame, not the engine's.
        sounds->SetFrameSources([this] { return frameMs; }, [this] { return engine->GetOptions(); });
        region = std::make_unique<Region>(nullptr, 0, "listener", ABBox(Vec3(), Vec3(1000, 1000, 1000)), IntVec3(),
                                          RegionId(), 0, 0);
        sounds->SetEarsPosition(WorldVec3(region.get(), Vec3(10, 2, 10)));
        SeedRand15(1);
        UpdateTime();
    }

    void TearDown() override
    {
        Jukebox::Destroy();
        // Sessions a test made itself go too, while the sound manager that
        // unloads their sounds is still there.
        DestroyEveryObject();
        EngineFixture::TearDown();
    }

    // The records the test wrote, mounted as the object manager's.
    void Mount() { ASSERT_TRUE(records.Mount()); }

    Jukebox& Box() { return *Jukebox::Get(); }

    // One frame of real time: the sound manager releases ended sounds, then
    // the jukebox runs on its own timer.
    void Step(int ms)
    {
        frameMs = ms;
        clock.Advance(ms);
        UpdateTime();
        sounds->Update(nullptr);
        Box().Update();
    }
    void Run(int totalMs, int stepMs = 100)
    {
        for (int done = 0; done < totalMs; done += stepMs)
            Step(stepMs);
    }

    bool Playing(const SoundDescriptor& descriptor) const
    {
        return descriptor.soundId != -1 && sounds->IsPlaying(descriptor);
    }

    AudioHandle HandleOf(const SoundDescriptor& descriptor) const
    {
        const SoundInstance* instance = sounds->FindInstance(descriptor.soundId);
        if (instance == nullptr)
            return 0;
        return instance->stream != 0 ? instance->stream : instance->is3D ? instance->sample3D : instance->sample;
    }

    // The sound's natural end, seen by the sound manager's next update.
    void End(const SoundDescriptor& descriptor)
    {
        const AudioHandle handle = HandleOf(descriptor);
        ASSERT_NE(handle, 0u) << "not playing: " << descriptor.GetFileName();
        backend->End(handle);
        sounds->Update(nullptr);
    }

    // The names of the streams opened, in order.
    std::vector<std::string> Streams() const
    {
        std::vector<std::string> names;
        for (const AudioCall& call : backend->GetCalls("OpenStream"))
            names.push_back(call.text);
        return names;
    }

    // The sound's own volume as the sound manager plays it (before the
    // volume sets and options), -1 when it does not play.
    float OwnVolume(const SoundDescriptor& descriptor) const
    {
        const SoundInstance* instance = sounds->FindInstance(descriptor.soundId);
        return instance != nullptr ? instance->descriptor.volume : -1.0f;
    }

    // The last volume given to the stream of the sound.
    float StreamVolume(const SoundDescriptor& descriptor) const
    {
        const AudioCall call = backend->Last("SetStreamVolumeLevels", HandleOf(descriptor));
        return call.values.empty() ? -1.0f : call.values[0];
    }

    template <class T>
    T* Make(const std::string& record)
    {
        return ObjectManager::Get()->CreateObjectFromFile<T>(record);
    }

    void SetQuality(Options::QualityName name, int value)
    {
        engine->GetOptions()->SetQuality(name, static_cast<Options::Quality>(value));
    }

    FakeClock clock;
    GameRecordWriter records;
    SoundManager* sounds = nullptr;
    RecordingAudioBackend* backend = nullptr;
    std::unique_ptr<Region> region;
    int frameMs = 0;
};

using Fields = std::vector<GameRecordWriter::Field>;

inline GameRecordWriter::Field Text(const std::string& key, const std::string& value)
{
    return {key, GameRecordWriter::Value(value)};
}
inline GameRecordWriter::Field Int(const std::string& key, int32_t value)
{
    return {key, GameRecordWriter::Value(value)};
}
inline GameRecordWriter::Field Flag(const std::string& key, bool value)
{
    return {key, GameRecordWriter::Value(value)};
}
inline GameRecordWriter::Field Real(const std::string& key, float value)
{
    return {key, GameRecordWriter::Value(value)};
}

} // namespace GAME
