/*
 * Exercises the "Null" render device, which draws nothing on screen but keeps enough state to be
 * checked: clear colours, buffer and texture bytes, call counts and video memory. The fixture
 * creates the device with an 8 x 4 primary surface. Tests then act through the RenderDevice
 * interface, while the control object beside it injects failures, overrides answers and exposes
 * recorded calls and memory totals. What a test creates it must also destroy, because the teardown
 * expects no live objects once the primary surface is gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "Engine/Graphics/RenderDevice.h"
#include "Writers/DdsWriter.h"
#include "Writers/FntWriter.h"
#include "Support/NullDevice.h"

namespace GAME {
namespace {

// Gives each test a freshly reset control and an initialized device. The order matters in both
// directions: reset before creating the device, and destroy the surface before counting objects
// and destroying the device.
class NullDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        device = RenderDevice::Create("Null");
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(device->Initialize());
        RenderDeviceSettings settings;
        settings.width = 8;
        settings.height = 4;
        primary = device->CreatePrimarySurface(nullptr, settings);
        ASSERT_NE(primary, nullptr);
    }

    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, so device and control may still be
        // null here.
        if (device != nullptr)
        {
            device->DestroySurface(primary);
            // Counted while the device still exists and after its primary surface is gone, so
            // anything left over was leaked by the test itself.
            EXPECT_EQ(control->GetLiveObjectCount(), 0);
            RenderDevice::Destroy(device);
        }
        RenderDevice::UnloadLibraries();
        if (control != nullptr)
            control->Reset();
    }

    NullDeviceControl* control = nullptr;
    RenderDevice* device = nullptr;
    RenderSurface* primary = nullptr;
};

TEST_F(NullDevice, ReportsItsCardAndVideoMemory)
{
    EXPECT_EQ(device->GetGenerationId(), RenderGenerationGeForce6);
    EXPECT_EQ(device->GetDeviceId(), 0);
    EXPECT_EQ(device->GetTotalVideoMemory(), 256u * 1024 * 1024);
    const unsigned before = device->GetFreeVideoMemory();
    RenderVertexBuffer* buffer = device->CreateVertexBuffer(RenderVertexBufferStatic, 1024 * 1024);
    ASSERT_NE(buffer, nullptr);
    // The buffer costs exactly its requested size, with no rounding or overhead, and destroying it
    // gives all of that back.
    EXPECT_EQ(device->GetFreeVideoMemory(), before - 1024 * 1024);
    device->DestroyVertexBuffer(buffer);
    // The destroy call clears the caller's pointer as well.
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(device->GetFreeVideoMemory(), before);
}

TEST_F(NullDevice, ReadsBackTheClearColourOnlyAtTheSurfaceSize)
{
    device->SetClearColor(Color(1, 0, 0.5f, 1));
    device->Clear(RenderClearColor | RenderClearDepth, 1.0f);

    // One pixel more than the 32 of the surface: the last keeps its old value unless the read
    // writes too far.
    std::vector<Pixel> pixels(8 * 4 + 1, Pixel{1, 2, 3, 4});
    ASSERT_TRUE(device->ReadFrameBuffer(pixels.data(), 8, 4));
    EXPECT_EQ(pixels[0].red, 255);
    // A blue of 0.5 is 127.5 of 255 and rounds up to 128.
    EXPECT_EQ(pixels[31].blue, 128);
    EXPECT_EQ(pixels[31].alpha, 255);
    EXPECT_EQ(pixels[32].red, 1) << "written past width x height";

    // Any other size: false with nothing written.
    std::vector<Pixel> larger(16 * 16, Pixel{1, 2, 3, 4});
    EXPECT_FALSE(device->ReadFrameBuffer(larger.data(), 16, 16));
    EXPECT_FALSE(primary->ReadPixels(larger.data(), 4, 4, RenderPixelFormatRGBA));
    // The size is right here; the unknown format 7 alone causes the refusal.
    EXPECT_FALSE(primary->ReadPixels(larger.data(), 8, 4, 7));
    EXPECT_EQ(larger[0].red, 1);
    EXPECT_TRUE(primary->ReadPixels(larger.data(), 8, 4, RenderPixelFormatRGBA));

    // A texture target keeps its own colour.
    RenderSurface* target = device->CreateTextureSurface(2, 2, RenderTextureFormatRGBA, RenderTextureFormatD24);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->GetTexture(), nullptr);
    // While the target is set, Clear fills it and leaves the primary surface alone. Setting null
    // afterwards makes the primary current again, and it must still hold the earlier red.
    device->SetTargetSurface(0, target);
    device->SetClearColor(Color(0, 1, 0, 1));
    device->Clear(RenderClearColor, 1.0f);
    device->SetTargetSurface(0, nullptr);
    Pixel four[4];
    ASSERT_TRUE(target->ReadPixels(four, 2, 2, RenderPixelFormatRGBA));
    EXPECT_EQ(four[3].green, 255);
    ASSERT_TRUE(device->ReadFrameBuffer(pixels.data(), 8, 4));
    EXPECT_EQ(pixels[0].red, 255);
    device->DestroySurface(target);
}

TEST_F(NullDevice, CountsEveryDrawCallOfAFrameAndTheFacesWithinTheLimit)
{
    ASSERT_TRUE(device->BeginFrame());
    device->DrawIndexedPrimitives(RenderPrimitiveTriangleList, 0, 8, 4, 0, 0);
    device->DrawIndexedPrimitives(RenderPrimitiveLineList, 0, 8, 4, 0, 0);
    device->DrawRect(Rect(0, 0, 2, 2), Color(1, 1, 1, 1), 0);
    device->DrawTriangleFan({Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1), Vec2(-1, 0)}, Color());
    EXPECT_EQ(device->GetDrawCallCount(), 4);
    // The list has 4 triangles, lines have no faces, a rectangle is 2 triangles, and a fan of 5
    // points is 5 - 2 = 3.
    EXPECT_EQ(device->GetFaceCount(), 4 + 0 + 2 + 3);
    device->EndFrame();

    device->SetDrawCallLimit(1);
    ASSERT_TRUE(device->BeginFrame());
    // BeginFrame starts the counts again, so the 9 faces of the first frame are gone.
    EXPECT_EQ(device->GetFaceCount(), 0);
    device->DrawIndexedPrimitives(RenderPrimitiveTriangleStrip, 0, 8, 6, 2, 0);
    device->DrawRect(Rect(0, 0, 2, 2), Color(1, 1, 1, 1), 0);
    // Both were issued; only the first drew.
    EXPECT_EQ(device->GetDrawCallCount(), 2);
    EXPECT_EQ(device->GetFaceCount(), 6);
    device->EndFrame();

    const std::vector<NullDeviceCall> draws = control->GetCalls("DrawIndexedPrimitives");
    // The call log, unlike the counts, runs across frames: two indexed draws from the first and
    // one from the second. DrawRect is not logged under this name.
    ASSERT_EQ(draws.size(), 3u);
    // The values are the call's arguments in order, starting with the primitive type.
    EXPECT_EQ(draws[2].values, (std::vector<double>{1, 0, 8, 6, 2, 0}));
}

TEST_F(NullDevice, BuffersKeepTheirBytesAndRefuseBadLocks)
{
    RenderVertexBuffer* vertices = device->CreateVertexBuffer(RenderVertexBufferDynamic, 64);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->GetSize(), 64);
    auto* bytes = static_cast<uint8_t*>(vertices->Lock(16, 8, RenderLockDiscard));
    ASSERT_NE(bytes, nullptr);
    bytes[0] = 42;
    // The refused second lock leaves the first in force, and the single Unlock below is enough to
    // release it.
    EXPECT_EQ(vertices->Lock(0, 0, 0), nullptr) << "locked twice";
    vertices->Unlock();
    // A size of 0 locks the whole buffer, so the byte written through the lock at offset 16
    // appears at index 16 here.
    auto* whole = static_cast<uint8_t*>(vertices->Lock(0, 0, 0));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole[16], 42);
    vertices->Unlock();
    struct Range
    {
        int offset, bytes;
    };
    // The buffer has 64 bytes: 60 + 8 = 68 runs past the end, and an offset of 65 is already
    // outside even though a size of 0 is otherwise allowed. Negative values are refused too.
    for (const Range r : {Range{-1, 4}, Range{60, 8}, Range{65, 0}, Range{0, -1}})
    {
        EXPECT_EQ(vertices->Lock(r.offset, r.bytes, 0), nullptr) << r.offset << " " << r.bytes;
    }
    device->DestroyVertexBuffer(vertices);

    // Six indices of 2 bytes make 12 bytes; an index size of 4 is refused for this kind of buffer.
    RenderIndexBuffer* indices = device->CreateIndexBuffer(6, 2);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->GetSize(), 12);
    device->DestroyIndexBuffer(indices);
    EXPECT_EQ(device->CreateIndexBuffer(6, 4), nullptr);

    // The dynamic index ring reports where each lock starts and wraps.
    RenderDynamicIndexBuffer* ring = device->CreateDynamicIndexBuffer(10 * 4);
    ASSERT_NE(ring, nullptr);
    // The ring holds ten 4-byte indices, and Lock counts indices. The first lock takes 0 to 3 and
    // the second 4 to 7; the third would need up to 11, so it goes back to 0. A lock of 11 can
    // never fit.
    ASSERT_NE(ring->Lock(4), nullptr);
    ring->Unlock();
    ASSERT_NE(ring->Lock(4), nullptr);
    EXPECT_EQ(ring->GetFirstIndex(), 4);
    ring->Unlock();
    ASSERT_NE(ring->Lock(4), nullptr);
    EXPECT_EQ(ring->GetFirstIndex(), 0);
    ring->Unlock();
    EXPECT_EQ(ring->Lock(11), nullptr);
    device->DestroyDynamicIndexBuffer(ring);
}

// A headless start makes large render targets and dynamic rings: what nobody
// wrote costs no memory until it is read, and then reads as zeros. Video
// memory still counts every object's full size.
TEST_F(NullDevice, TargetsAndRingsMakeTheirMemoryOnlyWhenUsed)
{
    // The totals are compared with their values before the test, so whatever the fixture's primary
    // surface already holds does not matter.
    const int64_t before = control->GetMadeTextureAndRingBytes();
    const unsigned heldBefore = control->GetHeldVideoMemory();
    RenderSurface* target = device->CreateTextureSurface(512, 256, RenderTextureFormatRGBA, RenderTextureFormatD24);
    ASSERT_NE(target, nullptr);
    RenderDynamicVertexBuffer* vertices = device->CreateDynamicVertexBuffer(1 << 20);
    ASSERT_NE(vertices, nullptr);
    RenderDynamicIndexBuffer* indices = device->CreateDynamicIndexBuffer(1 << 20);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(control->GetMadeTextureAndRingBytes(), before);
    // At least, not exactly: the colour texture and the two rings are added up here, while the
    // target also has a depth format that this sum leaves out.
    EXPECT_GE(control->GetHeldVideoMemory(), heldBefore + 512u * 256 * 4 + 2u * (1 << 20));

    // The rings make only as far as their locks reach.
    ASSERT_NE(vertices->Lock(96), nullptr);
    vertices->Unlock();
    ASSERT_NE(indices->Lock(10), nullptr);
    indices->Unlock();
    EXPECT_EQ(control->GetMadeTextureAndRingBytes(), before + 96 + 10 * 4);

    // The target's texture, locked, is all zeros.
    int pitch = 0;
    auto* texels = static_cast<const uint8_t*>(target->GetTexture()->Lock(pitch));
    ASSERT_NE(texels, nullptr);
    EXPECT_EQ(pitch, 512 * 4);
    const std::vector<uint8_t> zeros(512 * 4, 0);
    // Compares the last of the 256 rows, which shows that the memory reaches the end of the
    // texture.
    EXPECT_EQ(std::memcmp(texels + 255 * pitch, zeros.data(), zeros.size()), 0);
    target->GetTexture()->Unlock();
    // Locking the texture makes all of it at once, 512 x 256 x 4 = 524288 bytes, and not just the
    // rows that are read.
    EXPECT_EQ(control->GetMadeTextureAndRingBytes(), before + 96 + 10 * 4 + 512 * 256 * 4);

    device->DestroyDynamicVertexBuffer(vertices);
    device->DestroyDynamicIndexBuffer(indices);
    device->DestroySurface(target);
    EXPECT_EQ(control->GetMadeTextureAndRingBytes(), before);
}

TEST_F(NullDevice, DeclarationsReportTheirVertexSize)
{
    // The first number of an element is its stream. The four elements of stream 0 take 12 + 12 + 8
    // + 4 = 36 bytes.
    const RenderVertexElement basic[] = {
        {0, RenderVertexUsagePosition, RenderVertexFloat3},
        {0, RenderVertexUsageNormal, RenderVertexFloat3},
        {0, RenderVertexUsageTexCoord0, RenderVertexFloat2},
        {0, RenderVertexUsageColor, RenderVertexBytes4},
        {1, RenderVertexUsageTexCoord1, RenderVertexFloat4},
    };
    // The count of 4 leaves out the last element, the one in stream 1.
    RenderVertexDeclaration* declaration = device->CreateVertexDeclaration(basic, 4);
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(declaration->GetVertexSize(), 36);
    device->DestroyVertexDeclaration(declaration);
    EXPECT_EQ(declaration, nullptr);
    // Stream 1 does not count towards stream 0's vertex.
    declaration = device->CreateVertexDeclaration(basic, 5);
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(declaration->GetVertexSize(), 36);
    device->DestroyVertexDeclaration(declaration);

    // Type 9 and usage 99 are not known to the device, and a declaration without elements is
    // refused as well.
    const RenderVertexElement badType[] = {{0, RenderVertexUsagePosition, 9}};
    const RenderVertexElement badUsage[] = {{0, 99, RenderVertexFloat3}};
    EXPECT_EQ(device->CreateVertexDeclaration(badType, 1), nullptr);
    EXPECT_EQ(device->CreateVertexDeclaration(badUsage, 1), nullptr);
    EXPECT_EQ(device->CreateVertexDeclaration(basic, 0), nullptr);
}

TEST_F(NullDevice, TexturesFromFilesDropLeadingLevels)
{
    const std::vector<uint8_t> dds = WriteSolidDds(16, 8, 10, 20, 30, 40, true);
    // The full chain of a 16 x 8 texture: 128 + 32 + 8 + 2 + 1 = 171 texels of 4 bytes, 684 in
    // all.
    const int all = (16 * 8 + 8 * 4 + 4 * 2 + 2 * 1 + 1 * 1) * 4;
    struct Case
    {
        int reduction, width, height, bytes;
    };
    // Each reduction drops one leading level: 1 leaves 684 - 512 = 172 bytes and 2 leaves 44. A
    // reduction of 9 stops at the last level, 1 x 1, and a negative one counts as 0.
    for (const Case c : {Case{0, 16, 8, all}, Case{1, 8, 4, all - 16 * 8 * 4}, Case{2, 4, 2, (8 + 2 + 1) * 4},
                         Case{9, 1, 1, 4}, Case{-3, 16, 8, all}})
    {
        EXPECT_EQ(device->GetReducedTextureSize(dds.data(), static_cast<int>(dds.size()), c.reduction), c.bytes)
            << c.reduction;
        RenderTexture* texture = device->CreateTextureFromFile(dds.data(), static_cast<int>(dds.size()), c.reduction);
        ASSERT_NE(texture, nullptr) << c.reduction;
        EXPECT_EQ(texture->GetWidth(), c.width);
        EXPECT_EQ(texture->GetHeight(), c.height);
        // The size told beforehand must equal what the texture then takes, so that a caller can
        // budget with it.
        EXPECT_EQ(texture->GetVideoMemoryUsage(), static_cast<unsigned>(c.bytes));
        device->DestroyTexture(texture);
    }
    // Cut short: refused, never read past.
    EXPECT_EQ(device->CreateTextureFromFile(dds.data(), static_cast<int>(dds.size()) - 1, 0), nullptr);
    // 100 bytes do not even hold the DDS header; the answer is 0 where creating a texture would
    // return null.
    EXPECT_EQ(device->GetReducedTextureSize(dds.data(), 100, 0), 0);

    // From here on the control's answer replaces the computed one, which would be 684.
    control->SetReducedSizeAnswer(77);
    EXPECT_EQ(device->GetReducedTextureSize(dds.data(), static_cast<int>(dds.size()), 0), 77);
}

TEST_F(NullDevice, TexturesKeepTheirTexels)
{
    const uint8_t texels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    RenderTexture* texture = device->CreateTextureRGBA(2, 2, texels, true, false);
    ASSERT_NE(texture, nullptr);
    int pitch = 0;
    auto* locked = static_cast<uint8_t*>(texture->Lock(pitch));
    ASSERT_NE(locked, nullptr);
    // Two texels of 4 bytes make a row of 8, with no padding, so the whole texture can be compared
    // in one go.
    EXPECT_EQ(pitch, 8);
    EXPECT_EQ(std::memcmp(locked, texels, sizeof(texels)), 0);
    texture->Unlock();
    device->DestroyTexture(texture);

    const uint8_t grey[4] = {9, 8, 7, 6};
    // CreateTexture takes one byte per texel, hence the pitch of 2 below.
    RenderTexture* single = device->CreateTexture(2, 2, grey, false, true);
    ASSERT_NE(single, nullptr);
    const uint8_t next[4] = {1, 1, 1, 1};
    single->Update(next);
    locked = static_cast<uint8_t*>(single->Lock(pitch));
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(pitch, 2);
    // The last texel was 6 before Update, so the update reached the end of the data.
    EXPECT_EQ(locked[3], 1);
    single->Unlock();
    device->DestroyTexture(single);

    EXPECT_EQ(device->CreateTextureRGBA(0, 2, texels, false, false), nullptr);
}

TEST_F(NullDevice, InjectedFailuresAndTheLostDevice)
{
    // A positive count fails that many creations and then lets them through again: the first
    // texture is refused, the second is made.
    control->FailTextures(1);
    EXPECT_EQ(device->CreateEmptyTexture(4, 4, true, true), nullptr);
    RenderTexture* texture = device->CreateEmptyTexture(4, 4, true, true);
    EXPECT_NE(texture, nullptr);
    device->DestroyTexture(texture);

    // -1 keeps failing buffers of each kind tried here until the count is set back to 0.
    control->FailBuffers(-1);
    EXPECT_EQ(device->CreateVertexBuffer(0, 16), nullptr);
    EXPECT_EQ(device->CreateDynamicVertexBuffer(16), nullptr);
    control->FailBuffers(0);
    RenderDynamicVertexBuffer* buffer = device->CreateDynamicVertexBuffer(16);
    EXPECT_NE(buffer, nullptr);
    device->DestroyDynamicVertexBuffer(buffer);

    control->FailTextureSurfaces(1);
    EXPECT_EQ(device->CreateTextureSurface(4, 4, RenderTextureFormatRGBA, RenderTextureFormatNone), nullptr);

    // A lost device refuses frames and new textures until the control takes the loss back.
    control->SetLost(true);
    EXPECT_TRUE(device->DeviceLost());
    EXPECT_TRUE(device->WasDeviceLost());
    EXPECT_FALSE(device->BeginFrame());
    EXPECT_EQ(device->CreateTextureRGBA(1, 1, nullptr, false, false), nullptr);
    control->SetLost(false);
    EXPECT_FALSE(device->WasDeviceLost());
}

TEST_F(NullDevice, FontsMeasureThroughTheirGlyphs)
{
    // Built in: 6 pixels a character at its own 8-pixel line.
    RenderFont* builtIn = device->CreateFont("Fonts/Old.fnt", nullptr, 0);
    ASSERT_NE(builtIn, nullptr);
    float rect[4] = {0, 0, 100, 20};
    EXPECT_EQ(builtIn->DrawText("AB", 2, rect, RenderFontFormatMeasure, 0xFFFFFFFF, 0, RenderFontStyleNormal, false),
              12);
    EXPECT_EQ(builtIn->DrawTextW(u"AB", 2, rect, RenderFontFormatDraw, 0xFFFFFFFF, 16, RenderFontStyleNormal, false),
              24);
    device->DestroyFont(builtIn);
    EXPECT_EQ(builtIn, nullptr);

    const std::vector<uint8_t> file =
        WriteFontFile(10, 4, 4, {FontFileGlyph{'x', 0, 0, 4, 4, 0, 0, 5}}, std::vector<uint8_t>(16, 255));
    RenderFont* font = device->CreateFont("Fonts/X.fnt", file.data(), static_cast<int>(file.size()));
    ASSERT_NE(font, nullptr);
    // Bold makes each 'x' 5 + 1 = 6 wide, and the missing 'q' adds nothing: 12.
    EXPECT_EQ(font->DrawText("xqx", 3, rect, RenderFontFormatMeasure, 0, 0, RenderFontStyleBold, false), 12);
    device->DestroyFont(font);

    // Passing only the first 10 bytes cuts the file short, so no font is made.
    EXPECT_EQ(device->CreateFont("Fonts/Bad.fnt", file.data(), 10), nullptr);
}

// Three threads create 50 textures each while the main thread runs frames and asks for free
// memory, so creation and drawing overlap on one device.
TEST_F(NullDevice, TexturesMadeOnOtherThreadsWhileDrawing)
{
    std::vector<std::vector<RenderTexture*>> made(3);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < made.size(); ++t)
    {
        // The index is captured by value because the loop changes it while threads run. Each
        // thread appends to its own list, and the outer vector keeps its size, so the lists need
        // no lock.
        threads.emplace_back([&, t] {
            const std::vector<uint8_t> dds = WriteSolidDds(8, 8, 1, 2, 3, 4, true);
            for (int i = 0; i < 50; ++i)
                made[t].push_back(device->CreateTextureFromFile(dds.data(), static_cast<int>(dds.size()), 0));
        });
    }
    for (int frame = 0; frame < 50; ++frame)
    {
        device->BeginFrame();
        device->DrawRect(Rect(0, 0, 1, 1), Color(), 0);
        device->GetFreeVideoMemory();
        device->EndFrame();
    }
    // The lists may be read only after the joins. Checking and destroying then happen on the main
    // thread alone.
    for (std::thread& thread : threads)
        thread.join();
    for (std::vector<RenderTexture*>& list : made)
    {
        // Taken by reference because DestroyTexture works on the caller's pointer.
        for (RenderTexture*& texture : list)
        {
            EXPECT_NE(texture, nullptr);
            device->DestroyTexture(texture);
        }
    }
}

} // namespace
} // namespace GAME
