#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Options.h"
#include "Engine/World/Region.h"
#include "Support/RecordingAudioBackend.h"
#include "Support/ResourceFixture.h"
#include "Writers/SoundSignals.h"
#include "Writers/WavWriter.h"

namespace GAME {

inline std::string AsText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

inline std::unique_ptr<Region> MakeSoundRegion(const IntVec3& offset = IntVec3(), const char* name = "region")
{
    return std::make_unique<Region>(nullptr, 0, name, ABBox(Vec3(), Vec3(1000, 1000, 1000)), offset, RegionId(), 0,
                                    0);
}

// A sound manager on a recording backend, its sounds served by the test's
// files; the frame's milliseconds and the options are the test's own.
class SoundFixture : public ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        files.files["beep.wav"] = AsText(WriteWav(ToneSignal(1000.0, 22050, 2205, 1, 0.5), 1, 22050));
        files.files["junk.wav"] = "not a sound at all";
        auto recording = std::make_unique<RecordingAudioBackend>();
        backend = recording.get();
        manager = std::make_unique<SoundManager>(&loader, std::move(recording));
        manager->SetFrameSources([this] { return elapsedMs; }, [this] { return useOptions ? &options : nullptr; });
        region = MakeSoundRegion();
    }

    void TearDown() override
    {
        manager.reset();
        ResourceFixture::TearDown();
    }

    // Started, with the listener at the origin of the test's region.
    void Start()
    {
        ASSERT_TRUE(manager->Initialize(1));
        manager->SetEarsPosition(WorldVec3(region.get(), Vec3()));
    }

    SoundDescriptor Loaded(const char* name = "beep.wav")
    {
        SoundDescriptor descriptor;
        EXPECT_TRUE(manager->Load(name, descriptor));
        return descriptor;
    }

    // The handle the sound plays on (sample, 3-D sample or stream), 0 when none.
    AudioHandle HandleOf(const SoundDescriptor& descriptor) const
    {
        const SoundInstance* instance = manager->FindInstance(descriptor.soundId);
        if (instance == nullptr)
            return 0;
        return instance->stream != 0 ? instance->stream : instance->is3D ? instance->sample3D : instance->sample;
    }

    // The last volume the backend was given for the sound's handle.
    float VolumeOf(const SoundDescriptor& descriptor) const
    {
        const SoundInstance* instance = manager->FindInstance(descriptor.soundId);
        if (instance == nullptr)
            return -1.0f;
        const char* call = instance->stream != 0 ? "SetStreamVolumeLevels"
                           : instance->is3D      ? "Set3DSampleVolume"
                                                 : "SetSampleVolumeLevels";
        const AudioCall last = backend->Last(call, HandleOf(descriptor));
        return last.values.empty() ? -1.0f : last.values[0];
    }

    void Frame(int ms)
    {
        elapsedMs = ms;
        manager->Update(nullptr);
    }

    RecordingAudioBackend* backend = nullptr;
    std::unique_ptr<SoundManager> manager;
    std::unique_ptr<Region> region;
    int elapsedMs = 0;
    bool useOptions = false;
    Options options;
};

} // namespace GAME
