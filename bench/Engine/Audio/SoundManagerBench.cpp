// 64 looping 3-D sounds moved every frame: through the sound manager
// (UpdatePosition and Update) against the same moves made with OpenAL calls,
// each followed by one frame of mixing on a loopback device. Argument 0 times
// the wall clock; argument 1 only the calling thread's processor time (the
// loopback mixes on it), which a shared, busy machine does not disturb.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <memory>
#include <vector>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "Engine/Audio/SoundImage.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Audio/OpenALAudioBackend.h"
#include "Engine/World/Region.h"
#include "Support/TestResource.h"
#include "Writers/SoundSignals.h"
#include "Writers/WavWriter.h"

namespace {

using namespace GAME;

constexpr int kSounds = 64;
constexpr int kFrameSamples = 735; // one 60 Hz frame at 44100 Hz

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

Vec3 PositionOf(int sound, int frame)
{
    const float angle = 0.01f * static_cast<float>(frame) + 0.1f * static_cast<float>(sound);
    return Vec3(20.0f * std::cos(angle), 1.0f, 20.0f * std::sin(angle));
}

std::vector<uint8_t> LoopSound()
{
    return WriteWav(ToneSignal(440.0, 44100, 4400, 1, 0.3), 1, 44100);
}

void MovedSounds_Ours(benchmark::State& state)
{
    TestResourceFiles files;
    const std::vector<uint8_t> wav = LoopSound();
    files.files["loop.wav"] = std::string(wav.begin(), wav.end());
    ResourceLoader loader;
    loader.SetFileSource(&files);
    auto loopback = std::make_unique<OpenALAudioBackend>(OpenALAudioBackend::Output::Loopback);
    OpenALAudioBackend* device = loopback.get();
    {
        SoundManager manager(&loader, std::move(loopback));
        manager.SetFrameSources([] { return 16; }, [] { return nullptr; });
        Region region(nullptr, 0, "region", ABBox(Vec3(), Vec3(1000, 1000, 1000)), IntVec3(), RegionId(), 0, 0);
        if (!manager.Initialize(1)) {
            state.SkipWithError("no loopback device");
            return;
        }
        manager.SetEarsPosition(WorldVec3(&region, Vec3()));
        std::vector<SoundDescriptor> sounds(kSounds);
        for (int i = 0; i < kSounds; ++i) {
            manager.Load("loop.wav", sounds[i]);
            sounds[i].loop = sounds[i].infiniteLoop = true;
            sounds[i].position = WorldVec3(&region, PositionOf(i, 0));
            manager.Play3D(sounds[i], true);
        }
        std::vector<int16_t> mix(kFrameSamples * 2);
        int frame = 0;
        const bool processorTime = state.range(0) != 0;
        for (auto _ : state) {
            const double start = ThreadSeconds();
            ++frame;
            for (int i = 0; i < kSounds; ++i)
                manager.UpdatePosition(sounds[i], WorldVec3(&region, PositionOf(i, frame)));
            manager.Update(nullptr);
            device->RenderLoopback(mix.data(), kFrameSamples);
            benchmark::DoNotOptimize(mix.data());
            if (processorTime)
                state.SetIterationTime(ThreadSeconds() - start);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSounds);
}

void MovedSounds_Baseline(benchmark::State& state)
{
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (device == nullptr) {
        state.SkipWithError("no loopback device");
        return;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, 44100, ALC_HRTF_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    alcMakeContextCurrent(context);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    const std::vector<uint8_t> wav = LoopSound();
    SoundImageInfo info;
    ReadPcmSoundImage(wav.data(), static_cast<uint32_t>(wav.size()), info);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, info.samples, static_cast<ALsizei>(info.sampleBytes), 44100);
    ALuint sources[kSounds];
    alGenSources(kSounds, sources);
    for (int i = 0; i < kSounds; ++i) {
        alSourcei(sources[i], AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(sources[i], AL_LOOPING, AL_TRUE);
        alSourcef(sources[i], AL_REFERENCE_DISTANCE, 5.5f);
        alSourcef(sources[i], AL_MAX_DISTANCE, 100.0f);
        const Vec3 at = PositionOf(i, 0);
        alSource3f(sources[i], AL_POSITION, -at.x, at.y, at.z);
        alSourcePlay(sources[i]);
    }
    std::vector<int16_t> mix(kFrameSamples * 2);
    int frame = 0;
    const bool processorTime = state.range(0) != 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        ++frame;
        for (int i = 0; i < kSounds; ++i) {
            const Vec3 at = PositionOf(i, frame);
            alSource3f(sources[i], AL_POSITION, -at.x, at.y, at.z);
        }
        alcRenderSamplesSOFT(device, mix.data(), kFrameSamples);
        benchmark::DoNotOptimize(mix.data());
        if (processorTime)
            state.SetIterationTime(ThreadSeconds() - start);
    }
    alDeleteSources(kSounds, sources);
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    state.SetItemsProcessed(state.iterations() * kSounds);
}

} // namespace

BENCHMARK(MovedSounds_Ours)->Name("MovedSounds/Ours")->Arg(0);
BENCHMARK(MovedSounds_Baseline)->Name("MovedSounds/Baseline")->Arg(0);
BENCHMARK(MovedSounds_Ours)->Name("MovedSounds/Ours")->Arg(1)->UseManualTime();
BENCHMARK(MovedSounds_Baseline)->Name("MovedSounds/Baseline")->Arg(1)->UseManualTime();
