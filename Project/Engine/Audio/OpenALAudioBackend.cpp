/*
 * Implements the engine's audio interface on OpenAL, for a real device or for a loopback device
 * whose output the caller renders. Callers hold numeric handles, each standing for a Voice with
 * one OpenAL source, and every lookup also checks the voice's kind. Samples keep their whole sound
 * in one buffer, while streams decode MPEG data into a small ring of buffers. A background thread,
 * started by Startup and joined by Shutdown, refills the streams and reports sounds that ended by
 * themselves. Where callbackMutex and the OpenAL lock are both needed, callbackMutex is taken
 * first.
 */
#include "Engine/Audio/OpenALAudioBackend.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "Engine/Audio/MpegDecoder.h"
#include "Engine/Audio/SoundImage.h"
#include "Engine/Core/Thread.h"

namespace GAME {

namespace {

// The helpers shared by all voices take the kind as an int, so a handle used with the wrong family
// of calls finds nothing.
enum VoiceKind : int
{
    KindSample = 0,
    Kind3DSample = 1,
    KindStream = 2,
};

constexpr const char* kProviderName = "Miles Fast 2D Positional Audio";
// Four buffers of 4096 frames hold about 370 ms at 44100 Hz, some 93 ms each. The 5 ms thread
// period leaves many chances to refill one before the queue runs dry.
constexpr int kStreamBuffers = 4;
constexpr size_t kStreamBufferFrames = 4096;
constexpr uint32_t kStreamReadBytes = 16384;
// Smaller than a stream buffer, so streams are refilled in time between two rendered chunks.
constexpr int kRenderChunkFrames = 1024;
constexpr auto kThreadPeriod = std::chrono::milliseconds(5);

// OpenAL's current context is process-wide: every call of every backend goes
// through this one lock, which also makes the calls of the backend's thread
// and of the main thread take turns.
std::mutex& OpenALMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

// One playing slot: an OpenAL source with its buffers and its playback state. The backend's thread
// and the callers both use it, so access needs the OpenAL lock. A pointer to it is good only while
// that lock is held, because a release erases the voice.
struct OpenALAudioBackend::Voice
{
    int kind = KindSample;
    ALuint source = 0;
    // Holds a sample's complete sound; streams leave it 0 and use streamBuffers.
    ALuint buffer = 0;
    void* user[2] = {nullptr, nullptr};
    AudioEndCallback callback = nullptr;
    // Number of plays, where 0 repeats without end.
    int loopCount = 1;
    // The rate asked for, or 0 to play at the sound's own rate. Together with ownRate it gives the
    // pitch.
    int rate = 0;
    int ownRate = 0;
    uint32_t frames = 0;
    bool started = false;
    // Stopped or paused by a call: its end is not a natural one.
    bool stopped = false;
    // Keeps the end callback to one call per start. StartVoice clears it for samples.
    bool endReported = false;

