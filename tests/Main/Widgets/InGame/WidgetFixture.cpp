/*
 * Gives the widget tests their input, sound, text and texture data and a way to send the mouse to
 * a widget. SetUp installs a factory for the scripted backend; once that has run, Pointer moves
 * the cursor, updates the input device and returns the mouse events, which PointerTo hands to a
 * widget. SoundsPlayed and Fans read back what was played and drawn.
 */
#include "WidgetFixture.h"

#include "Engine/Audio/SoundManager.h"
#include "Main/Widgets/InGame/UIWidget.h"
#include "Support/NullCanvas.h"
#include "Support/RecordingAudioBackend.h"
#include "Support/ScriptedInput.h"
#include "Writers/DdsWriter.h"
#include "Writers/SoundSignals.h"
#include "Writers/TexWriter.h"
#include "Writers/WavWriter.h"

namespace GAME {

void WidgetFixture::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(TextTestFixture::SetUp());
    engine->SetInputBackendFactory([this] {
        auto backend = std::make_unique<ScriptedInput>();
        // Ownership leaves with the returned pointer; input merely points at the backend and is
        // valid as long as its new owner keeps it.
        input = backend.get();
        return std::unique_ptr<InputBackend>(std::move(backend));
    });
    WriteData("Sounds/click.wav", WriteWav(ToneSignal(440.0, 22050, 441, 1, 0.5), 1, 22050));
    for (const char* pak : {kClickPak, kReleasePak})
        records.Record(pak, {Text("Class", "SoundPak"), Text("soundName1", "Sounds/click.wav")});
    Tags("");
}

void WidgetFixture::Tags(const std::string& lines)
{
    // The two format lines go into each table, so a test that writes its own tags need not repeat
    // them.
    const std::string table = "IntFormat=%d0\nSimpleStringFormat=%s0\n" + lines;
    WriteData("Text_EN/UI.txt", std::vector<uint8_t>(table.begin(), table.end()));
}

void WidgetFixture::Texture(const std::string& name, int width, int height, uint8_t red, uint8_t green, uint8_t blue)
{
    WriteData(name, WriteTex(0, {WriteSolidDds(width, height, red, green, blue, 255, false)}));
}

std::vector<InputDevice::MouseEvent> WidgetFixture::Pointer(float x, float y, Button button)
{
    std::vector<InputDevice::MouseEvent> events;
    // Using the pointer before the input device exists fails the test and returns an empty list
    // instead of crashing.
    if (input == nullptr || engine->GetInputDevice() == nullptr) {
        ADD_FAILURE() << "no scripted input";
        return events;
    }
    input->cursorX = x;
    input->cursorY = y;
    // LeftClick takes both branches, so press and release are read by one Update.
    if (button == LeftDown || button == LeftClick)
        input->PressButton(0);
    if (button == LeftUp || button == LeftClick)
        input->ReleaseButton(0);
    InputDevice* device = engine->GetInputDevice();
    device->Update();
    for (int i = 0; i < device->GetNumMouseEvents(); ++i)
        events.push_back(device->GetMouseEvent(i));
    return events;
}

void WidgetFixture::PointerTo(UIWidget& widget, float x, float y, Button button, const Vec2& offset)
{
    for (const InputDevice::MouseEvent& event : Pointer(x, y, button)) {
        UIWidget* taker = nullptr;
        widget.HandleMouseEvent(event, offset, &taker);
    }
}

int WidgetFixture::SoundsPlayed() const
{
    auto* backend = static_cast<RecordingAudioBackend*>(engine->GetSoundManager()->GetBackend());
    return backend != nullptr ? backend->Count("StartSample") : 0;
}

std::vector<std::vector<Vec2>> WidgetFixture::Fans() const
{
    std::vector<std::vector<Vec2>> fans;
    for (const NullDeviceCall& call : Shapes())
        if (call.name == "DrawTriangleFan")
            fans.push_back(PointsOf(call));
    return fans;
}

} // namespace GAME
