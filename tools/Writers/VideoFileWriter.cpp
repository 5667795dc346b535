/*
 * Builds a short uncompressed movie through FFmpeg's function table: it sets up a container with a
 * picture stream and an optional silent sound stream, then feeds both one frame at a time. Output
 * holds the FFmpeg objects, so an early return releases what was built so far. OpenEncoder
 * supplies unopened encoders, and Output::Encode carries frames through an encoder into the
 * container. The order is fixed: streams are described before the header, frames follow, and the
 * encoders are flushed before the trailer.
 */
#include "Writers/VideoFileWriter.h"

#include <memory>

#include "Engine/Platform/FfmpegLibrary.h"

namespace GAME {

namespace {

// Only called once FfmpegLibrary::Get() has answered.
const FfmpegLibrary& Ff()
{
    return *FfmpegLibrary::Get();
}

// Also the denominator of the sound time base, so sound timestamps count samples directly.
constexpr int kSampleRate = 8000;

// Owns the FFmpeg objects of one movie. The two streams are borrowed: they belong to the format
// context and go away with it.
struct Output
{
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Set only after avio_open succeeds, so the destructor closes the file only if there is one to
    // close.
    bool opened = false;

    ~Output()
    {
        Ff().av_packet_free(&packet);
        Ff().av_frame_free(&frame);
        Ff().avcodec_free_context(&video);
        Ff().avcodec_free_context(&audio);
        // The file handle sits inside the format context, so it must be closed before the context
        // is freed.
        if (format != nullptr && opened)
            Ff().avio_closep(&format->pb);
        Ff().avformat_free_context(format);
    }

    // Sends the frame (null flushes) and writes what comes out.
    bool Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* input)
    {
        if (Ff().avcodec_send_frame(codec, input) < 0)
            return false;
        // One frame may yield no packet, one or several. EAGAIN means the encoder wants more
        // input, and EOF means a flush has finished; both end the loop as success.
        for (;;)
        {
            const int result = Ff().avcodec_receive_packet(codec, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return false;
            // Writing the header may change the stream's time base, so timestamps are converted
            // from the encoder's units. For example, 3 in units of 1/25 becomes 120 in units of
            // 1/1000.
            Ff().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This call takes over the packet's data and leaves the packet blank, which lets the
            // loop reuse the same one.
            if (Ff().av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }
};

// The returned context is not opened yet: the caller sets size or sample format first, then calls
// avcodec_open2. Null means failure.
AVCodecContext* OpenEncoder(AVCodecID id, Output& output, AVStream*& stream)
{
    const AVCodec* codec = Ff().avcodec_find_encoder(id);
    if (codec == nullptr)
        return nullptr;
    stream = Ff().avformat_new_stream(output.format, nullptr);
    AVCodecContext* context = Ff().avcodec_alloc_context3(codec);
    return stream != nullptr ? context : nullptr;
}

} // namespace

bool WriteSolidColorVideo(const std::string& path, int width, int height, int framesPerSecond,
                          const std::vector<std::array<uint8_t, 3>>& colors, bool withSound)
{
    // Must precede the Output object, whose destructor already calls through the library.
    if (FfmpegLibrary::Get() == nullptr)
        return false;
    Ff().av_log_set_level(AV_LOG_QUIET);
    Output output;
    if (Ff().avformat_alloc_output_context2(&output.format, nullptr, "nut", path.c_str()) < 0)
        return false;

    output.video = OpenEncoder(AV_CODEC_ID_RAWVIDEO, output, output.videoStream);
    if (output.video == nullptr)
        return false;
    output.video->width = width;
    output.video->height = height;
    output.video->pix_fmt = AV_PIX_FMT_RGB24;
    output.video->time_base = AVRational{1, framesPerSecond};
    output.video->framerate = AVRational{framesPerSecond, 1};
    output.videoStream->time_base = output.video->time_base;
    output.videoStream->avg_frame_rate = output.video->framerate;
    // The parameters are copied after opening, when the encoder has settled them, and before the
    // header, which is written from them.
    if (Ff().avcodec_open2(output.video, output.video->codec, nullptr) < 0 ||
        Ff().avcodec_parameters_from_context(output.videoStream->codecpar, output.video) < 0)
        return false;

    if (withSound)
    {
        output.audio = OpenEncoder(AV_CODEC_ID_PCM_S16LE, output, output.audioStream);
        if (output.audio == nullptr)
            return false;
        output.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        output.audio->sample_rate = kSampleRate;
        Ff().av_channel_layout_default(&output.audio->ch_layout, 1);
        output.audio->time_base = AVRational{1, kSampleRate};
        output.audioStream->time_base = output.audio->time_base;
        if (Ff().avcodec_open2(output.audio, output.audio->codec, nullptr) < 0 ||
            Ff().avcodec_parameters_from_context(output.audioStream->codecpar, output.audio) < 0)
            return false;
    }

    if (Ff().avio_open(&output.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return false;
    output.opened = true;
    if (Ff().avformat_write_header(output.format, nullptr) < 0)
        return false;
    output.frame = Ff().av_frame_alloc();
    output.packet = Ff().av_packet_alloc();
    if (output.frame == nullptr || output.packet == nullptr)
        return false;

    const int samplesPerFrame = kSampleRate / framesPerSecond;
    for (size_t index = 0; index < colors.size(); ++index)
    {
        AVFrame* frame = output.frame;
        // Drops the previous buffers and resets the fields, so a single frame object can serve
        // pictures and sound in turn.
        Ff().av_frame_unref(frame);
        frame->format = AV_PIX_FMT_RGB24;
        frame->width = width;
        frame->height = height;
        if (Ff().av_frame_get_buffer(frame, 0) < 0)
            return false;
        // Rows are linesize bytes apart, which can exceed width * 3 because of alignment padding.
        // Green of pixel (2, 1) is at linesize + 7.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    frame->data[0][y * frame->linesize[0] + x * 3 + c] = colors[index][static_cast<size_t>(c)];
        frame->pts = static_cast<int64_t>(index);
        if (!output.Encode(output.video, output.videoStream, frame))
            return false;

        if (output.audio != nullptr)
        {
            Ff().av_frame_unref(frame);
            frame->format = AV_SAMPLE_FMT_S16;
            frame->sample_rate = kSampleRate;
            frame->nb_samples = samplesPerFrame;
            Ff().av_channel_layout_default(&frame->ch_layout, 1);
            if (Ff().av_frame_get_buffer(frame, 0) < 0)
                return false;
            std::fill_n(frame->data[0], samplesPerFrame * 2, uint8_t{0});
            // In samples, to stay level with the picture: at 25 frames per second each frame has
            // 320 samples, so frame 3 starts at 960, or 0.12 seconds.
            frame->pts = static_cast<int64_t>(index) * samplesPerFrame;
            if (!output.Encode(output.audio, output.audioStream, frame))
                return false;
        }
    }
    // A null frame makes the encoder release anything it still holds, which has to reach the
    // container before the trailer.
    if (!output.Encode(output.video, output.videoStream, nullptr))
        return false;
    if (output.audio != nullptr && !output.Encode(output.audio, output.audioStream, nullptr))
        return false;
    return Ff().av_write_trailer(output.format) >= 0;
}

} // namespace GAME
