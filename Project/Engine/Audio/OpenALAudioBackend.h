#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Engine/Audio/AudioBackend.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace GAME {

// The sound library over OpenAL Soft. It offers one 3-D provider, under the
// software provider's name. Positions and orientations go to OpenAL as given:
// the sound manager hands them over with x negated, which turns our
// left-handed world into OpenAL's right-handed one. 3-D sounds fall off by
// inverse distance, clamped (reference = the minimum distance, roll-off 1).
// A thread of its own notices natural ends, calls the end callbacks and
// keeps the streams fed. The speaker type is stored without effect.
//
// The default form plays on the system's default output and fails its
// start-up without one. The loopback form (ALC_SOFT_loopback: 44100 Hz,
// 16-bit stereo, HRTF off) opens no device: the mix is rendered into memory
// on request, for tests and measurements.
class OpenALAudioBackend : public AudioBackend
{
public:
    enum class Output
    {
        DefaultDevice,
        Loopback,
    };

    static constexpr int kLoopbackRate = 44100;

    explicit OpenALAudioBackend(Output output = Output::DefaultDevice);
    ~OpenALAudioBackend() override;

    OpenALAudioBackend(const OpenALAudioBackend&) = delete;
    OpenALAudioBackend& operator=(const OpenALAudioBackend&) = delete;

    // Loopback form only: mixes the next `frames` frames (interleaved left,
    // right) into `out`, feeding streams as it goes. False otherwise.
    bool RenderLoopback(int16_t* out, int frames);
    // Loopback form: the device and context, for a measurement that drives
    // OpenAL directly beside the backend. Null before start-up.
    ALCdevice* GetDevice() const { return device; }
    ALCcontext* GetContext() const { return context; }
    int GetSpeakerType() const { return speakerType; }

    bool Startup(int rate, int bits, int channels) override;
    void Shutdown() override;
    std::vector<AudioProviderEntry> EnumerateProviders() override;
    bool OpenProvider(AudioHandle provider) override;
    void CloseProvider(AudioHandle provider) override;
    AudioHandle OpenListener(AudioHandle provider) override;
    void SetRolloffFactor(AudioHandle provider, float factor) override;
    void SetSpeakerType(AudioHandle provider, int type) override;
    void SetMasterVolume(float volume) override;
    void SetFileCallbacks(const AudioFileCallbacks& callbacks) override;
    int GetFileType(const void* bytes, uint32_t size) override;
    int GetTimerHighestDelay() override;

    AudioHandle AllocateSample() override;
    void ReleaseSample(AudioHandle sample) override;
    bool SetSampleFile(AudioHandle sample, const char* fileName, const void* image, uint32_t size) override;
    void SetSampleVolumeLevels(AudioHandle sample, float left, float right) override;
    void SetSamplePlaybackRate(AudioHandle sample, int rate) override;
    void SetSampleLoopCount(AudioHandle sample, int count) override;
    void SetSampleUserData(AudioHandle sample, int index, void* value) override;
    void* GetSampleUserData(AudioHandle sample, int index) override;
    void RegisterSampleEndCallback(AudioHandle sample, AudioEndCallback callback) override;
    void StartSample(AudioHandle sample) override;
    void StopSample(AudioHandle sample) override;
    void ResumeSample(AudioHandle sample) override;
    void GetSampleMsPosition(AudioHandle sample, int* total, int* current) override;

    AudioHandle Allocate3DSample(AudioHandle provider) override;
    void Release3DSample(AudioHandle sample) override;
    bool Set3DSampleFile(AudioHandle sample, const void* image, uint32_t size) override;
    void Set3DSampleVolume(AudioHandle sample, float volume) override;
    void Set3DSamplePlaybackRate(AudioHandle sample, int rate) override;
    void Set3DSampleLoopCount(AudioHandle sample, int count) override;
    void Set3DSampleDistances(AudioHandle sample, float maxDistance, float minDistance) override;
    void Set3DPosition(AudioHandle object, float x, float y, float z) override;
    void Set3DOrientation(AudioHandle object, float facingX, float facingY, float facingZ, float upX, float upY,
                          float upZ) override;
    void Set3DUserData(AudioHandle sample, int index, void* value) override;
    void* Get3DUserData(AudioHandle sample, int index) override;
    void Register3DEndCallback(AudioHandle sample, AudioEndCallback callback) override;
    void Start3DSample(AudioHandle sample) override;
    void Stop3DSample(AudioHandle sample) override;
    void Resume3DSample(AudioHandle sample) override;

    AudioHandle OpenStream(const char* fileName) override;
    void CloseStream(AudioHandle stream) override;
    void SetStreamLoopCount(AudioHandle stream, int count) override;
    void SetStreamVolumeLevels(AudioHandle stream, float left, float right) override;
    void SetStreamUserData(AudioHandle stream, int index, void* value) override;
    void* GetStreamUserData(AudioHandle stream, int index) override;
    void RegisterStreamCallback(AudioHandle stream, AudioEndCallback callback) override;
    void StartStream(AudioHandle stream) override;
    void PauseStream(AudioHandle stream, bool pause) override;
    void GetStreamMsPosition(AudioHandle stream, int* total, int* current) override;

private:
    struct Voice;
    class ContextLock;

    AudioHandle NewHandle() { return ++lastHandle; }
    Voice* FindVoice(AudioHandle handle, int kind);
    AudioHandle AllocateVoice(int kind);
    void ReleaseVoice(AudioHandle handle, int kind);
    bool LoadImage(Voice& voice, const void* image, uint32_t size, bool mono);
    void ApplyPitch(Voice& voice);
    void StartVoice(Voice& voice);
    void StopVoice(AudioHandle handle, int kind);
    void ResumeVoice(AudioHandle handle, int kind);
    void SetUserData(AudioHandle handle, int kind, int index, void* value);
    void* GetUserData(AudioHandle handle, int kind, int index);
    void SetEndCallback(AudioHandle handle, int kind, AudioEndCallback callback);
    // Refills the played buffers of every playing stream; under the lock.
    void FeedStreams();
    bool FillStreamBuffer(Voice& voice, unsigned buffer);
    void Run();

    Output output;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    AudioHandle lastHandle = 0;
    AudioHandle provider = 0;
    AudioHandle listener = 0;
    bool providerOpen = false;
    float rolloff = 1.0f;
    int speakerType = 0;
    AudioFileCallbacks fileCallbacks;
    std::map<AudioHandle, std::unique_ptr<Voice>> voices;

    // Held while an end callback runs, and by every stop, release and close,
    // so that none of them returns while a callback for its handle runs.
    std::mutex callbackMutex;
    std::mutex threadMutex;
    std::condition_variable wake;
    bool stopThread = false;
    std::thread thread;
    std::atomic<int> highestDelayMs{0};
};

} // namespace GAME
