/*
 * Sets up what a front-end control needs to run without a window or a real keyboard: solid
 * textures, a font and a skin in the data folder, an engine on the null device, and a clock the
 * test moves with Tick. Keys go from the scripted back end through the input device to the control
 * in Deliver, which Key and Release share. What was drawn comes back through the null device's
 * recorded calls, from which Shapes and TextDraws pick. TearDown takes down the input device
 * before the engine.
 */
#include "ControlDataFixture.h"

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/MenuBorderSkin.h"
#include "Main/Widgets/MenuControl.h"
#include "Support/NullCanvas.h"
#include "Support/ScriptedInput.h"
#include "Support/TestFont.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"
#include "Writers/UisWriter.h"

namespace GAME {

void ControlDataFixture::SetUp()
{
    control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    control->Reset();
    // A failed ASSERT returns only from the function it stands in; the wrapper makes SetUp stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
    ResetTimeSystem();
    clock = std::make_unique<FakeClock>();
    InitializeTimeSystem();
    // The clock starts at a second, so that no timer reads 0 by chance.
    Tick(1000);

    for (const char* name : {"Menu/Scrollbar_Up_ButtonUp.tex", "Menu/Scrollbar_Up_ButtonDown.tex",
                             "Menu/Scrollbar_Up_Disabled.tex", "Menu/Scrollbar_Down_ButtonUp.tex",
                             "Menu/Scrollbar_Down_ButtonDown.tex", "Menu/Scrollbar_Down_Disabled.tex"})
        WriteTexture(name, kScrollButtonSize, kScrollButtonSize);
    WriteTexture("Menu/Scrollbar_Slider.tex", kThumbWidth, kThumbHeight);
    for (int piece = 0; piece < MenuBorderSkin::PieceCount; ++piece)
        WriteTexture(MenuBorderSkin::PieceName("Menu/BorderTextBox*01.tex", piece), 4, 4);
    for (const char* name : {"Menu/ButtonGemUp01.tex", "Menu/ButtonGemOver01.tex", "Menu/ButtonGemDown01.tex"})
        WriteTexture(name, kGemSize, kGemSize);
    WriteTexture("Menu/SliderLeft01.tex", kSliderEndWidth, kSliderHeight);
    WriteTexture("Menu/SliderRight01.tex", kSliderEndWidth, kSliderHeight);
    WriteTexture("Menu/SliderCenter01.tex", 16, kSliderHeight);
    WriteTexture("Menu/Lobby/SortIndicatorDown01.tex", kArrowSize, kArrowSize);
    WriteTexture("Menu/Lobby/SortIndicatorUp01.tex", kArrowSize, kArrowSize);
    WriteTexture("Menu/DropBoxButton.tex", 20, 20);
    WriteTexture("Menu/DropBoxFrame.tex", 16, 16, 120, 90, 40);
    WriteFrameSkin("DropBoxSkin.uis");
    WriteData("Fonts/Albertus MT Light.fnt", WriteTestFont());
    ASSERT_NO_FATAL_FAILURE(Initialize());

    auto scripted = std::make_unique<ScriptedInput>();
    // Taken before the move, which leaves the unique_ptr empty. The device owns the back end from
    // then on, so this pointer is good only until TearDown destroys the device.
    input = scripted.get();
    device = InputDevice::Create(std::move(scripted));
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->Initialize(nullptr, 256, 256));
    // Drops the calls made during start-up, so that a test reads only its own.
    control->ClearCalls();
}

void ControlDataFixture::TearDown()
{
    InputDevice::Destroy(device);
    EngineFixture::TearDown();
    LocalizationManager::Destroy();
    clock.reset();
    ResetTimeSystem();
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so the control may still be
    // null here.
    if (control != nullptr)
        control->Reset();
}

void ControlDataFixture::WriteTexture(const std::string& name, int width, int height, uint8_t red, uint8_t green,
                                      uint8_t blue)
{
    WriteData(name, WriteTex(0, std::vector<std::vector<uint8_t>>{
                                    WriteSolidDds(width, height, red, green, blue, 255, false)}));
}

