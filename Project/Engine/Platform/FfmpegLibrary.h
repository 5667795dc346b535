#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace GAME {

// The system's movie libraries, opened at their first use rather than with
// every program: they bring in over a hundred libraries of their own, which
// only a movie needs, and each test program would load them all at its start.
// The functions keep the libraries' own names and types.
#define GAME_FFMPEG_FUNCTIONS(X) \
    X(format, av_find_best_stream) \
    X(format, av_interleaved_write_frame) \
    X(format, av_read_frame) \
    X(format, av_write_trailer) \
    X(format, avformat_alloc_output_context2) \
    X(format, avformat_close_input) \
    X(format, avformat_find_stream_info) \
    X(format, avformat_free_context) \
    X(format, avformat_new_stream) \
    X(format, avformat_open_input) \
    X(format, avformat_write_header) \
    X(format, avio_closep) \
    X(format, avio_open) \
    X(codec, av_packet_alloc) \
    X(codec, av_packet_free) \
    X(codec, av_packet_rescale_ts) \
    X(codec, av_packet_unref) \
    X(codec, avcodec_alloc_context3) \
    X(codec, avcodec_find_decoder) \
    X(codec, avcodec_find_encoder) \
    X(codec, avcodec_free_context) \
    X(codec, avcodec_open2) \
    X(codec, avcodec_parameters_from_context) \
    X(codec, avcodec_parameters_to_context) \
    X(codec, avcodec_receive_frame) \
    X(codec, avcodec_receive_packet) \
    X(codec, avcodec_send_frame) \
    X(codec, avcodec_send_packet) \
    X(util, av_channel_layout_default) \
    X(util, av_frame_alloc) \
    X(util, av_frame_free) \
    X(util, av_frame_get_buffer) \
    X(util, av_frame_unref) \
    X(util, av_log_set_level) \
    X(scale, sws_freeContext) \
    X(scale, sws_getCachedContext) \
    X(scale, sws_scale)

struct FfmpegLibrary
{
#define GAME_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    GAME_FFMPEG_FUNCTIONS(GAME_FFMPEG_POINTER)
#undef GAME_FFMPEG_POINTER

    // The libraries, opened once; null when one of them or of their functions
    // cannot be had, and then movies cannot be read or written.
    static const FfmpegLibrary* Get();
};

} // namespace GAME
