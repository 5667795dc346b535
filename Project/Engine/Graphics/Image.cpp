/*
 * Keeps an uncompressed picture in one heap buffer and flips, converts, loads and saves it. Create
 * is where that buffer is allocated; copying, format changes and decoding all go through it, and
 * it frees the previous picture first. Loading from a path reads the file and hands the bytes to
 * the in-memory Load, which decodes them with DevIL. That Load and SaveJPG follow the same order:
 * take the library lock, start the library, drop old errors, bind a new image name, then work on
 * it. WriteTGA needs no library and writes its bytes directly.
 */
#include "Engine/Graphics/Image.h"

#include <IL/il.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Utility.h"

namespace GAME {

namespace {

// DevIL keeps its images, its bound image and its error stack in globals.
std::mutex& LibraryLock()
{
    // A local static is built on first use, and the language makes that thread-safe, so the lock
    // works however early it is asked for.
    static std::mutex lock;
    return lock;
}

// Under the library lock.
void InitializeLibrary()
{
    // A plain bool is enough because callers already hold the lock.
    static bool initialized = false;
    if (initialized)
        return;
    ilInit();
    initialized = true;
}

// Under the library lock: the first error waiting, the stack left empty.
ILenum TakeLibraryError()
{
    const ILenum first = ilGetError();
    // ilGetError gives out one error per call. Any left behind would be blamed on the next
    // operation.
    for (ILenum next = first; next != IL_NO_ERROR;)
        next = ilGetError();
    return first;
}

// The 0 for FormatNone and unknown values doubles as the validity test in Create and Load.
unsigned BitsForFormat(int format)
{
    switch (format)
    {
    case Image::FormatRGB:
        return 24;
    case Image::FormatRGBA:
        return 32;
    case Image::FormatLuminance:
        return 8;
    default:
        return 0;
    }
}

ILenum LibraryFormat(int format)
{
    switch (format)
    {
    case Image::FormatRGB:
        return IL_RGB;
    case Image::FormatRGBA:
        return IL_RGBA;
    default:
        return IL_LUMINANCE;
    }
}

// Bytes of the picture; 0 when it would not fit 32 bits.
uint64_t ByteCount(unsigned width, unsigned height, unsigned bitsPerPixel)
{
    // 65536 x 65536 at 24 bits comes to 12884901888 bytes, so the result is 0. An empty picture
    // also gives 0, so callers must look at the sides to tell the two apart.
    const uint64_t bytes = static_cast<uint64_t>(width) * (bitsPerPixel / 8) * height;
    return bytes > UINT32_MAX ? 0 : bytes;
}

// A DevIL image name, deleted with the scope. Under the library lock.
class LibraryImage
{
public:
    // DevIL calls act on the bound image, so this object must exist before any load, query or
    // save.
    LibraryImage()
    {
        ilGenImages(1, &name);
        ilBindImage(name);
    }
    ~LibraryImage() { ilDeleteImages(1, &name); }

