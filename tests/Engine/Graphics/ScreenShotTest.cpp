/*
 * Saves the screen and a texture surface as JPEG files and loads them again to compare colours.
 * Each target is cleared to a single colour, so one pixel from the middle stands for the whole
 * picture. Surfaces that cannot be saved must be refused without leaving a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/Image.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Support/EngineFixture.h"

namespace GAME {
namespace {

// The headless device: each surface holds the colour it was last cleared to.
class ScreenShotTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // Leaves SetUp if the base class failed, before the engine pointer is used.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        graphics = engine->GetGraphicsEngine();
        device = graphics->GetRenderDevice();
    }

    // A null surface means the primary one, which is also made the target again at the end.
    void ClearTarget(RenderSurface* surface, const Color& color)
    {
        device->SetRenderTarget(0, surface);
        device->SetClearColor(color);
        device->Clear(RenderClearColor, 1.0f);
        device->SetRenderTarget(0, nullptr);
    }

    // The colour in the middle of the saved picture.
    Pixel SavedColour(const std::string& path)
    {
        Image image;
        EXPECT_EQ(image.Load(path.c_str(), Image::FormatRGB), Image::ResultOk);
        EXPECT_EQ(image.GetWidth(), static_cast<unsigned>(graphics->GetWidth()));
        EXPECT_EQ(image.GetHeight(), static_cast<unsigned>(graphics->GetHeight()));
        // A failed load has been reported above; returning here keeps the test from reading
        // through a null buffer.
        if (image.GetBuffer() == nullptr)
            return Pixel();
        // The pitch is the length of a row in bytes, and an RGB pixel takes 3 bytes.
        const uint8_t* p = image.GetBuffer() + image.GetHeight() / 2 * image.GetPitch() + image.GetWidth() / 2 * 3;
        return Pixel{p[0], p[1], p[2], 255};
    }

    GraphicsEngine* graphics = nullptr;
    RenderDevice* device = nullptr;
};

TEST_F(ScreenShotTest, PrimaryAndTextureSurfacesAreSavedAsTheyLook)
{
    ClearTarget(nullptr, Color(1.0f, 0.0f, 0.0f, 1.0f));
    RenderSurface* surface = device->CreateTextureSurface(graphics->GetWidth(), graphics->GetHeight(),
                                                          RenderTextureFormatRGBA, RenderTextureFormatNone);
    ASSERT_NE(surface, nullptr);
    ClearTarget(surface, Color(0.0f, 0.0f, 1.0f, 1.0f));

    const std::string primaryPath = folder.Path("shots/primary.jpg");
    ASSERT_TRUE(graphics->SaveScreenShot(primaryPath.c_str()));
    const Pixel primary = SavedColour(primaryPath);
    // JPEG is lossy, so the channels are compared with bounds instead of exact values.
    EXPECT_GT(primary.red, 240);
    EXPECT_LT(primary.blue, 15);

    const std::string surfacePath = folder.Path("shots/surface.jpg");
    ASSERT_TRUE(graphics->SaveRenderSurface(surfacePath.c_str(), surface));
    const Pixel saved = SavedColour(surfacePath);
    EXPECT_LT(saved.red, 15);
    EXPECT_GT(saved.blue, 240);
    device->DestroySurface(surface);
}

TEST_F(ScreenShotTest, NothingIsSavedFromWhatCannotBeRead)
{
    // It has the same formats as the surface saved in the test above; only the size, 8 by 8
    // instead of the screen's, differs.
    RenderSurface* small = device->CreateTextureSurface(8, 8, RenderTextureFormatRGBA, RenderTextureFormatNone);
    ASSERT_NE(small, nullptr);
    const std::string path = folder.Path("small.jpg");
    EXPECT_FALSE(graphics->SaveRenderSurface(path.c_str(), small));
    EXPECT_FALSE(graphics->SaveRenderSurface(path.c_str(), nullptr));
    EXPECT_FALSE(graphics->SaveRenderSurface(nullptr, small));
    EXPECT_FALSE(std::filesystem::exists(path));
    device->DestroySurface(small);
}

} // namespace
} // namespace GAME
