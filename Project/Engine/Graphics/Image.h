#pragma once

#include <cstdint>

namespace GAME {

class BinaryWriter;

// An uncompressed picture in memory: RGB, RGBA or 8-bit luminance, rows from
// the top, bytes red, green, blue (, alpha). Screenshots and saved surfaces go
// out through it as JPEG, image files come in through it, map pictures leave
// as TGA. DevIL does the decoding and the JPEG encoding, always under one
// process-wide lock: the library keeps global state and pictures are decoded
// on the level-loading thread as well as the main thread.
class Image
{
public:
    enum Format
    {
        FormatNone = 0,
        FormatRGB = 1,
        FormatRGBA = 2,
        FormatLuminance = 3,
    };

    // Results of loading and saving.
    enum Result
    {
        ResultOk = 0,
        ResultOutOfMemory = 1,
        ResultUnsupportedFormat = 2,
        ResultInvalidContents = 3,
        ResultCannotOpen = 4,
        ResultReadError = 5,
        ResultOtherFailure = 6,
    };

    Image() = default;
    ~Image();
    Image(const Image& other);
    Image& operator=(const Image& other);

    void Destroy();

    // Replaces the picture: width × height pixels of the format, copied from
    // the source when it is not null (else left zero). An unknown format or
    // a byte count beyond 32 bits leaves the image empty (false).
    bool Create(unsigned width, unsigned height, int format, const void* source);

    unsigned GetWidth() const { return width; }
    unsigned GetHeight() const { return height; }
    int GetFormat() const { return format; }
    unsigned GetBitsPerPixel() const { return bitsPerPixel; }
    unsigned GetPitch() const { return bitsPerPixel / 8 * width; }
    uint8_t* GetBuffer() { return data; }
    const uint8_t* GetBuffer() const { return data; }

    void FlipVertically();
    void FlipHorizontally();
    // Transposes a square image; other shapes are left as they are.
    void FlipDiagonally();

    // To luminance from RGB or RGBA, to RGB from luminance or RGBA; other
    // requests change nothing. True when the image now has the format.
    bool ChangeFormat(int newFormat);

    // Decodes any picture DevIL recognises into the format (0: luminance
    // below 24 bits, RGB below 32, else RGBA). On failure the image is empty.
    int Load(const void* bytes, unsigned size, int newFormat);
    int Load(const char* path, int newFormat);
    // Writes a JPEG, making the folders of the path.
    int SaveJPG(const char* path) const;
    // Uncompressed true-colour TGA, bottom row first; RGB and RGBA only, at
    // most 65535 pixels a side.
    bool WriteTGA(BinaryWriter& writer) const;

    // The DevIL error code mapped onto the results (0 for no error).
    static int MapLibraryError(unsigned error);

private:
    unsigned width = 0;
    unsigned height = 0;
    unsigned bitsPerPixel = 0;
    int format = FormatNone;
    uint8_t* data = nullptr;
};

} // namespace GAME