void ControlDataFixture::WriteFrameSkin(const std::string& name, const std::vector<std::string>& leaveOut)
{
    // Laid out as a 3 × 3 grid of kFrameEdge cells over the frame texture.
    struct Piece
    {
        const char* name;
        int column, row;
    };
    // The middle cell (1, 1) has no area. DropBoxBR, at column 2 and row 2, starts at pixel (8,
    // 8), so the grid covers 12 × 12 of the 16 × 16 frame texture.
    const Piece pieces[] = {{"DropBoxTL", 0, 0}, {"DropBoxTM", 1, 0}, {"DropBoxTR", 2, 0}, {"DropBoxML", 0, 1},
                            {"DropBoxMR", 2, 1}, {"DropBoxBL", 0, 2}, {"DropBoxBM", 1, 2}, {"DropBoxBR", 2, 2}};
    UisWriter skin;
    for (const Piece& piece : pieces) {
        // A name left out gets no entry in the skin at all, rather than an empty area.
        if (std::find(leaveOut.begin(), leaveOut.end(), piece.name) != leaveOut.end())
            continue;
        skin.Area(piece.name, "Menu/DropBoxFrame.tex", static_cast<float>(piece.column * kFrameEdge),
                  static_cast<float>(piece.row * kFrameEdge), kFrameEdge, kFrameEdge);
    }
    WriteData(name, std::vector<uint8_t>(skin.GetText().begin(), skin.GetText().end()));
}

void ControlDataFixture::Tick(int milliseconds)
{
    // The clock moves first, so that UpdateTime reads the new time.
    clock->Advance(milliseconds);
    UpdateTime();
}

GraphicsCanvas* ControlDataFixture::Canvas() { return engine->GetGraphicsEngine()->GetCanvas(); }

std::vector<NullDeviceCall> ControlDataFixture::Shapes() const { return ShapesOf(control); }

std::vector<NullDeviceCall> ControlDataFixture::TextDraws() const
{
    std::vector<NullDeviceCall> draws;
    // The fifth value holds the format that tells drawing from measuring; the size is checked
    // before it is read.
    for (const NullDeviceCall& call : control->GetCalls())
        if ((call.name == "Font::DrawText" || call.name == "Font::DrawTextW") && call.values.size() > 4 &&
            static_cast<unsigned>(call.values[4]) == RenderFontFormatDraw)
            draws.push_back(call);
    return draws;
}

InputDevice::MouseEvent ControlDataFixture::Mouse(int type, float x, float y)
{
    InputDevice::MouseEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    return event;
}

// Returns one answer for each button event of this update, in the order the device gives them.
std::vector<bool> ControlDataFixture::Deliver(MenuControl& target)
{
    device->Update();
    std::vector<bool> taken;
    for (int i = 0; i < device->GetNumButtonEvents(); ++i)
        taken.push_back(target.HandleKeyEvent(device->GetButtonEvent(i)));
    return taken;
}

bool ControlDataFixture::Key(MenuControl& target, uint32_t key, const std::u16string& text, bool shift,
                             bool controlHeld, bool release)
{
    // Starts from no keys held, so that only the modifiers asked for are down when Deliver updates
    // the device. They are cleared again after delivery.
    input->keyState.fill(0);
    if (shift)
        input->keyState[kKeyLeftShift] = 0x80;
    if (controlHeld)
        input->keyState[kKeyLeftControl] = 0x80;
    input->PressKey(key, text);
    if (release)
        input->ReleaseKey(key, text);
    const std::vector<bool> taken = Deliver(target);
    input->keyState.fill(0);
    // The press was scripted before the release, so the first answer is the press's. With no
    // events at all the key counts as not taken.
    return !taken.empty() && taken.front();
}

void ControlDataFixture::Release(MenuControl& target, uint32_t key)
{
    input->ReleaseKey(key);
    Deliver(target);
}

} // namespace GAME
