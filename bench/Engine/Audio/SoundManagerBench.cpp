// 64 looping 3-D sounds moved every frame: through the sound manager
// (UpdatePosition and Update) against the same moves made with OpenAL calls,
// each followed by one frame of mixing on a loopback device. Argument 0 times
// the wall clock; argument 1 only the calling thread's processor time (the
// loopback mixes on it), which a shared, busy machine does not disturb.
// Before timing, both sides mix the same moves for a second and must come
// out at the same levels on each channel.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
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

// The levels of a mix, left and right: root mean square of the samples.
struct Levels
{
    double left = 0.0;
    double right = 0.0;
};

Levels LevelsOf(const std::vector<int16_t>& samples)
{
    double sums[2] = {0.0, 0.0};
    for (size_t i = 0; i < samples.size(); ++i)
        sums[i % 2] += static_cast<double>(samples[i]) * samples[i];
    const double perChannel = static_cast<double>(samples.size() / 2);
    return Levels{std::sqrt(sums[0] / perChannel), std::sqrt(sums[1] / perChannel)};
}

// Our side: the sounds played through the manager on a loopback back end.
class OurMix
{
public:
    OurMix()
    {
        const std::vector<uint8_t> wav = LoopSound();
        files.files["loop.wav"] = std::string(wav.begin(), wav.end());
        loader.SetFileSource(&files);
        auto loopback = std::make_unique<OpenALAudioBackend>(OpenALAudioBackend::Output::Loopback);
        device = loopback.get();
        manager = std::make_unique<SoundManager>(&loader, std::move(loopback));
        manager->SetFrameSources([] { return 16; }, [] { return nullptr; });
        if (!manager->Initialize(1))
            return;
        manager->SetEarsPosition(WorldVec3(&region, Vec3()));
        for (int i = 0; i < kSounds; ++i) {
            manager->Load("loop.wav", sounds[i]);
            sounds[i].loop = sounds[i].infiniteLoop = true;
            sounds[i].position = WorldVec3(&region, PositionOf(i, 0));
            manager->Play3D(sounds[i], true);
        }
        ready = true;
    }

    ~OurMix()
    {
        // The sounds' descriptors go before the manager that holds their voices.
        sounds.clear();
        manager.reset();
    }

    OurMix(const OurMix&) = delete;
    OurMix& operator=(const OurMix&) = delete;

    bool IsReady() const { return ready; }

    void Frame(int frame, std::vector<int16_t>& mix)
    {
        for (int i = 0; i < kSounds; ++i)
            manager->UpdatePosition(sounds[i], WorldVec3(&region, PositionOf(i, frame)));
        manager->Update(nullptr);
        device->RenderLoopback(mix.data(), kFrameSamples);
    }

private:
    TestResourceFiles files;
    ResourceLoader loader;
    OpenALAudioBackend* device = nullptr;
    Region region{nullptr, 0, "region", ABBox(Vec3(), Vec3(1000, 1000, 1000)), IntVec3(), RegionId(), 0, 0};
    std::unique_ptr<SoundManager> manager;
    std::vector<SoundDescriptor> sounds = std::vector<SoundDescriptor>(kSounds);
    bool ready = false;
};

// The baseline: the same sounds as OpenAL sources on a loopback device.
class TheirMix
{
public:
    TheirMix()
    {
        device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (device == nullptr)
            return;
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                     ALC_FREQUENCY, 44100, ALC_HRTF_SOFT, ALC_FALSE, 0};
        context = alcCreateContext(device, attributes);
        alcMakeContextCurrent(context);
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        const std::vector<uint8_t> wav = LoopSound();
        SoundImageInfo info;
        ReadPcmSoundImage(wav.data(), static_cast<uint32_t>(wav.size()), info);
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, info.samples, static_cast<ALsizei>(info.sampleBytes), 44100);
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
    }

    ~TheirMix()
    {
        if (device == nullptr)
            return;
        alDeleteSources(kSounds, sources);
        alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    TheirMix(const TheirMix&) = delete;
    TheirMix& operator=(const TheirMix&) = delete;

    bool IsReady() const { return device != nullptr; }

    void Frame(int frame, std::vector<int16_t>& mix)
    {
        for (int i = 0; i < kSounds; ++i) {
            const Vec3 at = PositionOf(i, frame);
            alSource3f(sources[i], AL_POSITION, -at.x, at.y, at.z);
        }
        alcRenderSamplesSOFT(device, mix.data(), kFrameSamples);
    }

private:
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint buffer = 0;
    ALuint sources[kSounds] = {};
};

// The levels of both sides' mixes over the same frames, per channel.
constexpr int kCheckedFrames = 60;

template <class Mix>
bool MixLevels(Levels& levels)
{
    Mix mix;
    if (!mix.IsReady())
        return false;
    std::vector<int16_t> frameSamples(kFrameSamples * 2);
    std::vector<int16_t> all;
    for (int frame = 1; frame <= kCheckedFrames; ++frame) {
        mix.Frame(frame, frameSamples);
        all.insert(all.end(), frameSamples.begin(), frameSamples.end());
    }
    levels = LevelsOf(all);
    return true;
}

// Empty when both sides mix the moving sounds at the same levels (within
// 10 % a channel, and neither silent); else why not.
std::string CompareMixes()
{
    Levels ours;
    Levels theirs;
    if (!MixLevels<OurMix>(ours) || !MixLevels<TheirMix>(theirs))
        return "no loopback device";
    const auto close = [](double a, double b) { return a > 100.0 && b > 100.0 && std::fabs(a - b) <= 0.1 * b; };
    if (close(ours.left, theirs.left) && close(ours.right, theirs.right))
        return std::string();
    char text[160];
    std::snprintf(text, sizeof(text), "the mixes' levels differ: ours %.0f / %.0f, the baseline's %.0f / %.0f",
                  ours.left, ours.right, theirs.left, theirs.right);
    return text;
}

bool CheckMixes(benchmark::State& state)
{
    static const std::string failure = CompareMixes();
    if (!failure.empty())
        state.SkipWithError(failure.c_str());
    return failure.empty();
}

template <class Mix>
void RunMovedSounds(benchmark::State& state)
{
    if (!CheckMixes(state))
        return;
    {
        Mix mix;
        if (!mix.IsReady()) {
            state.SkipWithError("no loopback device");
            return;
        }
        std::vector<int16_t> samples(kFrameSamples * 2);
        int frame = 0;
        const bool processorTime = state.range(0) != 0;
        for (auto _ : state) {
            const double start = ThreadSeconds();
            mix.Frame(++frame, samples);
            benchmark::DoNotOptimize(samples.data());
            if (processorTime)
                state.SetIterationTime(ThreadSeconds() - start);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSounds);
}

} // namespace

BENCHMARK(RunMovedSounds<OurMix>)->Name("MovedSounds/Ours")->Arg(0);
BENCHMARK(RunMovedSounds<TheirMix>)->Name("MovedSounds/Baseline")->Arg(0);
BENCHMARK(RunMovedSounds<OurMix>)->Name("MovedSounds/Ours")->Arg(1)->UseManualTime();
BENCHMARK(RunMovedSounds<TheirMix>)->Name("MovedSounds/Baseline")->Arg(1)->UseManualTime();