    // A copy would delete the same image name twice.
    LibraryImage(const LibraryImage&) = delete;
    LibraryImage& operator=(const LibraryImage&) = delete;

private:
    ILuint name = 0;
};

} // namespace

Image::~Image() { Destroy(); }

// The member initialisers have already made this image empty, so the Destroy inside Create has
// nothing to free.
Image::Image(const Image& other) { *this = other; }

Image& Image::operator=(const Image& other)
{
    // Create frees the old buffer before copying, so assigning an image to itself would read freed
    // memory. Copying an empty image makes Create fail, which leaves this one empty as well; a
    // failed allocation does the same without any report.
    if (this != &other)
        Create(other.width, other.height, other.format, other.data);
    return *this;
}

void Image::Destroy()
{
    delete[] data;
    data = nullptr;
    width = height = bitsPerPixel = 0;
    format = FormatNone;
}

bool Image::Create(unsigned newWidth, unsigned newHeight, int newFormat, const void* source)
{
    // The source must not point into this image's own buffer, which is released here.
    Destroy();
    const unsigned bits = BitsForFormat(newFormat);
    const uint64_t bytes = ByteCount(newWidth, newHeight, bits);
    // Zero bytes are fine only when a side is 0; such a picture keeps its format and has a null
    // buffer. With both sides set, zero means the size did not fit.
    if (bits == 0 || (bytes == 0 && newWidth != 0 && newHeight != 0))
        return false;
    uint8_t* buffer = nullptr;
    if (bytes > 0)
    {
        // The trailing parentheses zero the buffer, and nothrow turns a failed allocation into a
        // false result.
        buffer = new (std::nothrow) uint8_t[bytes]();
        if (buffer == nullptr)
            return false;
        if (source != nullptr)
            std::memcpy(buffer, source, bytes);
    }
    // The members change only once nothing can fail any more, so a false result leaves the empty
    // state set by Destroy.
    width = newWidth;
    height = newHeight;
    bitsPerPixel = bits;
    format = newFormat;
    data = buffer;
    return true;
}

void Image::FlipVertically()
{
    if (data == nullptr)
        return;
    const size_t pitch = GetPitch();
    std::vector<uint8_t> flipped(pitch * height);
    // Rows are taken from the far end: with 3 rows, row 0 receives row 2 and row 1 stays in place.
    for (unsigned row = 0; row < height; ++row)
        std::memcpy(flipped.data() + row * pitch, data + (height - 1 - row) * pitch, pitch);
    std::copy(flipped.begin(), flipped.end(), data);
}

void Image::FlipHorizontally()
{
    if (data == nullptr)
        return;
    const size_t pixelBytes = bitsPerPixel / 8;
    const size_t pitch = GetPitch();
    std::vector<uint8_t> flipped(pitch * height);
    // Whole pixels move, so the channel order inside each one is kept. In a row 4 wide, column 0
    // takes column 3.
    for (unsigned row = 0; row < height; ++row)
        for (unsigned column = 0; column < width; ++column)
            std::memcpy(flipped.data() + row * pitch + column * pixelBytes,
                        data + row * pitch + (width - 1 - column) * pixelBytes, pixelBytes);
    std::copy(flipped.begin(), flipped.end(), data);
}

void Image::FlipDiagonally()
{
    // The result keeps the same pitch and height, which holds for a transpose only if the sides
    // are equal.
    if (data == nullptr || width != height)
        return;
    const size_t pixelBytes = bitsPerPixel / 8;
    const size_t pitch = GetPitch();
    std::vector<uint8_t> flipped(pitch * height);
    // The pixel at column 2 of row 0 lands at column 0 of row 2.
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            std::memcpy(flipped.data() + x * pitch + y * pixelBytes, data + y * pitch + x * pixelBytes, pixelBytes);
    std::copy(flipped.begin(), flipped.end(), data);
}

bool Image::ChangeFormat(int newFormat)
{
    if (newFormat == format)
        return true;
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<uint8_t> converted;
    if (newFormat == FormatLuminance && (format == FormatRGB || format == FormatRGBA))
    {
        // The step is 3 or 4 bytes; alpha is passed over and has no effect on the grey.
        const size_t step = bitsPerPixel / 8;
        converted.resize(pixels);
        for (size_t i = 0; i < pixels; ++i)
        {
            const uint8_t* p = data + i * step;
            // The weights add up to 1. Pure red, 255, gives about 76.5 and is floored to 76.
            const float grey = 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2];
            converted[i] = static_cast<uint8_t>(std::min(255.0f, std::floor(grey)));
        }
    }
    else if (newFormat == FormatRGB && format == FormatLuminance)
    {
        converted.resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i)
            std::fill_n(converted.data() + i * 3, 3, data[i]);
    }
    else if (newFormat == FormatRGB && format == FormatRGBA)
    {
        converted.resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i)
            std::memcpy(converted.data() + i * 3, data + i * 4, 3);
    }
    else
    {
        // Requests such as RGB to RGBA end here, before the picture is touched.
        return false;
    }
    // The converted pixels sit in their own vector, so they survive Create freeing the old buffer.
    // If Create fails, the image ends up empty, not in its old format.
    return Create(width, height, newFormat, converted.data());
}