    // Streams.
    void* file = nullptr;
    // Replaced by a new one each time the file starts over.
    std::unique_ptr<MpegDecoder> decoder;
    // Decoded samples that are not yet in an OpenAL buffer. They survive a restart of the file, so
    // the end of one pass and the start of the next can share a buffer.
    std::vector<int16_t> pending;
    // Every buffer the stream owns, kept for deletion; idleBuffers lists those that are not queued
    // at the moment.
    std::vector<ALuint> streamBuffers;
    std::vector<ALuint> idleBuffers;
    // Stays 0 until the decoder has seen the first frame, and is fixed from then on.
    uint32_t channels = 0;
    // Set once no more data will come. Only then does a stopped source mean that the stream has
    // ended, and not that it ran dry.
    bool inputDone = false;
    // Plays still to finish, counting the current one.
    int loopsLeft = 1;
    uint64_t framesQueued = 0;
    int lengthMs = 0;
};

// Takes the process-wide lock and makes this backend's context current for the calls that follow.
// The mutex is not recursive, so code holding a ContextLock must not call a method that takes one.
// FindVoice, LoadImage, ApplyPitch, StartVoice, FillStreamBuffer and FeedStreams take none and
// rely on their caller's.
class OpenALAudioBackend::ContextLock
{
public:
    explicit ContextLock(const OpenALAudioBackend& backend) : hold(OpenALMutex())
    {
        // Another backend may have made its own context current since the last call, so this is
        // checked each time, after the lock is held.
        if (backend.context != nullptr && alcGetCurrentContext() != backend.context)
            alcMakeContextCurrent(backend.context);
    }

private:
    std::lock_guard<std::mutex> hold;
};

OpenALAudioBackend::OpenALAudioBackend(Output output_) : output(output_)
{
    provider = NewHandle();
}

OpenALAudioBackend::~OpenALAudioBackend()
{
    Shutdown();
}

bool OpenALAudioBackend::Startup(int rate, int bits, int channels)
{
    // A second call leaves the running device alone and reports success.
    if (device != nullptr)
        return true;
    // Only 16-bit stereo is accepted. A loopback device renders at kLoopbackRate, whatever rate
    // was asked for.
    if (bits != 16 || channels != 2 || rate <= 0)
        return false;
    {
        std::lock_guard<std::mutex> hold(OpenALMutex());
        if (output == Output::Loopback) {
            if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE)
                return false;
            device = alcLoopbackOpenDeviceSOFT(nullptr);
            if (device == nullptr)
                return false;
            // The format must match RenderLoopback, which hands out pairs of 16-bit values. With
            // HRTF off, no head filtering alters the rendered samples.
            const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                         ALC_SHORT_SOFT,           ALC_FREQUENCY,   kLoopbackRate,
                                         ALC_HRTF_SOFT,            ALC_FALSE,       0};
            context = alcCreateContext(device, attributes);
        } else {
            device = alcOpenDevice(nullptr);
            if (device == nullptr)
                return false;
            const ALCint attributes[] = {ALC_FREQUENCY, rate, 0};
            context = alcCreateContext(device, attributes);
        }
        // The device is closed and cleared again, so a later Startup does not take it for a
        // running one.
        if (context == nullptr) {
            alcCloseDevice(device);
            device = nullptr;
            return false;
        }
        alcMakeContextCurrent(context);
        // Gain is ref / (ref + rolloff * (distance - ref)), with the distance held between the
        // reference and the maximum. With a reference of 2 and a rolloff of 1, a sound 8 away
        // plays at 2 / 8 = 0.25.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }
    // The flag may still be set from an earlier Shutdown. The thread starts last because it uses
    // the context at once.
    stopThread = false;
    thread = std::thread([this] { Run(); });
    return true;
}

void OpenALAudioBackend::Shutdown()
{
    {
        // Set under the mutex that the thread waits with, so the change cannot slip in between its
        // check and its wait.
        std::lock_guard<std::mutex> hold(threadMutex);
        stopThread = true;
    }
    wake.notify_all();
    // The thread has to be gone before the voices and the context it works on are destroyed.
    if (thread.joinable())
        thread.join();
    if (device == nullptr)
        return;
    // Files are gathered here and closed after the lock is released, so the close callback does
    // not run while OpenAL is locked.
    std::vector<void*> files;
    {
        ContextLock lock(*this);
        for (auto& [handle, voice] : voices) {
            alSourceStop(voice->source);
            // OpenAL refuses to delete a buffer that is still attached to a source, so each source
            // lets go of its buffers first.
            alSourcei(voice->source, AL_BUFFER, 0);
            alDeleteSources(1, &voice->source);
            if (voice->buffer != 0)
                alDeleteBuffers(1, &voice->buffer);
            if (!voice->streamBuffers.empty())
                alDeleteBuffers(static_cast<ALsizei>(voice->streamBuffers.size()), voice->streamBuffers.data());
            if (voice->file != nullptr)
                files.push_back(voice->file);
        }
        voices.clear();
        // A context must not be current when it is destroyed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        providerOpen = false;
        listener = 0;
    }
    for (void* file : files)
        if (fileCallbacks.close != nullptr)
            fileCallbacks.close(file);
}

std::vector<AudioProviderEntry> OpenALAudioBackend::EnumerateProviders()
{
    if (device == nullptr)
        return {};
    return {AudioProviderEntry{kProviderName, provider}};
}

bool OpenALAudioBackend::OpenProvider(AudioHandle handle)
{
    if (device == nullptr || handle != provider)
        return false;
    providerOpen = true;
    return true;
}

void OpenALAudioBackend::CloseProvider(AudioHandle handle)
{
    if (handle == provider)
        providerOpen = false;
}

AudioHandle OpenALAudioBackend::OpenListener(AudioHandle handle)
{
    if (!providerOpen || handle != provider)
        return 0;
    // One listener exists per device. Opening it again returns the same handle, which
    // Set3DPosition and Set3DOrientation compare with.
    if (listener == 0)
        listener = NewHandle();
    return listener;
}

void OpenALAudioBackend::SetRolloffFactor(AudioHandle handle, float factor)
{
    if (handle != provider)
        return;
    ContextLock lock(*this);
    // Remembered for 3-D voices allocated later; the loop brings the existing ones up to date. The
    // other kinds keep their rolloff of 0.
    rolloff = factor;
    for (auto& [id, voice] : voices)
        if (voice->kind == Kind3DSample)
            alSourcef(voice->source, AL_ROLLOFF_FACTOR, factor);
}

void OpenALAudioBackend::SetSpeakerType(AudioHandle, int type)
{
    speakerType = type;
}

void OpenALAudioBackend::SetMasterVolume(float volume)
{
    if (context == nullptr)
        return;
    ContextLock lock(*this);
    // OpenAL rejects a negative gain as an error, so it is raised to 0.
    alListenerf(AL_GAIN, std::max(0.0f, volume));
}

void OpenALAudioBackend::SetFileCallbacks(const AudioFileCallbacks& callbacks)
{
    // The backend's thread reads these callbacks under the same lock while it fills streams.
    ContextLock lock(*this);
    fileCallbacks = callbacks;
}

int OpenALAudioBackend::GetFileType(const void* bytes, uint32_t size)
{
    return GetSoundFileType(bytes, size);
}

int OpenALAudioBackend::GetTimerHighestDelay()
{
    // Atomic, so it can be read without waiting for the backend's thread.
    return highestDelayMs.load();
}

// --- voices ------------------------------------------------------------------------

OpenALAudioBackend::Voice* OpenALAudioBackend::FindVoice(AudioHandle handle, int kind)
{
    // A handle of another kind gives the same null as an unknown one, which callers treat as
    // nothing to do.
    auto it = voices.find(handle);
    return it != voices.end() && it->second->kind == kind ? it->second.get() : nullptr;
}

AudioHandle OpenALAudioBackend::AllocateVoice(int kind)
{
    if (context == nullptr)
        return 0;
    ContextLock lock(*this);
    auto voice = std::make_unique<Voice>();
    voice->kind = kind;
    // OpenAL keeps the first error until it is read. Clearing it here makes the check below speak
    // for alGenSources alone.
    alGetError();
    alGenSources(1, &voice->source);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    if (kind == Kind3DSample) {
        alSourcei(voice->source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(voice->source, AL_ROLLOFF_FACTOR, rolloff);
        // Applies until Set3DSampleDistances gives the sample its own distances.
        alSourcef(voice->source, AL_MAX_DISTANCE, 100.0f);
    } else {
        // Without position: at the listener, never attenuated.
        alSourcei(voice->source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(voice->source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    const AudioHandle handle = NewHandle();
    voices[handle] = std::move(voice);
    return handle;
}

void OpenALAudioBackend::ReleaseVoice(AudioHandle handle, int kind)
{
    void* file = nullptr;
    {
        // End callbacks run with this mutex held, so a release waits for a running one and none
        // for this voice follows it. For the same reason, a callback must not itself release or
        // stop a voice: it would wait for its own thread.
        std::lock_guard<std::mutex> callbacks(callbackMutex);
        ContextLock lock(*this);
        Voice* voice = FindVoice(handle, kind);
        if (voice == nullptr)
            return;
        alSourceStop(voice->source);
        // Detaching also drops everything queued, which has to happen before the buffers can be
        // deleted.
        alSourcei(voice->source, AL_BUFFER, 0);
        alDeleteSources(1, &voice->source);
        if (voice->buffer != 0)
            alDeleteBuffers(1, &voice->buffer);
        if (!voice->streamBuffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(voice->streamBuffers.size()), voice->streamBuffers.data());
        // Copied out because the erase destroys the voice and its decoder; the file is closed once
        // both locks are free.
        file = voice->file;
        voices.erase(handle);
    }
    if (file != nullptr && fileCallbacks.close != nullptr)
        fileCallbacks.close(file);
}

// Puts a PCM sound image into the voice's buffer. OpenAL copies the samples, so the image is not
// needed by the voice afterwards. Returns false for an image that cannot be read, has no frames or
// is refused by OpenAL. The caller holds the OpenAL lock.
bool OpenALAudioBackend::LoadImage(Voice& voice, const void* image, uint32_t size, bool mono)
{
    SoundImageInfo info;
    if (!ReadPcmSoundImage(image, size, info) || info.frameCount == 0)
        return false;
    std::vector<int16_t> converted;
    const void* samples = info.samples;
    uint32_t bytes = info.sampleBytes;
    ALenum format = info.channels == 2 ? (info.bitsPerSample == 16 ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8)
                                       : (info.bitsPerSample == 16 ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8);
    if (mono && info.channels == 2) {
        // Only one-channel sounds are placed in space: stereo is mixed down.
        converted.resize(info.frameCount);
        for (uint32_t i = 0; i < info.frameCount; ++i) {
            int left = 0;
            int right = 0;
            if (info.bitsPerSample == 16) {
                int16_t pair[2];
                // Copied byte by byte because the samples may lie at an odd address inside the
                // image.
                std::memcpy(pair, info.samples + i * 4u, 4);
                left = pair[0];
                right = pair[1];
            } else {
                // 8-bit samples are unsigned with silence at 128; this moves them to the 16-bit
                // range, so 0 becomes -32768 and 255 becomes 32512.
                left = (info.samples[i * 2u] - 128) * 256;
                right = (info.samples[i * 2u + 1u] - 128) * 256;
            }
            // The sum is made in int, so two samples of 32767 average to 32767 without overflow.
            converted[i] = static_cast<int16_t>((left + right) / 2);
        }
        samples = converted.data();
        bytes = info.frameCount * 2u;
        format = AL_FORMAT_MONO16;
    }
    // A buffer attached to a source cannot take new data, so a reload first stops the sound and
    // detaches the buffer.
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    if (voice.buffer == 0)
        alGenBuffers(1, &voice.buffer);
    alGetError();
    alBufferData(voice.buffer, format, samples, static_cast<ALsizei>(bytes), static_cast<ALsizei>(info.sampleRate));
    if (alGetError() != AL_NO_ERROR)
        return false;
    voice.ownRate = static_cast<int>(info.sampleRate);
    voice.frames = info.frameCount;
    // A newly loaded sound waits for a start call, and until then the thread reports no end for
    // it.
    voice.started = false;
    voice.endReported = false;
    // The pitch depends on the sound's own rate, which may differ from that of the sound before
    // it.
    ApplyPitch(voice);
    return true;
}

void OpenALAudioBackend::ApplyPitch(Voice& voice)
{
    // The rate asked for over the sound's own rate is the pitch.
    float pitch = 1.0f;
    if (voice.rate > 0 && voice.ownRate > 0)
        pitch = static_cast<float>(voice.rate) / static_cast<float>(voice.ownRate);
    // Asking for 22050 of a 44100 Hz sound gives 0.5. The clamp keeps the pitch above zero, as
    // OpenAL requires.
    alSourcef(voice.source, AL_PITCH, std::clamp(pitch, 0.01f, 16.0f));
}

// Plays a voice from its beginning if it is a sample, or from what is queued if it is a stream.
// The caller holds the OpenAL lock.
void OpenALAudioBackend::StartVoice(Voice& voice)
{
    if (voice.kind == KindStream) {
        // Fills the queue before playing, so the source does not start with less than is
        // available. This tops up every open stream, not just this one.
        FeedStreams();
        alSourcePlay(voice.source);
        voice.started = true;
        voice.stopped = false;
        return;
    }
    if (voice.buffer == 0)
        return;
    // Clears whatever an earlier start left queued, so the sound begins at its first frame.
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    // Endless play sets the looping flag with the buffer attached directly, since a queue needs a
    // fixed number of entries.
    if (voice.loopCount == 0) {
        alSourcei(voice.source, AL_LOOPING, AL_TRUE);
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(voice.buffer));
    } else {
        // n plays of one buffer: the buffer queued n times, without a gap.
        alSourcei(voice.source, AL_LOOPING, AL_FALSE);
        // A loop count of 3 queues the same buffer three times, and the source stops by itself
        // after the last.
        const std::vector<ALuint> queue(static_cast<size_t>(voice.loopCount), voice.buffer);
        alSourceQueueBuffers(voice.source, static_cast<ALsizei>(queue.size()), queue.data());
    }
    alSourcePlay(voice.source);
    voice.started = true;
    voice.stopped = false;
    voice.endReported = false;
}

void OpenALAudioBackend::StopVoice(AudioHandle handle, int kind)
{
    // Once this returns, no end callback for the voice is running, and the stopped flag keeps one
    // already collected from being called.
    std::lock_guard<std::mutex> callbacks(callbackMutex);
    ContextLock lock(*this);
    if (Voice* voice = FindVoice(handle, kind)) {
        // Pausing instead of stopping keeps the position for ResumeVoice.
        alSourcePause(voice->source);
        voice->stopped = true;
    }
}

void OpenALAudioBackend::ResumeVoice(AudioHandle handle, int kind)
{
    ContextLock lock(*this);
    Voice* voice = FindVoice(handle, kind);
    // Does nothing unless a stop call interrupted a voice that was started and whose end is still
    // unreported.
    if (voice == nullptr || !voice->stopped || !voice->started || voice->endReported)
        return;
    ALint state = 0;
    alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
    // A sound that had already run out when it was stopped is not in the paused state. It is not
    // played again, but clearing the flag below lets the thread report its end.
    if (state == AL_PAUSED)
        alSourcePlay(voice->source);
    voice->stopped = false;
}

void OpenALAudioBackend::SetUserData(AudioHandle handle, int kind, int index, void* value)
{
    ContextLock lock(*this);
    // Each voice has two slots; other indexes are ignored here and read back as null.
    if (Voice* voice = FindVoice(handle, kind); voice != nullptr && (index == 0 || index == 1))
        voice->user[index] = value;
}

void* OpenALAudioBackend::GetUserData(AudioHandle handle, int kind, int index)
{
    ContextLock lock(*this);
    Voice* voice = FindVoice(handle, kind);
    return voice != nullptr && (index == 0 || index == 1) ? voice->user[index] : nullptr;
}

void OpenALAudioBackend::SetEndCallback(AudioHandle handle, int kind, AudioEndCallback callback)
{
    ContextLock lock(*this);
    if (Voice* voice = FindVoice(handle, kind))
        voice->callback = callback;
}

// --- 2-D samples ------------------------------------------------------------------------

AudioHandle OpenALAudioBackend::AllocateSample()
{
    return AllocateVoice(KindSample);
}

void OpenALAudioBackend::ReleaseSample(AudioHandle sample)
{
    ReleaseVoice(sample, KindSample);
}

bool OpenALAudioBackend::SetSampleFile(AudioHandle sample, const char*, const void* image, uint32_t size)
{
    ContextLock lock(*this);
    Voice* voice = FindVoice(sample, KindSample);
    return voice != nullptr && LoadImage(*voice, image, size, false);
}

void OpenALAudioBackend::SetSampleVolumeLevels(AudioHandle sample, float left, float right)
{
    ContextLock lock(*this);
    // Both sides are averaged into one gain, so there is no panning: 1.0 and 0.5 give 0.75.
    if (Voice* voice = FindVoice(sample, KindSample))
        alSourcef(voice->source, AL_GAIN, std::max(0.0f, (left + right) * 0.5f));
}

void OpenALAudioBackend::SetSamplePlaybackRate(AudioHandle sample, int rate)
{
    ContextLock lock(*this);
    if (Voice* voice = FindVoice(sample, KindSample)) {
        voice->rate = rate;
        ApplyPitch(*voice);
    }
}

void OpenALAudioBackend::SetSampleLoopCount(AudioHandle sample, int count)
{
    ContextLock lock(*this);
    if (Voice* voice = FindVoice(sample, KindSample)) {
        voice->loopCount = std::max(0, count);
        // Ends endless looping of a sound that already plays: it finishes the current pass and
        // stops. Otherwise a new count takes effect at the next start.
        if (voice->started && count != 0)
            alSourcei(voice->source, AL_LOOPING, AL_FALSE);
    }
}

void OpenALAudioBackend::SetSampleUserData(AudioHandle sample, int index, void* value)
{
    SetUserData(sample, KindSample, index, value);
}

void* OpenALAudioBackend::GetSampleUserData(AudioHandle sample, int index)
{
    return GetUserData(sample, KindSample, index);
}

void OpenALAudioBackend::RegisterSampleEndCallback(AudioHandle sample, AudioEndCallback callback)
{
    SetEndCallback(sample, KindSample, callback);
}

void OpenALAudioBackend::StartSample(AudioHandle sample)
{
    ContextLock lock(*this);
    if (Voice* voice = FindVoice(sample, KindSample))
        StartVoice(*voice);
}

void OpenALAudioBackend::StopSample(AudioHandle sample)
{
    StopVoice(sample, KindSample);
}

void OpenALAudioBackend::ResumeSample(AudioHandle sample)
{
    ResumeVoice(sample, KindSample);
}

void OpenALAudioBackend::GetSampleMsPosition(AudioHandle sample, int* total, int* current)
{
    ContextLock lock(*this);
    Voice* voice = FindVoice(sample, KindSample);
    // Milliseconds as heard: a sound played at another rate than its own
    // (the pitch) lasts its frames at the rate it plays at.
    const int playingRate = voice == nullptr ? 0 : voice->rate > 0 ? voice->rate : voice->ownRate;
    // 44100 frames played at 22050 Hz last 2000 ms. The product is formed in 64 bits, since frames
    // times 1000 soon exceeds 32.
    if (total != nullptr)
        *total = playingRate > 0 ? static_cast<int>(uint64_t(voice->frames) * 1000u / uint64_t(playingRate)) : 0;
    if (current != nullptr) {
        *current = 0;
        // An unknown voice has rate 0, so this test comes before the voice is used and before the
        // division.
        if (playingRate > 0 && voice->frames > 0) {
            ALint offset = 0;
            // For a buffer queued several times the offset runs over the whole queue, and the
            // remainder gives the place within one pass: 100000 in a sound of 44100 frames is
            // frame 11800.
            alGetSourcei(voice->source, AL_SAMPLE_OFFSET, &offset);
            *current = static_cast<int>(uint64_t(static_cast<uint32_t>(offset) % voice->frames) * 1000u / uint64_t(playingRate));
        }
    }
}

// --- 3-D samples --------------------------------------------------------------------------

AudioHandle OpenALAudioBackend::Allocate3DSample(AudioHandle handle)
{
    // 3-D voices need the opened provider, while 2-D samples and streams need just the context.
    if (!providerOpen || handle != provider)
        return 0;
    return AllocateVoice(Kind3DSample);
}

void OpenALAudioBackend::Release3DSample(AudioHandle sample)
{
    ReleaseVoice(sample, Kind3DSample);
}

bool OpenALAudioBackend::Set3DSampleFile(AudioHandle sample, const void* image, uint32_t size)
{
    ContextLock lock(*this);
    Voice* voice = FindVoice(sample, Kind3DSample);
    // The last argument asks for stereo to be mixed down, because OpenAL does not position
    // two-channel buffers.
    return voice != nullptr && LoadImage(*voice, image, size, true);
}

void OpenALAudioBackend::Set3DSampleVolume(AudioHandle sample, float volume)
{
    ContextLock lock(*this);
    if (Voice* voice = FindVoice(sample, Kind3DSample))
        alSourcef(voice->source, AL_GAIN, std::max(0.0f, volume));
}

void OpenALAudioBackend::Set3DSamplePlaybackRate(AudioHandle sample, int rate)
{
    ContextLock lock(*this);
    if (Voice* voice = FindVoice(sample, Kind3DSample)) {
        voice->rate = rate;
        ApplyPitch(*voice);
    }
}

void OpenALAudioBackend::Set3DSampleLoopCount(AudioHandle sample, int count)
{
    ContextLock lock(*this);
    if (Voice* voice = FindVoice(sample, Kind3DSample)) {
        voice->loopCount = std::max(0, count);
        if (voice->started && count != 0)
            alSourcei(voice->source, AL_LOOPING, AL_FALSE);
    }
}

void OpenALAudioBackend::Set3DSampleDistances(AudioHandle sample, float maxDistance, float minDistance)
{
    ContextLock lock(*this);
    if (Voice* voice = FindVoice(sample, Kind3DSample)) {
        // The maximum comes first in the parameter list. The minimum becomes the reference
        // distance, within which the sound is at full gain.
        alSourcef(voice->source, AL_REFERENCE_DISTANCE, std::max(0.0f, minDistance));
        alSourcef(voice->source, AL_MAX_DISTANCE, std::max(0.0f, maxDistance));
    }
}

void OpenALAudioBackend::Set3DPosition(AudioHandle object, float x, float y, float z)
{
    ContextLock lock(*this);
    // The handle may name the listener or a 3-D sample, and the listener is tried first. Zero is
    // excluded because it also stands for a listener that is not open.
    if (object != 0 && object == listener)
        alListener3f(AL_POSITION, x, y, z);
    else if (Voice* voice = FindVoice(object, Kind3DSample))
        alSource3f(voice->source, AL_POSITION, x, y, z);
}

void OpenALAudioBackend::Set3DOrientation(AudioHandle object, float facingX, float facingY, float facingZ,
                                          float upX, float upY, float upZ)
{
    if (object == 0 || object != listener)
        return;
    ContextLock lock(*this);
    const ALfloat orientation[6] = {facingX, facingY, facingZ, upX, upY, upZ};
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALAudioBackend::Set3DUserData(AudioHandle sample, int index, void* value)
{
    SetUserData(sample, Kind3DSample, index, value);
}

void* OpenALAudioBackend::Get3DUserData(AudioHandle sample, int index)
{
    return GetUserData(sample, Kind3DSample, index);
}

void OpenALAudioBackend::Register3DEndCallback(AudioHandle sample, AudioEndCallback callback)
{
    SetEndCallback(sample, Kind3DSample, callback);
}

void OpenALAudioBackend::Start3DSample(AudioHandle sample)
{
    ContextLock lock(*this);
    if (Voice* voice = FindVoice(sample, Kind3DSample))
        StartVoice(*voice);
}

void OpenALAudioBackend::Stop3DSample(AudioHandle sample)
{
    StopVoice(sample, Kind3DSample);
}

void OpenALAudioBackend::Resume3DSample(AudioHandle sample)
{
    ResumeVoice(sample, Kind3DSample);
}

// --- streams --------------------------------------------------------------------------------

AudioHandle OpenALAudioBackend::OpenStream(const char* fileName)
{
    if (context == nullptr || fileName == nullptr)
        return 0;
    AudioFileCallbacks callbacks;
    {
        ContextLock lock(*this);
        // Copied so that the whole file can be read below without the lock, which would hold up
        // all other sound calls and the refilling of streams.
        callbacks = fileCallbacks;
    }
    if (callbacks.open == nullptr || callbacks.read == nullptr || callbacks.seek == nullptr)
        return 0;
    void* file = nullptr;
    if (callbacks.open(fileName, &file) == 0)
        return 0;
    // The length, from the frame headers, before the first sample plays.
    MpegLengthCounter length;
    {
        std::vector<uint8_t> block(65536);
        for (;;) {
            const uint32_t read = callbacks.read(file, block.data(), static_cast<uint32_t>(block.size()));
            if (read == 0)
                break;
            length.Feed(block.data(), read);
        }
        // The length count has read to the end, so decoding needs the file back at its start.
        callbacks.seek(file, 0, 0);
    }
    // Called without the lock, because AllocateVoice takes it itself.
    const AudioHandle handle = AllocateVoice(KindStream);
    bool ready = false;
    {
        ContextLock lock(*this);
        if (Voice* voice = FindVoice(handle, KindStream)) {
            // From here on the voice owns the file, and releasing the voice closes it.
            voice->file = file;
            voice->lengthMs = static_cast<int>(length.GetLengthMs());
            voice->decoder = std::make_unique<MpegDecoder>();
            voice->streamBuffers.resize(kStreamBuffers);
            alGenBuffers(kStreamBuffers, voice->streamBuffers.data());
            voice->idleBuffers = voice->streamBuffers;
            // The first buffer tells whether the file decodes at all.
            ALuint first = voice->idleBuffers.back();
            // The buffer leaves the idle list only when it was filled. The decoded data stays
            // queued, so playback begins with it.
            if (FillStreamBuffer(*voice, first)) {
                voice->idleBuffers.pop_back();
                alSourceQueueBuffers(voice->source, 1, &first);
                ready = true;
            }
        }
    }
    if (!ready) {
        // Releasing the voice closes its file as well. Without a voice nobody owns the file, so it
        // is closed directly.
        if (handle != 0)
            ReleaseVoice(handle, KindStream);
        else
            callbacks.close(file);
        return 0;
    }
    return handle;
}

// Decodes enough for one buffer and uploads it; false means there was nothing to put in. The
// caller holds the OpenAL lock and queues the buffer. Samples beyond this buffer's share stay in
// pending for the next.
bool OpenALAudioBackend::FillStreamBuffer(Voice& voice, unsigned buffer)
{
    uint8_t bytes[kStreamReadBytes];
    // Worked out anew on each use because the channel count becomes known inside the loop: 4096
    // samples before that, 8192 for stereo afterwards.
    auto want = [&voice] { return kStreamBufferFrames * std::max<uint32_t>(voice.channels, 1u); };
    while (voice.pending.size() < want() && !voice.inputDone) {
        if (voice.decoder->NeedsInput()) {
            const uint32_t read = fileCallbacks.read(voice.file, bytes, kStreamReadBytes);
            if (read == 0) {
                // The file's end: once more from its start, or done.
                if (voice.loopCount == 0 || --voice.loopsLeft > 0) {
                    fileCallbacks.seek(voice.file, 0, 0);
                    // The old decoder still holds the state of the finished pass. The new one asks
                    // for input at once, so the loop goes on with a read.
                    voice.decoder = std::make_unique<MpegDecoder>();
                    continue;
                }
                voice.inputDone = true;
                break;
            }
            voice.decoder->Feed(bytes, read);
        }
        // Even when decoding ends here, samples gathered so far are still uploaded below.
        if (!voice.decoder->Decode(voice.pending, want())) {
            voice.inputDone = true;
            break;
        }
        // The first known format fixes the channel count and rate for the buffers.
        if (voice.channels == 0 && voice.decoder->GetChannels() != 0) {
            voice.channels = voice.decoder->GetChannels();
            voice.ownRate = static_cast<int>(voice.decoder->GetSampleRate());
        } else if (voice.decoder->GetChannels() != 0 && voice.decoder->GetChannels() != voice.channels) {
            voice.inputDone = true;
            break;
        }
    }
    if (voice.channels == 0 || voice.pending.empty())
        return false;
    // Cut down to whole frames so that left and right cannot swap: 4001 stereo samples give 4000.
    // The last buffer of a stream may be shorter than the others.
    const size_t samples = std::min(voice.pending.size(), want()) / voice.channels * voice.channels;
    if (samples == 0)
        return false;
    const ALenum format = voice.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, voice.pending.data(), static_cast<ALsizei>(samples * 2u), voice.ownRate);
    voice.pending.erase(voice.pending.begin(), voice.pending.begin() + static_cast<std::ptrdiff_t>(samples));
    voice.framesQueued += samples / voice.channels;
    return true;
}

// Moves every stream forward: takes back played buffers, refills and queues them, and restarts a
// source that ran dry. The caller holds the OpenAL lock.
void OpenALAudioBackend::FeedStreams()
{
    for (auto& [handle, voice] : voices) {
        if (voice->kind != KindStream || voice->file == nullptr)
            continue;
        ALint processed = 0;
        alGetSourcei(voice->source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            // Only buffers that are played through can be unqueued, and the processed count gives
            // exactly their number.
            alSourceUnqueueBuffers(voice->source, 1, &buffer);
            voice->idleBuffers.push_back(buffer);
        }
        while (!voice->idleBuffers.empty() && !voice->inputDone) {
            ALuint buffer = voice->idleBuffers.back();
            // When nothing could be decoded the buffer stays in the idle list, and a later round
            // tries again unless the input is done.
            if (!FillStreamBuffer(*voice, buffer))
                break;
            voice->idleBuffers.pop_back();
            alSourceQueueBuffers(voice->source, 1, &buffer);
        }
        // Ran dry before the decoder caught up: go on where it stopped.
        if (voice->started && !voice->stopped && !voice->inputDone) {
            ALint state = 0;
            alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
            ALint queued = 0;
            alGetSourcei(voice->source, AL_BUFFERS_QUEUED, &queued);
            // OpenAL stops a source whose queue runs out, and it stays stopped when new buffers
            // arrive. The played ones were removed above, so playing again starts with new data.
            if (state == AL_STOPPED && queued > 0)
                alSourcePlay(voice->source);
        }
    }
}

void OpenALAudioBackend::CloseStream(AudioHandle stream)
{
    ReleaseVoice(stream, KindStream);
}

void OpenALAudioBackend::SetStreamLoopCount(AudioHandle stream, int count)
{
    ContextLock lock(*this);
    if (Voice* voice = FindVoice(stream, KindStream)) {
        voice->loopCount = std::max(0, count);
        // Counts the current play, so it is at least 1; a count of 3 plays the file three times in
        // all.
        voice->loopsLeft = std::max(1, count);
    }
}

void OpenALAudioBackend::SetStreamVolumeLevels(AudioHandle stream, float left, float right)
{
    ContextLock lock(*this);
    if (Voice* voice = FindVoice(stream, KindStream))
        alSourcef(voice->source, AL_GAIN, std::max(0.0f, (left + right) * 0.5f));
}

void OpenALAudioBackend::SetStreamUserData(AudioHandle stream, int index, void* value)
{
    SetUserData(stream, KindStream, index, value);
}

void* OpenALAudioBackend::GetStreamUserData(AudioHandle stream, int index)
{
    return GetUserData(stream, KindStream, index);
}

void OpenALAudioBackend::RegisterStreamCallback(AudioHandle stream, AudioEndCallback callback)
{
    SetEndCallback(stream, KindStream, callback);
}

void OpenALAudioBackend::StartStream(AudioHandle stream)
{
    ContextLock lock(*this);
    if (Voice* voice = FindVoice(stream, KindStream))
        StartVoice(*voice);
}

void OpenALAudioBackend::PauseStream(AudioHandle stream, bool pause)
{
    // Pausing sets the same flag as a stop, so the thread neither restarts a paused stream nor
    // reports its end.
    if (pause)
        StopVoice(stream, KindStream);
    else
        ResumeVoice(stream, KindStream);
}

void OpenALAudioBackend::GetStreamMsPosition(AudioHandle stream, int* total, int* current)
{
    ContextLock lock(*this);
    Voice* voice = FindVoice(stream, KindStream);
    if (total != nullptr)
        *total = voice != nullptr ? voice->lengthMs : 0;
    // Only the total is asked for of a stream.
    if (current != nullptr)
        *current = 0;
}

// --- the backend's thread --------------------------------------------------------------------

bool OpenALAudioBackend::RenderLoopback(int16_t* out, int frames)
{
    if (output != Output::Loopback || device == nullptr || out == nullptr || frames < 0)
        return false;
    ContextLock lock(*this);
    // Streams are topped up before each chunk, as no playback happens between calls. 2500 frames
    // are rendered as 1024, 1024 and 452, and the offset is doubled because a frame holds two
    // values.
    for (int done = 0; done < frames;) {
        const int chunk = std::min(kRenderChunkFrames, frames - done);
        FeedStreams();
        alcRenderSamplesSOFT(device, out + static_cast<ptrdiff_t>(done) * 2, chunk);
        done += chunk;
    }
    return true;
}

// The thread's loop: it wakes about every 5 ms, keeps the streams filled, and finds voices that
// ended by themselves. Their callbacks are called in a second pass, when the OpenAL lock is free
// again.
void OpenALAudioBackend::Run()
{
    UseWorkerProcessors();
    auto last = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> threadLock(threadMutex);
    while (!stopThread) {
        wake.wait_for(threadLock, kThreadPeriod);
        if (stopThread)
            break;
        // Released during the work, so Shutdown can set its flag without waiting for decoding or
        // callbacks.
        threadLock.unlock();
        const auto now = std::chrono::steady_clock::now();
        // Measured from one wake to the next, so it includes the work of the previous round as
        // well as the wait.
        const int gap = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
        last = now;
        if (gap > highestDelayMs.load())
            highestDelayMs = gap;

        // Collected first and called later, because a callback that uses the backend needs the
        // OpenAL lock, which this thread holds while it looks through the voices.
        std::vector<std::pair<AudioHandle, AudioEndCallback>> ended;
        {
            ContextLock lock(*this);
            FeedStreams();
            for (auto& [handle, voice] : voices) {
                if (!voice->started || voice->stopped || voice->endReported)
                    continue;
                // A stream with input left has merely run dry, and FeedStreams sets it going
                // again.
                if (voice->kind == KindStream && !voice->inputDone)
                    continue;
                ALint state = 0;
                alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
                if (state != AL_STOPPED)
                    continue;
                // Marked even without a callback, so a finished voice is not examined in every
                // round.
                voice->endReported = true;
                if (voice->callback != nullptr)
                    ended.emplace_back(handle, voice->callback);
            }
        }
        for (const auto& [handle, callback] : ended) {
            // A stop or release that came in between wins.
            std::lock_guard<std::mutex> callbacks(callbackMutex);
            bool live = false;
            {
                // Held just for the lookup and released before the callback. callbackMutex stays
                // held, so another thread cannot release the voice while its callback runs.
                ContextLock lock(*this);
                auto it = voices.find(handle);
                live = it != voices.end() && !it->second->stopped;
            }
            if (live)
                callback(*this, handle);
        }
        threadLock.lock();
    }
}

} // namespace GAME
