// Recording the OpenGL device's calls and replaying them as bare calls: the
// baseline of the benchmarks that compare a frame of ours with the same draws
// issued straight through the context's entry points. Every entry of the
// device's table is pointed at a recorder that keeps the call with its
// arguments (data behind a pointer copied where its size is known) and then
// makes it.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "RenderOpenGL/OpenGLRenderDevice.h"

namespace GAME {
namespace bench {

struct Recording
{
    GlFunctions original;
    std::vector<std::function<void()>> calls;
    // Set when a call of the frame cannot be replayed as recorded (a new
    // object, a read into memory, data behind a pointer of unknown size).
    std::string unreplayable;
    // Texture images the frame sent, and their bytes.
    int textureUploads = 0;
    size_t textureBytes = 0;
};

inline Recording* gRecording = nullptr;

// The bytes of a width x height image of unsigned bytes in that format, rows
// padded to the context's unpack alignment; 0 for other layouts.
inline size_t UploadedImageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type)
{
    int channels = 0;
    if (format == GL_RED)
        channels = 1;
    else if (format == GL_RGBA || format == GL_BGRA)
        channels = 4;
    if (channels == 0 || type != GL_UNSIGNED_BYTE || width <= 0 || height <= 0)
        return 0;
    GLint alignment = 4;
    gRecording->original.glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    const size_t row = static_cast<size_t>(width) * channels;
    const size_t stride = (row + alignment - 1) / alignment * alignment;
    return stride * static_cast<size_t>(height - 1) + row;
}

// Whether two members of the table are the same entry.
template <auto A, auto B>
constexpr bool Is()
{
    if constexpr (std::is_same_v<decltype(A), decltype(B)>)
        return A == B;
    else
        return false;
}

// Queries change nothing: they are passed through and left out.
template <auto Member>
constexpr bool IsQuery()
{
    return Is<Member, &GlFunctions::glGetString>() || Is<Member, &GlFunctions::glGetStringi>() ||
           Is<Member, &GlFunctions::glGetIntegerv>() || Is<Member, &GlFunctions::glGetError>() ||
           Is<Member, &GlFunctions::glCheckFramebufferStatus>() || Is<Member, &GlFunctions::glGetUniformLocation>() ||
           Is<Member, &GlFunctions::glGetShaderiv>() || Is<Member, &GlFunctions::glGetProgramiv>() ||
           Is<Member, &GlFunctions::glGetShaderInfoLog>() || Is<Member, &GlFunctions::glGetProgramInfoLog>() ||
           Is<Member, &GlFunctions::glGetActiveUniform>() || Is<Member, &GlFunctions::glGetActiveAttrib>();
}

// Calls whose pointer arguments are offsets into bound buffers.
template <auto Member>
constexpr bool PointersAreOffsets()
{
    return Is<Member, &GlFunctions::glVertexAttribPointer>() || Is<Member, &GlFunctions::glDrawElements>() ||
           Is<Member, &GlFunctions::glDrawElementsBaseVertex>();
}

template <auto Member, typename Function>
struct Recorder;

template <auto Member, typename Result, typename... Arguments>
struct Recorder<Member, Result (*)(Arguments...)>
{
    using Function = Result (*)(Arguments...);
    // The entry's name, for the reason a frame cannot be replayed.
    static inline const char* callName = "";

    static Result Call(Arguments... arguments)
    {
        const Function original = gRecording->original.*Member;
        Record(original, arguments...);
        return original(arguments...);
    }

    static void Record(Function original, Arguments... arguments)
    {
        if constexpr (IsQuery<Member>())
            return;
        else if constexpr (Is<Member, &GlFunctions::glUniform4fv>())
            RecordUniform4fv(original, arguments...);
        else if constexpr (Is<Member, &GlFunctions::glBufferData>() || Is<Member, &GlFunctions::glBufferSubData>())
            RecordBufferData(original, arguments...);
        else if constexpr (Is<Member, &GlFunctions::glTexImage2D>())
            RecordTexImage2D(original, arguments...);
        else
        {
            if constexpr (!PointersAreOffsets<Member>())
            {
                const bool pointed = ((std::is_pointer_v<Arguments> && !IsNull(arguments)) || ...);
                if (pointed && gRecording->unreplayable.empty())
                    gRecording->unreplayable = std::string("a call with data behind a pointer (") + callName + ")";
            }
            gRecording->calls.push_back(
                [original, kept = std::make_tuple(arguments...)] { std::apply(original, kept); });
        }
    }

    template <typename T>
    static bool IsNull(T value)
    {
        if constexpr (std::is_pointer_v<T>)
            return value == nullptr;
        else
            return true;
    }

    static void RecordUniform4fv(Function original, GLint location, GLsizei count, const GLfloat* values)
    {
        std::vector<GLfloat> kept(values, values + static_cast<size_t>(count) * 4);
        gRecording->calls.push_back(
            [original, location, count, kept = std::move(kept)] { original(location, count, kept.data()); });
    }

    // glTexImage2D(target, level, internal format, width, height, border,
    // format, type, pixels): the pixels copied.
    static void RecordTexImage2D(Function original, GLenum target, GLint level, GLint internalFormat, GLsizei width,
                                 GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels)
    {
        std::vector<uint8_t> kept;
        if (pixels != nullptr) {
            const size_t size = UploadedImageBytes(width, height, format, type);
            if (size == 0 && gRecording->unreplayable.empty())
                gRecording->unreplayable = "a texture image of a layout the recorder does not know";
            kept.assign(static_cast<const uint8_t*>(pixels), static_cast<const uint8_t*>(pixels) + size);
            ++gRecording->textureUploads;
            gRecording->textureBytes += size;
        }
        gRecording->calls.push_back(
            [original, target, level, internalFormat, width, height, border, format, type, kept = std::move(kept)] {
                original(target, level, internalFormat, width, height, border, format, type,
                         kept.empty() ? nullptr : kept.data());
            });
    }

    // glBufferData(target, size, data, usage) and glBufferSubData(target,
    // offset, size, data).
    template <typename A, typename B, typename C, typename D>
    static void RecordBufferData(Function original, A a, B b, C c, D d)
    {
        if constexpr (Is<Member, &GlFunctions::glBufferData>())
        {
            std::vector<uint8_t> kept;
            if (c != nullptr)
                kept.assign(static_cast<const uint8_t*>(c), static_cast<const uint8_t*>(c) + b);
            gRecording->calls.push_back([original, a, b, d, kept = std::move(kept)] {
                original(a, b, kept.empty() ? nullptr : kept.data(), d);
            });
        }
        else
        {
            std::vector<uint8_t> kept(static_cast<const uint8_t*>(d), static_cast<const uint8_t*>(d) + c);
            gRecording->calls.push_back(
                [original, a, b, c, kept = std::move(kept)] { original(a, b, c, kept.data()); });
        }
    }
};

// Points every entry of the table at its recorder; the originals go to
// `recording`.
inline void StartRecording(GlFunctions& table, Recording& recording)
{
    recording.original = table;
    gRecording = &recording;
#define BENCH_GL_RECORD(name, type)                                                                    \
    table.name = &Recorder<&GlFunctions::name, type>::Call;                                            \
    Recorder<&GlFunctions::name, type>::callName = #name;
    GAME_GL_FUNCTIONS(BENCH_GL_RECORD)
#undef BENCH_GL_RECORD
}

inline void StopRecording(GlFunctions& table, Recording& recording)
{
    table = recording.original;
    gRecording = nullptr;
}

} // namespace bench
} // namespace GAME
