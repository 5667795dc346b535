/*
 * Exercises Image by feeding it small pictures whose bytes are written out by hand and comparing
 * what comes back byte for byte; JPEG is lossy, so there only colour thresholds are checked. The
 * helpers at the top carry the flow: Make builds a picture from raw bytes, Bytes reads one back as
 * a vector, Tga encodes one through a BinaryWriter, and TgaFile forges files that the encoder
 * would not produce. Several failure cases start from a filled image, so that a failure has to
 * clear old contents as well as report itself. The last test runs the decoder on two threads and
 * judges the outcome after both have joined.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Graphics/Image.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

// Copies pitch times height bytes, with the product taken in size_t so that it cannot wrap at 32
// bits. An image without a buffer gives an empty vector, so empty images can be compared too.
std::vector<uint8_t> Bytes(const Image& image)
{
    const uint8_t* data = image.GetBuffer();
    return data == nullptr ? std::vector<uint8_t>()
                           : std::vector<uint8_t>(data, data + static_cast<size_t>(image.GetPitch()) * image.GetHeight());
}

// Create gets only a pointer, so the caller must supply width * height * bytes per pixel bytes; 3
// x 2 RGB needs 18. A failure is recorded with EXPECT and not ASSERT, because ASSERT cannot be
// used in a function that returns a value, and the image is returned either way.
Image Make(unsigned width, unsigned height, int format, const std::vector<uint8_t>& bytes)
{
    Image image;
    EXPECT_TRUE(image.Create(width, height, format, bytes.data()));
    return image;
}

std::vector<uint8_t> Tga(const Image& image)
{
    // The 64 is not a limit on the file: the 8 x 2 RGBA picture of the thread test writes 18 + 64
    // = 82 bytes through here.
    BinaryWriter writer(64u);
    EXPECT_TRUE(image.WriteTGA(writer));
    return writer.GetBytes();
}

// A TGA file of our own making: the header with the given type and depth,
// then the pixel bytes as given.
std::vector<uint8_t> TgaFile(uint8_t type, unsigned width, unsigned height, uint8_t bits,
                             const std::vector<uint8_t>& pixels)
{
    // Width and height go in low byte first, so 32768 becomes 0x00, 0x80; anything above 65535
    // would lose its upper bits in the casts. Nothing checks the pixel count against the size,
    // which lets a test claim a huge picture over a few bytes.
    std::vector<uint8_t> file = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(width),
                                 static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(height),
                                 static_cast<uint8_t>(height >> 8), bits, 0};
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

bool IsEmpty(const Image& image)
{
    return image.GetWidth() == 0 && image.GetHeight() == 0 && image.GetFormat() == Image::FormatNone &&
           image.GetBitsPerPixel() == 0 && image.GetBuffer() == nullptr;
}

TEST(ImageTest, CreateSizesTheBufferAndRefusesWhatCannotBeHeld)
{
    // Rows are packed without padding: 3 pixels of 3 bytes give a pitch of 9, not 12, and two rows
    // make 18 bytes.
    const Image rgb = Make(3, 2, Image::FormatRGB, std::vector<uint8_t>(18, 9));
    EXPECT_EQ(rgb.GetBitsPerPixel(), 24u);
    EXPECT_EQ(rgb.GetPitch(), 9u);
    EXPECT_EQ(Bytes(rgb), std::vector<uint8_t>(18, 9));

    // Assignment has to give the copy a buffer of its own: equal bytes at a different address.
    Image copy;
    copy = rgb;
    EXPECT_EQ(Bytes(copy), Bytes(rgb));
    EXPECT_NE(copy.GetBuffer(), rgb.GetBuffer());

    // A null data pointer is valid and asks for a zero-filled picture.
    Image zeroed;
    ASSERT_TRUE(zeroed.Create(2, 2, Image::FormatLuminance, nullptr));
    EXPECT_EQ(Bytes(zeroed), std::vector<uint8_t>(4, 0));

    struct Case
    {
        unsigned width;
        unsigned height;
        int format;
    };
    // The first two sizes are picked to wrap in 32-bit arithmetic: 65536 * 65536 * 4 is 2^34,
    // which would come out as 0 and look like a tiny buffer. The last two have ordinary sizes and
    // are refused for their format alone.
    const Case refused[] = {
        {65536, 65536, Image::FormatRGBA}, // 2^34 bytes
        {0xFFFFFFFFu, 2, Image::FormatRGB},
        {4, 4, 7},
        {4, 4, Image::FormatNone},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " format " << c.format);
        // Starting from a filled picture shows that a refused Create also drops what the image
        // held before.
        Image image = Make(1, 1, Image::FormatRGB, {1, 2, 3});
        EXPECT_FALSE(image.Create(c.width, c.height, c.format, nullptr));
        EXPECT_TRUE(IsEmpty(image));
    }
}

TEST(ImageTest, FlipsMirrorRowsColumnsAndTheDiagonal)
{
    // Luminance pixels numbered in reading order.
    const Image wide = Make(3, 2, Image::FormatLuminance, {1, 2, 3, 4, 5, 6});
    Image vertical = wide;
    vertical.FlipVertically();
    EXPECT_EQ(Bytes(vertical), (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
    Image horizontal = wide;
    horizontal.FlipHorizontally();
    EXPECT_EQ(Bytes(horizontal), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
    // A diagonal flip swaps rows with columns, which would change the shape of a 3 x 2 picture, so
    // it leaves one that is not square untouched.
    Image notSquare = wide;
    notSquare.FlipDiagonally();
    EXPECT_EQ(Bytes(notSquare), Bytes(wide));

    // RGB pixels keep their bytes together.
    Image square = Make(2, 2, Image::FormatRGB, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4});
    square.FlipDiagonally();
    EXPECT_EQ(Bytes(square), (std::vector<uint8_t>{1, 1, 1, 3, 3, 3, 2, 2, 2, 4, 4, 4}));
    // Works on the result of the diagonal flip: rows 1 3 / 2 4 become 3 1 / 4 2.
    square.FlipHorizontally();
    EXPECT_EQ(Bytes(square), (std::vector<uint8_t>{3, 3, 3, 1, 1, 1, 4, 4, 4, 2, 2, 2}));
}

TEST(ImageTest, ChangeFormatConvertsWhereItCan)
{
    struct Case
    {
        int from;
        std::vector<uint8_t> pixel;
        int to;
        bool result;
        std::vector<uint8_t> expected;
    };
    // Luminance is a weighted sum, not a mean: {100, 200, 50} gives 153, where the mean would be
    // 116, and alpha plays no part. Going to RGBA is refused from both other formats, and for
    // those rows the expected bytes are the untouched original.
    const Case cases[] = {
        {Image::FormatRGB, {100, 200, 50}, Image::FormatLuminance, true, {153}},
        {Image::FormatRGBA, {100, 200, 50, 7}, Image::FormatLuminance, true, {153}},
        {Image::FormatRGB, {255, 255, 255}, Image::FormatLuminance, true, {255}},
        {Image::FormatLuminance, {77}, Image::FormatRGB, true, {77, 77, 77}},
        {Image::FormatRGBA, {1, 2, 3, 4}, Image::FormatRGB, true, {1, 2, 3}},
        {Image::FormatRGB, {1, 2, 3}, Image::FormatRGB, true, {1, 2, 3}},
        {Image::FormatRGB, {1, 2, 3}, Image::FormatRGBA, false, {1, 2, 3}},
        {Image::FormatLuminance, {9}, Image::FormatRGBA, false, {9}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        Image image = Make(1, 1, c.from, c.pixel);
        EXPECT_EQ(image.ChangeFormat(c.to), c.result);
        EXPECT_EQ(image.GetFormat(), c.result ? c.to : c.from);
        // The picture is a single pixel, so the number of expected bytes is also its bytes per
        // pixel.
        EXPECT_EQ(image.GetBitsPerPixel(), c.expected.size() * 8);
        EXPECT_EQ(Bytes(image), c.expected);
    }
}

TEST(ImageTest, TgaIsBottomRowFirstInBlueGreenRedOrder)
{
    const Image rgba = Make(2, 1, Image::FormatRGBA, {1, 2, 3, 4, 5, 6, 7, 8});
    // Type 2 at index 2, width 2 at index 12, height 1 at index 14 and 32 bits at index 16,
    // matching the layout TgaFile builds.
    const std::vector<uint8_t> header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0};
    std::vector<uint8_t> expected = header;
    expected.insert(expected.end(), {3, 2, 1, 4, 7, 6, 5, 8});
    EXPECT_EQ(Tga(rgba), expected);

    // One column of two rows shows both reorderings at once: the lower pixel {40, 50, 60} comes
    // first, and each pixel is reversed, giving 60 50 40 30 20 10.
    const Image rgb = Make(1, 2, Image::FormatRGB, {10, 20, 30, 40, 50, 60});
    const std::vector<uint8_t> bytes = Tga(rgb);
    // Has to be an ASSERT, since the lines below index into the header and slice from byte 18.
    ASSERT_EQ(bytes.size(), 18u + 6u);
    EXPECT_EQ(bytes[16], 24);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 18, bytes.end()), (std::vector<uint8_t>{60, 50, 40, 30, 20, 10}));

    // Luminance, an empty image and a width of 70000, too large for the 16-bit field, are all
    // refused. The size check at the end requires the refusal to come before the first byte, so
    // that no half header is left in the writer.
    BinaryWriter writer(16u);
    EXPECT_FALSE(Make(1, 1, Image::FormatLuminance, {1}).WriteTGA(writer));
    EXPECT_FALSE(Image().WriteTGA(writer));
    EXPECT_FALSE(Make(70000, 1, Image::FormatRGB, std::vector<uint8_t>(210000)).WriteTGA(writer));
    EXPECT_EQ(writer.GetSize(), 0u);
}

TEST(ImageTest, LoadDecodesIntoTheFormatOfTheDepth)
{
    const Image rgb = Make(2, 2, Image::FormatRGB, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7});
    const Image rgba = Make(2, 1, Image::FormatRGBA, {1, 2, 3, 4, 5, 6, 7, 8});
    // Grey TGA (type 3), stored bottom row first.
    const std::vector<uint8_t> grey = TgaFile(3, 2, 2, 8, {30, 40, 10, 20});

    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
        int asked;
        int format;
        std::vector<uint8_t> pixels;
    };
    // Asking for FormatNone keeps the format that the file's depth implies; asking for another one
    // converts after decoding. The grey file is built by hand because WriteTGA refuses luminance,
    // and its stored rows {30, 40} and {10, 20} must come back top row first.
    const Case cases[] = {
        {"24-bit", Tga(rgb), Image::FormatNone, Image::FormatRGB, Bytes(rgb)},
        {"32-bit", Tga(rgba), Image::FormatNone, Image::FormatRGBA, Bytes(rgba)},
        {"8-bit grey", grey, Image::FormatNone, Image::FormatLuminance, {10, 20, 30, 40}},
        {"grey asked as RGB", grey, Image::FormatRGB, Image::FormatRGB, {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Image image;
        ASSERT_EQ(image.Load(c.file.data(), static_cast<unsigned>(c.file.size()), c.asked), Image::ResultOk);
        EXPECT_EQ(image.GetFormat(), c.format);
        EXPECT_EQ(Bytes(image), c.pixels);
    }
}

TEST(ImageTest, FailedLoadsLeaveTheImageEmpty)
{
    TempFolder folder;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
        int expected;
    };
    // An expected value of -1 is a marker, not a result: it accepts whatever is not ResultOk. For
    // the squared sizes, 32768 * 32768 * 4 is exactly 2^32 and would wrap to 0 in 32 bits.
    const Case cases[] = {
        {"not a picture", std::vector<uint8_t>(40, 0xEE), -1},
        {"nothing", {}, Image::ResultInvalidContents},
        // Sizes whose bytes do not fit 32 bits, over a few bytes of data.
        {"32768 squared", TgaFile(2, 32768, 32768, 32, std::vector<uint8_t>(64, 7)), Image::ResultOtherFailure},
        {"65535 squared", TgaFile(2, 65535, 65535, 32, std::vector<uint8_t>(64, 7)), Image::ResultOtherFailure},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Image image = Make(1, 1, Image::FormatRGB, {1, 2, 3});
        const int result = image.Load(c.file.data(), static_cast<unsigned>(c.file.size()), Image::FormatNone);
        if (c.expected < 0)
        {
            EXPECT_NE(result, Image::ResultOk);
        }
        else
        {
            EXPECT_EQ(result, c.expected);
        }
        EXPECT_TRUE(IsEmpty(image));
    }

    // The overload that takes a path must clear the image as well, even though it fails before
    // there is anything to decode.
    Image image = Make(1, 1, Image::FormatRGB, {1, 2, 3});
    EXPECT_EQ(image.Load(folder.Path("missing.jpg").c_str(), Image::FormatNone), Image::ResultCannotOpen);
    EXPECT_TRUE(IsEmpty(image));
}

TEST(ImageTest, LibraryErrorsMapOntoResults)
{
    // 0x0507 and 0x0508 share one result, while 0x0501 and 0x05FF fall through to
    // ResultOtherFailure.
    const std::pair<unsigned, int> cases[] = {
        {0x0000, Image::ResultOk},                 {0x0502, Image::ResultOutOfMemory},
        {0x0503, Image::ResultUnsupportedFormat},  {0x0507, Image::ResultInvalidContents},
        {0x0508, Image::ResultInvalidContents},    {0x050A, Image::ResultCannotOpen},
        {0x0512, Image::ResultReadError},          {0x0501, Image::ResultOtherFailure},
        {0x05FF, Image::ResultOtherFailure},
    };
    for (const auto& [error, result] : cases)
        EXPECT_EQ(Image::MapLibraryError(error), result) << std::hex << error;
}

TEST(ImageTest, JpegIsSavedIntoNewFoldersAndReadsBackUpright)
{
    TempFolder folder;
    // Top half red, bottom half blue, 16 x 16 so the encoder's blocks do not
    // blur the halves into each other.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.insert(pixels.end(), y < 8 ? std::initializer_list<uint8_t>{255, 0, 0, 255}
                                              : std::initializer_list<uint8_t>{0, 0, 255, 255});
    const Image picture = Make(16, 16, Image::FormatRGBA, pixels);
    // Neither a nor b exists yet, so SaveJPG has to create both folders before it writes.
    const std::string path = folder.Path("a/b/picture.jpg");
    ASSERT_EQ(picture.SaveJPG(path.c_str()), Image::ResultOk);
    // Saved again over itself.
    ASSERT_EQ(picture.SaveJPG(path.c_str()), Image::ResultOk);

    Image read;
    ASSERT_EQ(read.Load(path.c_str(), Image::FormatNone), Image::ResultOk);
    // The picture was saved from RGBA but JPEG carries no alpha, so it returns as RGB. The offsets
    // below rely on that, with 3 bytes per pixel.
    ASSERT_EQ(read.GetFormat(), Image::FormatRGB);
    ASSERT_EQ(read.GetWidth(), 16u);
    // Pixel 4 of row 2 and of row 13, both well inside their halves. Were the rows saved or read
    // upside down, the top sample would be blue and the red check would fail.
    const uint8_t* top = read.GetBuffer() + read.GetPitch() * 2 + 3 * 4;
    const uint8_t* bottom = read.GetBuffer() + read.GetPitch() * 13 + 3 * 4;
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60);
    EXPECT_LT(bottom[0], 60);
    EXPECT_GT(bottom[2], 200);

    // An image without a format is refused before a file is created, so no empty none.jpg stays
    // behind.
    EXPECT_EQ(Image().SaveJPG(folder.Path("none.jpg").c_str()), Image::ResultUnsupportedFormat);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("none.jpg")));
    // A folder where the file should go.
    EXPECT_NE(picture.SaveJPG(folder.Path("a/b").c_str()), Image::ResultOk);
}

// Decoding on two threads at once, as the main and level-loading threads do:
// each gets its own picture whole.
TEST(ImageTest, TwoThreadsDecodeAtOnce)
{
    // The two pictures differ in size, format and fill value, so bytes that strayed from one
    // decode into the other would show in the comparison.
    const Image red = Make(4, 4, Image::FormatRGB, std::vector<uint8_t>(48, 200));
    const Image green = Make(8, 2, Image::FormatRGBA, std::vector<uint8_t>(64, 100));
    const std::vector<uint8_t> redFile = Tga(red);
    const std::vector<uint8_t> greenFile = Tga(green);
    // Each thread writes a bool object of its own. A std::vector<bool> would pack both flags into
    // shared storage, and the writes could race.
    std::array<bool, 2> allEqual = {true, true};
    // The flag only ever goes from true to false, so one bad round out of 200 is enough to fail
    // the test.
    auto decode = [](const std::vector<uint8_t>& file, const Image& expected, bool& equal) {
        for (int i = 0; i < 200; ++i)
        {
            Image image;
            if (image.Load(file.data(), static_cast<unsigned>(file.size()), Image::FormatNone) != Image::ResultOk ||
                Bytes(image) != Bytes(expected) || image.GetWidth() != expected.GetWidth())
                equal = false;
        }
    };
    // std::thread copies its arguments unless they are wrapped, and the flag must be the array's
    // own element. The wrapped objects are locals, which the joins below keep alive long enough.
    std::thread first(decode, std::cref(redFile), std::cref(red), std::ref(allEqual[0]));
    std::thread second(decode, std::cref(greenFile), std::cref(green), std::ref(allEqual[1]));
    // Both joins must come before the flags are read; they make the workers' writes visible here.
    first.join();
    second.join();
    EXPECT_TRUE(allEqual[0]);
    EXPECT_TRUE(allEqual[1]);
}

} // namespace
} // namespace GAME
