/*
 * Decodes the pictures of a video file through the functions of FfmpegLibrary and paces them
 * against the machine clock. Open chooses the streams, sets up their decoders, counts the frames
 * and starts the clock. Playback then goes round Wait, DoFrame, CopyToBuffer and NextFrame: wait
 * until the frame is due, decode it, convert it to RGBA, advance the counter. Streams owns the
 * FFmpeg objects, and its picture is reused by each decode. Sound is decoded but discarded.
 */
#include "Engine/Platform/VideoDecoder.h"

#include "Engine/Platform/FfmpegLibrary.h"

#include "Engine/Core/TimeSystem.h"

namespace GAME {

namespace {

// Only called once FfmpegLibrary::Get() has answered.
const FfmpegLibrary& Ff()
{
    return *FfmpegLibrary::Get();
}

constexpr double kDefaultFramesPerSecond = 30.0;
constexpr double kMinFramesPerSecond = 1.0;
constexpr double kMaxFramesPerSecond = 240.0;

// The closers let unique_ptr own FFmpeg objects. FFmpeg takes the address of the pointer to null
// it, which here affects only the local parameter. They go through Ff(), so the library must still
// be available when the objects die.
struct FormatCloser
{
    void operator()(AVFormatContext* context) const { Ff().avformat_close_input(&context); }
};
struct CodecCloser
{
    void operator()(AVCodecContext* context) const { Ff().avcodec_free_context(&context); }
};
struct FrameFreer
{
    void operator()(AVFrame* frame) const { Ff().av_frame_free(&frame); }
};
struct PacketFreer
{
    void operator()(AVPacket* packet) const { Ff().av_packet_free(&packet); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

FormatPtr OpenFormat(const char* path)
{
    AVFormatContext* context = nullptr;
    // On failure FFmpeg frees the context itself, so ownership is taken only after this succeeds.
    if (Ff().avformat_open_input(&context, path, nullptr, nullptr) < 0)
        return nullptr;
    FormatPtr format(context);
    if (Ff().avformat_find_stream_info(context, nullptr) < 0)
        return nullptr;
    return format;
}

// Returns null when the codec is unknown or any step fails; the partly built context is freed by
// its owner.
CodecPtr OpenDecoder(const AVStream* stream)
{
    const AVCodec* codec = Ff().avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr)
        return nullptr;
    CodecPtr context(Ff().avcodec_alloc_context3(codec));
    if (context == nullptr || Ff().avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return nullptr;
    // One thread: decoding stays on the calling thread.
    context->thread_count = 1;
    if (Ff().avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

// Tries the average rate first, then the stream's base rate, and takes the first one within 1 to
// 240. 30000/1001 is accepted as about 29.97, while 1000/1 is passed over. The range also keeps
// the division in Open away from zero.
double FramesPerSecond(const AVStream* stream)
{
    for (AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate})
    {
        if (rate.num > 0 && rate.den > 0)
        {
            const double value = av_q2d(rate);
            if (value >= kMinFramesPerSecond && value <= kMaxFramesPerSecond)
                return value;
        }
    }
    return kDefaultFramesPerSecond;
}

// The video packets of the file, read through once: containers need not
// know their frame count.
int CountVideoPackets(const char* path, int videoIndex)
{
    // Opens the file a second time, so that the read position of the context used for playback
    // stays at the start.
    FormatPtr format = OpenFormat(path);
    PacketPtr packet(Ff().av_packet_alloc());
    if (format == nullptr || packet == nullptr)
        return 0;
    int count = 0;
    // Stops once the count is one above the limit, which is enough for Open to reject the file
    // without reading the rest.
    while (count <= VideoDecoder::kMaxFrames && Ff().av_read_frame(format.get(), packet.get()) >= 0)
    {
        if (packet->stream_index == videoIndex)
            ++count;
        // Each packet read holds a reference to its data, which must be dropped before the packet
        // is reused.
        Ff().av_packet_unref(packet.get());
    }
    return count;
}

} // namespace

struct VideoDecoder::Streams
{
    FormatPtr format;
    CodecPtr video;
    CodecPtr audio;
    int videoIndex = -1;
    int audioIndex = -1;
    FramePtr picture{Ff().av_frame_alloc()};
    FramePtr sound{Ff().av_frame_alloc()};
    PacketPtr packet{Ff().av_packet_alloc()};
    SwsContext* scaler = nullptr;
    bool endOfFile = false;

    // The scaler is a raw pointer, so it is freed by hand; a null one is allowed. The other
    // members follow in reverse order, which closes the codecs before the format.
    ~Streams() { Ff().sws_freeContext(scaler); }

    // Hands the sound packet to its decoder and drops what comes out.
    void DropSound(const AVPacket* soundPacket)
    {
        if (audio == nullptr || Ff().avcodec_send_packet(audio.get(), soundPacket) < 0)
            return;
        // Takes out everything that is ready, so the decoder has room for the next packet.
        while (Ff().avcodec_receive_frame(audio.get(), sound.get()) >= 0)
            Ff().av_frame_unref(sound.get());
    }

    // Leaves the next picture in the picture member, or returns false at the end or on an error.
    // It asks the decoder first and reads a packet only when the decoder wants more, since one
    // packet need not yield exactly one picture.
    bool DecodePicture()
    {
        for (;;)
        {
            const int received = Ff().avcodec_receive_frame(video.get(), picture.get());
            if (received >= 0)
                return true;
            // EAGAIN means that more input is needed. Any other negative result is the end of the
            // stream or a failure.
            if (received != AVERROR(EAGAIN))
                return false;
            if (endOfFile)
                return false;
            if (Ff().av_read_frame(format.get(), packet.get()) < 0)
            {
                // Flush what the decoder still holds.
                endOfFile = true;
                // A null packet starts draining: the following passes receive the delayed pictures
                // until the decoder reports its end.
                if (Ff().avcodec_send_packet(video.get(), nullptr) < 0)
                    return false;
                continue;
            }
            if (packet->stream_index == videoIndex)
            {
                const int sent = Ff().avcodec_send_packet(video.get(), packet.get());
                Ff().av_packet_unref(packet.get());
                if (sent < 0 && sent != AVERROR(EAGAIN))
                    return false;
            }
            else
            {
                if (packet->stream_index == audioIndex)
                    DropSound(packet.get());
                Ff().av_packet_unref(packet.get());
            }
        }
    }
};

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const char* path)
{
    if (path == nullptr || path[0] == '\0' || FfmpegLibrary::Get() == nullptr)
        return nullptr;
    // The engine's own logs write nothing; neither do the libraries'.
    Ff().av_log_set_level(AV_LOG_QUIET);

    // Must follow the library check above, because the member initialisers already call FFmpeg to
    // allocate the frames and the packet.
    auto streams = std::make_unique<Streams>();
    if (streams->picture == nullptr || streams->sound == nullptr || streams->packet == nullptr)
        return nullptr;
    streams->format = OpenFormat(path);
    if (streams->format == nullptr)
        return nullptr;
    AVFormatContext* format = streams->format.get();
    streams->videoIndex = Ff().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streams->videoIndex < 0)
        return nullptr;
    const AVStream* videoStream = format->streams[streams->videoIndex];
    const int width = videoStream->codecpar->width;
    const int height = videoStream->codecpar->height;
    // Both sides are checked before a decoder is opened, so an oversized or empty video is refused
    // early.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    streams->video = OpenDecoder(videoStream);
    if (streams->video == nullptr)
        return nullptr;
    streams->audioIndex = Ff().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // A failure here is not fatal: audio stays null, and DropSound then ignores the sound packets.
    if (streams->audioIndex >= 0)
        streams->audio = OpenDecoder(format->streams[streams->audioIndex]);