// Codes without a case of their own become ResultOtherFailure, so an unfamiliar error is not taken
// for success.
int Image::MapLibraryError(unsigned error)
{
    switch (error)
    {
    case IL_NO_ERROR:
        return ResultOk;
    case IL_OUT_OF_MEMORY:
        return ResultOutOfMemory;
    case IL_FORMAT_NOT_SUPPORTED:
        return ResultUnsupportedFormat;
    case IL_ILLEGAL_FILE_VALUE:
    case IL_INVALID_FILE_HEADER:
        return ResultInvalidContents;
    case IL_COULD_NOT_OPEN_FILE:
        return ResultCannotOpen;
    case IL_FILE_READ_ERROR:
        return ResultReadError;
    default:
        return ResultOtherFailure;
    }
}

int Image::Load(const void* bytes, unsigned size, int newFormat)
{
    Destroy();
    if (bytes == nullptr || size == 0)
        return ResultInvalidContents;

    // Held to the end, because the queries and the pixel copy below also use the library's global
    // state. The guard is declared before the image name, so the name is deleted while the lock is
    // still held.
    std::lock_guard<std::mutex> guard(LibraryLock());
    InitializeLibrary();
    // Errors from earlier work are dropped, so a failure reported below belongs to this load.
    TakeLibraryError();
    LibraryImage picture;
    // The library's own turn to the upper-left origin runs over the size the
    // file states, wrapped to 32 bits for a huge picture, and corrupts the
    // heap; the rows are turned here instead, once the size is known to fit.
    ilDisable(IL_ORIGIN_SET);
    // The unknown type leaves it to DevIL to recognise the file format from the bytes.
    if (!ilLoadL(IL_TYPE_UNKNOWN, bytes, size))
    {
        const int result = MapLibraryError(TakeLibraryError());
        // A refusal without a reason is still a refusal.
        return result == ResultOk ? ResultOtherFailure : result;
    }

    const ILint decodedWidth = ilGetInteger(IL_IMAGE_WIDTH);
    const ILint decodedHeight = ilGetInteger(IL_IMAGE_HEIGHT);
    const ILint decodedBits = ilGetInteger(IL_IMAGE_BITS_PER_PIXEL);
    if (newFormat == FormatNone)
        newFormat = decodedBits < 24 ? FormatLuminance : decodedBits < 32 ? FormatRGB : FormatRGBA;
    if (decodedWidth <= 0 || decodedHeight <= 0 || BitsForFormat(newFormat) == 0)
        return ResultOtherFailure;
    // Passing no source gives a zeroed buffer of the right size, which ilCopyPixels fills further
    // down.
    if (!Create(static_cast<unsigned>(decodedWidth), static_cast<unsigned>(decodedHeight), newFormat, nullptr))
        return ResultOtherFailure;
    // A picture whose stated size needs more than its decoded data holds is
    // corrupt, whatever the decoder thought of it.
    const uint64_t decodedBytes = ByteCount(width, height, static_cast<unsigned>(std::max(decodedBits, 0)));
    // A 100 x 100 picture at 24 bits needs 30000 bytes; if the library holds only 20000, it is
    // refused here, before the copy could read beyond them. This check uses the decoded depth, not
    // the requested format.
    if (decodedBits <= 0 || decodedBytes == 0 ||
        static_cast<uint64_t>(std::max(ilGetInteger(IL_IMAGE_SIZE_OF_DATA), 0)) < decodedBytes)
    {
        Destroy();
        return ResultOtherFailure;
    }
    // The copy also converts to the requested format, matching the buffer that Create sized for
    // it.
    if (ilCopyPixels(0, 0, 0, width, height, 1, LibraryFormat(format), IL_UNSIGNED_BYTE, data) == 0)
    {
        const int result = MapLibraryError(TakeLibraryError());
        Destroy();
        return result == ResultOk ? ResultOtherFailure : result;
    }
    // Pictures stored from the bottom are turned, to keep the rule that rows run from the top.
    if (ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT)
        FlipVertically();
    return ResultOk;
}

