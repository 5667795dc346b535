#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

// A sample, 3-D sample, stream, provider or listener of a backend; 0 is none.
// A backend never hands out the same handle twice.
using AudioHandle = uint32_t;

struct AudioProviderEntry
{
    std::string name;
    AudioHandle handle = 0;
};

class AudioBackend;

// Called on the backend's own thread when a sample, 3-D sample or stream
// comes to its natural end (never for a stop). Once a stop, release or close
// of the handle has returned, no call for it is running or will come.
using AudioEndCallback = void (*)(AudioBackend& backend, AudioHandle handle);

// How the backend reads the files of streams, so that archives and mods serve
// them as they serve everything else. Open returns 1 and a handle, or 0.
// Seek types: 0 from the start, 1 from the position, 2 back from the end.
struct AudioFileCallbacks
{
    int (*open)(const char* fileName, void** handle) = nullptr;
    void (*close)(void* handle) = nullptr;
    int32_t (*seek)(void* handle, int32_t offset, int type) = nullptr;
    uint32_t (*read)(void* handle, void* destination, uint32_t count) = nullptr;
};

// The sound library as the sound manager uses it: start-up, 3-D providers
// and their listeners, the speaker type, the master volume, 2-D and 3-D
// samples playing sound images (16-bit or 8-bit PCM WAV), streams read
// through the file callbacks, the file type and the timer's longest delay.
// Volumes are 0 to 1; loop count 0 repeats without end, n plays n times.
// Positions and orientations are passed on as given.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;

    // Digital output at that rate, sample width and channel count.
    virtual bool Startup(int rate, int bits, int channels) = 0;
    virtual void Shutdown() = 0;

    virtual std::vector<AudioProviderEntry> EnumerateProviders() = 0;
    virtual bool OpenProvider(AudioHandle provider) = 0;
    // Releases the provider's listener and 3-D samples too.
    virtual void CloseProvider(AudioHandle provider) = 0;
    virtual AudioHandle OpenListener(AudioHandle provider) = 0;
    virtual void SetRolloffFactor(AudioHandle provider, float factor) = 0;
    virtual void SetSpeakerType(AudioHandle provider, int type) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual void SetFileCallbacks(const AudioFileCallbacks& callbacks) = 0;
    virtual int GetFileType(const void* bytes, uint32_t size) = 0;
    // The longest gap between two runs of the backend's thread, in ms.
    virtual int GetTimerHighestDelay() = 0;

    // 2-D samples.
    virtual AudioHandle AllocateSample() = 0;
    virtual void ReleaseSample(AudioHandle sample) = 0;
    // False when the image cannot be played.
    virtual bool SetSampleFile(AudioHandle sample, const char* fileName, const void* image, uint32_t size) = 0;
    virtual void SetSampleVolumeLevels(AudioHandle sample, float left, float right) = 0;
    virtual void SetSamplePlaybackRate(AudioHandle sample, int rate) = 0;
    virtual void SetSampleLoopCount(AudioHandle sample, int count) = 0;
    virtual void SetSampleUserData(AudioHandle sample, int index, void* value) = 0;
    virtual void* GetSampleUserData(AudioHandle sample, int index) = 0;
    virtual void RegisterSampleEndCallback(AudioHandle sample, AudioEndCallback callback) = 0;
    virtual void StartSample(AudioHandle sample) = 0;
    virtual void StopSample(AudioHandle sample) = 0;
    virtual void ResumeSample(AudioHandle sample) = 0;
    // Either pointer may be null.
    virtual void GetSampleMsPosition(AudioHandle sample, int* total, int* current) = 0;

    // 3-D samples, of a provider.
    virtual AudioHandle Allocate3DSample(AudioHandle provider) = 0;
    virtual void Release3DSample(AudioHandle sample) = 0;
    virtual bool Set3DSampleFile(AudioHandle sample, const void* image, uint32_t size) = 0;
    virtual void Set3DSampleVolume(AudioHandle sample, float volume) = 0;
    virtual void Set3DSamplePlaybackRate(AudioHandle sample, int rate) = 0;
    virtual void Set3DSampleLoopCount(AudioHandle sample, int count) = 0;
    virtual void Set3DSampleDistances(AudioHandle sample, float maxDistance, float minDistance) = 0;
    // For 3-D samples and listeners.
    virtual void Set3DPosition(AudioHandle object, float x, float y, float z) = 0;
    virtual void Set3DOrientation(AudioHandle object, float facingX, float facingY, float facingZ, float upX,
                                  float upY, float upZ) = 0;
    virtual void Set3DUserData(AudioHandle sample, int index, void* value) = 0;
    virtual void* Get3DUserData(AudioHandle sample, int index) = 0;
    virtual void Register3DEndCallback(AudioHandle sample, AudioEndCallback callback) = 0;
    virtual void Start3DSample(AudioHandle sample) = 0;
    virtual void Stop3DSample(AudioHandle sample) = 0;
    virtual void Resume3DSample(AudioHandle sample) = 0;

    // Streams, opened by file name through the file callbacks.
    virtual AudioHandle OpenStream(const char* fileName) = 0;
    virtual void CloseStream(AudioHandle stream) = 0;
    virtual void SetStreamLoopCount(AudioHandle stream, int count) = 0;
    virtual void SetStreamVolumeLevels(AudioHandle stream, float left, float right) = 0;
    virtual void SetStreamUserData(AudioHandle stream, int index, void* value) = 0;
    virtual void* GetStreamUserData(AudioHandle stream, int index) = 0;
    virtual void RegisterStreamCallback(AudioHandle stream, AudioEndCallback callback) = 0;
    virtual void StartStream(AudioHandle stream) = 0;
    virtual void PauseStream(AudioHandle stream, bool pause) = 0;
    virtual void GetStreamMsPosition(AudioHandle stream, int* total, int* current) = 0;
};

// What the sound manager plays through when none is given: the system's
// default output. Tests replace it so that no sound card is ever opened.
using AudioBackendFactory = std::function<std::unique_ptr<AudioBackend>()>;
void SetAudioBackendFactory(AudioBackendFactory factory);
std::unique_ptr<AudioBackend> CreateAudioBackend();

} // namespace GAME