    const int frames = CountVideoPackets(path, streams->videoIndex);
    if (frames <= 0 || frames > kMaxFrames)
        return nullptr;

    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder());
    // Milliseconds per frame: 25 frames per second give 40.
    decoder->frameDuration = 1000.0 / FramesPerSecond(videoStream);
    decoder->frameCount = frames;
    decoder->width = width;
    decoder->height = height;
    decoder->streams = std::move(streams);
    // Taken last, so the time spent opening and counting does not make the first frames late.
    decoder->startTime = GetMachineTime();
    return decoder;
}

int VideoDecoder::GetWidth() const { return width; }

int VideoDecoder::GetHeight() const { return height; }

int VideoDecoder::GetFrameCount() const { return frameCount; }

int VideoDecoder::GetCurrentFrame() const { return currentFrame; }

double VideoDecoder::GetFrameDuration() const { return frameDuration; }

// True means not yet. Frame n is due (n - 1) durations after the start: at 40 ms, frame 3 is due
// after 80 ms. While paused the answer stays true.
bool VideoDecoder::Wait() const
{
    if (paused)
        return true;
    const double due = static_cast<double>(currentFrame - 1) * frameDuration;
    return static_cast<double>(GetMachineTime() - startTime) < due;
}

// Does not advance currentFrame; that is left to NextFrame. After the last frame it returns false
// without decoding.
bool VideoDecoder::DoFrame()
{
    if (currentFrame > frameCount)
        return false;
    havePicture = streams->DecodePicture();
    return havePicture;
}

// Scales the current picture to the requested size. The pitch is in bytes and must hold a full
// RGBA row, at least 2560 for a width of 640.
bool VideoDecoder::CopyToBuffer(void* destination, int pitch, int width, int height)
{
    const AVFrame* picture = streams->picture.get();
    if (!havePicture || destination == nullptr || width <= 0 || height <= 0 || pitch < width * 4 ||
        picture->width <= 0 || picture->height <= 0 || picture->format < 0)
        return false;
    // Reuses the scaler while sizes and format stay the same, and otherwise frees it and makes
    // another, so the returned pointer must replace the old one.
    streams->scaler = Ff().sws_getCachedContext(streams->scaler, picture->width, picture->height,
                                           static_cast<AVPixelFormat>(picture->format), width, height,
                                           AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (streams->scaler == nullptr)
        return false;
    uint8_t* planes[4] = {static_cast<uint8_t*>(destination), nullptr, nullptr, nullptr};
    const int strides[4] = {pitch, 0, 0, 0};
    // sws_scale returns the number of rows written; fewer than the full height counts as failure.
    return Ff().sws_scale(streams->scaler, picture->data, picture->linesize, 0, picture->height, planes, strides) ==
           height;
}

void VideoDecoder::NextFrame()
{
    // Stops at frameCount + 1, the value by which DoFrame recognises the end.
    if (currentFrame <= frameCount)
        ++currentFrame;
}

void VideoDecoder::Pause(bool pause)
{
    // Repeating the same state must do nothing: a second pause would overwrite pausedAt, and a
    // second resume would shift the start again.
    if (pause == paused)
        return;
    // With a start of 1000, a pause at 5000 and a resume at 7000, startTime becomes 3000, so 4000
    // ms have been played, just as when the pause began.
    const int now = GetMachineTime();
    if (pause)
        pausedAt = now;
    else
        // The paused span does not count as playing time.
        startTime += now - pausedAt;
    paused = pause;
}

} // namespace GAME
