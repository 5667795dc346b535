// A frame of the engine on the OpenGL device after the noise generator has
// drawn into a texture of its own: the widgets drawn next must cover the
// whole window, not the texture's corner of it.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Display/DisplayWidget.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Scene/GraphicsNoiseGen.h"
#include "Engine/Scene/NoiseTexture.h"
#include "Support/OpenGLEngineFixture.h"
#include "Writers/ArzWriter.h"

namespace GAME {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 32;
const char* const kRipple = "records\\noise\\ripple.dbr";

// Clears the frame to black and draws one red 16 × 16 square in the
// bottom-right quarter, without choosing a target of its own.
class RedSquareWidget : public DisplayWidget
{
public:
    void Render(GraphicsCanvas& canvas) override
    {
        canvas.SetClearColor(Color(0, 0, 0, 1));
        canvas.Clear(RenderClearColor | RenderClearDepth, 1.0f);
        canvas.RenderRect(Rect(48, 16, 16, 16), Color(1, 0, 0, 1));
    }
};

class OpenGLTargetViewportTest : public OpenGLEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpWindow("Target viewport test", kWidth, kHeight));
        if (IsSkipped())
            return;
        ASSERT_TRUE(StartOpenGL());
        ArzWriter writer;
        writer.AddRecord(kRipple, ArzRecord(writer).Strings("Class", {"NoiseTexture"}).Ints("size", {16}));
        bytes = writer.Build();
        ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        Singleton<ObjectManager>::Get()->GetTableDepot().SetDatabaseArchive(&archive);
        engine->AddWidget(&widget);
    }

    void TearDown() override
    {
        if (engine != nullptr)
        {
            engine->RemoveWidget(&widget);
            engine->Shutdown();
            Singleton<ObjectManager>::Get()->GetTableDepot().SetDatabaseArchive(nullptr);
        }
        OpenGLEngineFixture::TearDown();
    }

    // Red pixels of the frame inside the square and outside it.
    void CountRed(int& inside, int& outside) const
    {
        std::vector<Pixel> pixels(static_cast<size_t>(kWidth) * kHeight);
        ASSERT_TRUE(engine->GetGraphicsEngine()->GetRenderDevice()->ReadFrameBuffer(pixels.data(), kWidth, kHeight));
        inside = outside = 0;
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                const Pixel& p = pixels[static_cast<size_t>(y) * kWidth + x];
                if (p.red >= 250 && p.green <= 5 && p.blue <= 5)
                    ++(x >= 48 && y >= 16 ? inside : outside);
            }
        }
    }

    RedSquareWidget widget;
    std::vector<uint8_t> bytes;
    DatabaseArchive archive;
};

TEST_F(OpenGLTargetViewportTest, WidgetsDrawnAfterTheNoiseUpdateCoverTheWholeWindow)
{
    // The frame with noise first: the picture of an earlier frame would hide
    // a square that went astray.
    for (const bool noise : {true, false})
    {
        SCOPED_TRACE(noise ? "with a noise texture to update" : "without noise");
        NoiseTexture* texture = nullptr;
        if (noise)
        {
            texture = GraphicsNoiseGen::Get()->GetNoiseTexture(kRipple);
            ASSERT_NE(texture, nullptr);
            texture->SetNeedsUpdate(true);
        }
        engine->Render();
        if (texture != nullptr)
        {
            EXPECT_FALSE(texture->GetNeedsUpdate()); // it was drawn this frame
        }
        int inside = 0;
        int outside = 0;
        ASSERT_NO_FATAL_FAILURE(CountRed(inside, outside));
        EXPECT_EQ(inside, 256);
        EXPECT_EQ(outside, 0);
        if (texture != nullptr)
            GraphicsNoiseGen::Get()->ReleaseNoiseTexture(texture);
    }
}

} // namespace
} // namespace GAME