int Image::Load(const char* path, int newFormat)
{
    // Done first, since the returns below never reach the other Load, and a failure must leave the
    // image empty.
    Destroy();
    FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr)
        return ResultCannotOpen;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    // The length stays -1 if the seek fails. The upper limit is there because the in-memory Load
    // takes a 32-bit size.
    if (length < 0 || static_cast<unsigned long>(length) > UINT32_MAX || std::fseek(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        return ResultReadError;
    }
    const size_t size = static_cast<size_t>(length);
    // An empty file still gets one byte, so a null pointer can only mean a failed allocation. The
    // Load below then rejects its size of 0 as invalid contents.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
    if (bytes == nullptr)
    {
        std::fclose(file);
        return ResultOutOfMemory;
    }
    const size_t read = size > 0 ? std::fread(bytes.get(), 1, size, file) : 0;
    std::fclose(file);
    if (read != size)
        return ResultReadError;
    // The library lock is taken inside this call, so other threads do not wait for it during the
    // disk read.
    return Load(bytes.get(), static_cast<unsigned>(size), newFormat);
}

int Image::SaveJPG(const char* path) const
{
    // The buffer is tested too, because a picture with a zero side has a format but no pixels.
    if (format == FormatNone || data == nullptr)
        return ResultUnsupportedFormat;
    if (path == nullptr)
        return ResultCannotOpen;

    std::lock_guard<std::mutex> guard(LibraryLock());
    InitializeLibrary();
    TakeLibraryError();
    LibraryImage picture;
    // The third size is the depth, 1 for a flat picture, and the fourth is the channel count: 1, 3
    // or 4.
    if (!ilTexImage(width, height, 1, static_cast<ILubyte>(bitsPerPixel / 8), LibraryFormat(format),
                    IL_UNSIGNED_BYTE, data))
        return ResultUnsupportedFormat;
    // Our rows run from the top; said so, the encoder writes them upright.
    ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
    // Without this, DevIL refuses to save over an existing file.
    ilEnable(IL_FILE_OVERWRITE);
    CreateDirectoryPath(path);
    if (!ilSave(IL_JPG, path))
    {
        const int result = MapLibraryError(TakeLibraryError());
        return result == ResultOk ? ResultOtherFailure : result;
    }
    return ResultOk;
}

bool Image::WriteTGA(BinaryWriter& writer) const
{
    // The header holds 16-bit sizes.
    if ((format != FormatRGB && format != FormatRGBA) || width > UINT16_MAX || height > UINT16_MAX)
        return false;
    // The checks come before the first write, so a false result leaves the writer untouched. The
    // fields up to the pixels make the 18-byte TGA header.
    writer.WriteUInt8(0);  // id length
    writer.WriteUInt8(0);  // no colour map
    writer.WriteUInt8(2);  // uncompressed true colour
    writer.WriteUInt16(0); // colour map: first entry, length, entry size
    writer.WriteUInt16(0);
    writer.WriteUInt8(0);
    writer.WriteUInt16(0); // origin
    writer.WriteUInt16(0);
    writer.WriteUInt16(static_cast<uint16_t>(width));
    writer.WriteUInt16(static_cast<uint16_t>(height));
    writer.WriteUInt8(static_cast<uint8_t>(bitsPerPixel));
    // A zero descriptor puts the origin at the lower left, so the loop below must write the bottom
    // row first.
    writer.WriteUInt8(0);

    const size_t pixelBytes = bitsPerPixel / 8;
    const size_t pitch = GetPitch();
    std::vector<uint8_t> row(pitch);
    // Testing before the decrement suits an unsigned counter: a height of 2 gives rows 1 and 0,
    // and a height of 0 gives none.
    for (unsigned y = height; y-- > 0;)
    {
        const uint8_t* source = data + y * pitch;
        for (unsigned x = 0; x < width; ++x)
        {
            const uint8_t* p = source + x * pixelBytes;
            uint8_t* q = row.data() + x * pixelBytes;
            // TGA stores blue, green, red, so the outer two channels are swapped; alpha stays
            // fourth.
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            if (pixelBytes == 4)
                q[3] = p[3];
        }
        writer.WriteBytes(row.data(), static_cast<uint32_t>(row.size()));
    }
    return true;
}

} // namespace GAME
