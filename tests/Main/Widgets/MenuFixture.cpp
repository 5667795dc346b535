/*
 * Brings up an engine on a device that records instead of drawing, over a data folder filled with
 * small generated assets. SetUp writes the font, textures, sound and sound records; Start then
 * writes the text table, mounts the folder, initializes the engine and takes hold of the recording
 * device. Images, Texts and Calls filter that recording, so they need Start to have run and return
 * what was drawn since the last Clear. A test can add its own files, records or tags between SetUp
 * and Start.
 */
#include "MenuFixture.h"

#include "Engine/Audio/SoundManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Support/NullCanvas.h"
#include "Support/RecordingAudioBackend.h"
#include "Support/TestFont.h"
#include "Writers/DdsWriter.h"
#include "Writers/SoundSignals.h"
#include "Writers/TexWriter.h"
#include "Writers/WavWriter.h"

namespace GAME {

namespace {

// One solid, opaque grey. The colour does not matter to the helpers here, which tell textures
// apart by width.
std::vector<uint8_t> Texture(int width, int height, uint8_t grey = 200)
{
    return WriteTex(0, {WriteSolidDds(width, height, grey, grey, grey, 255, false)});
}

} // namespace

void MenuFixture::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
    WriteData("Fonts/Albertus MT Light.fnt", WriteTestFont());
    // Widths differ within one widget's set, such as 64, 65 and 66 for the button's states, so a
    // drawn width shows which state was chosen. They are not unique overall: 6 is also the width
    // of a border piece below.
    const struct
    {
        const char* name;
        int width;
        int height;
    } textures[] = {
        {"Menu/ButtonSmallUp01.tex", 64, 20},  {"Menu/ButtonSmallOver01.tex", 65, 20},
        {"Menu/ButtonSmallDown01.tex", 66, 20}, {"Menu/CheckUp01.tex", 16, 16},
        {"Menu/CheckOver01.tex", 17, 16},       {"Menu/CheckDown01.tex", 18, 16},
        {"Menu/CheckDownOver01.tex", 19, 16},   {"Menu/TitlePanel01.tex", 200, 40},
        {"Menu/Lobby/ProgressBarBackdropLC01.tex", 6, 10}, {"Menu/Lobby/ProgressBarBackdropCC01.tex", 10, 10},
        {"Menu/Lobby/ProgressBarBackdropRC01.tex", 7, 10}, {"Menu/Lobby/ProgressBarLC01.tex", 3, 10},
        {"Menu/Lobby/ProgressBar01.tex", 11, 10},          {"Menu/Lobby/ProgressBarRC01.tex", 4, 10},
        {"Menu/Lobby/ProgressBarGlassLC01.tex", 5, 10},    {"Menu/Lobby/ProgressBarGlassCC01.tex", 12, 10},
        {"Menu/Lobby/ProgressBarGlassRC01.tex", 9, 10},
    };
    for (const auto& texture : textures)
        WriteData(texture.name, Texture(texture.width, texture.height));
    const struct
    {
        const char* code;
        int width;
        int height;
    } pieces[] = {{"LT", 6, 7}, {"CT", 20, 5}, {"RT", 8, 7}, {"LC", 4, 30},
                  {"RC", 5, 30}, {"LB", 7, 9}, {"CB", 21, 6}, {"RB", 9, 9}};
    // Both sets get the same sizes, so a width tells the piece but not the set.
    for (const char* set : {"Menu/BorderSimple", "Menu/BorderTextBox"})
        for (const auto& piece : pieces)
            WriteData(std::string(set) + piece.code + "01.tex", Texture(piece.width, piece.height));

    WriteData("Sounds/click.wav", WriteWav(ToneSignal(440.0, 22050, 441, 1, 0.5), 1, 22050));
    // All three paks play the same file, so SoundsPlayed can show that a sound started but not
    // which pak it came from.
    for (const char* pak : {"Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr",
                            "Records/Sounds/SoundPak/UI/GemClickPak.dbr", kRolloverPak})
        records.Record(pak, {Text("Class", "SoundPak"), Text("soundName1", "Sounds/click.wav")});
}

void MenuFixture::Start(int width, int height)
{
    // The fixed lines end in a line break so that moreTags can follow directly. It is read here,
    // so a test must fill it before calling Start.
    const std::string tags = "tagMenuButton09=OK\ntagMenuButton06=Cancel\ntagInfoButtonYes=Yes\n"
                             "tagInfoButtonNo=No\ntagTitle=Title\n" +
                             moreTags;
    WriteData("Text_EN/UI.txt", std::vector<uint8_t>(tags.begin(), tags.end()));
    // The folder has to be mounted before the engine starts, since the engine is given this file
    // system to load from.
    ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
    GraphicsEngineSettings graphics;
    graphics.deviceName = "Null";
    graphics.width = width;
    graphics.height = height;
    ASSERT_TRUE(engine->Initialize(nullptr, graphics, false, false, &fileSystem, "install"));
    // After the engine's own database, which would replace it.
    ASSERT_TRUE(records.Mount());
    control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    // Drops whatever starting up recorded, so a test begins with an empty recording.
    Clear();
}

GraphicsCanvas* MenuFixture::Canvas() const
{
    return engine->GetGraphicsEngine()->GetCanvas();
}

// Replays the calls in order and remembers the last texture set on stage 0, because a rectangle's
// own call does not name its texture. SetTexture(0, 65) followed by a rectangle gives an image of
// width 65.
std::vector<MenuDrawnImage> MenuFixture::Images() const
{
    std::vector<MenuDrawnImage> images;
    // 0 stands for no texture, and such rectangles are left out. A texture set before the last
    // Clear is not known here either.
    int texture = 0;
    for (const NullDeviceCall& call : control->GetCalls()) {
        if (call.name == "SetTexture" && call.values.size() >= 2 && call.values[0] == 0.0)
            texture = static_cast<int>(call.values[1]);
        else if (call.name == "DrawTexturedRect" && texture != 0)
            images.push_back({texture, RectOf(call), TexCoordsOf(call), ColorOf(call)});
    }
    return images;
}

std::vector<MenuDrawnText> MenuFixture::Texts() const
{
    std::vector<MenuDrawnText> texts;
    for (const NullDeviceCall& call : control->GetCalls()) {
        const bool text = call.name == "Font::DrawText" || call.name == "Font::DrawTextW";
        // The count is checked first because values up to index 6 are read. Calls with another
        // format value are skipped, so one text is not listed for them too.
        if (!text || call.values.size() < 7 || static_cast<unsigned>(call.values[4]) != RenderFontFormatDraw)
            continue;
        texts.push_back({static_cast<float>(call.values[0]), static_cast<float>(call.values[1]), call.text,
                         static_cast<unsigned>(call.values[5]), static_cast<int>(call.values[6])});
    }
    return texts;
}

// Returns copies, which stay valid after Clear.
std::vector<NullDeviceCall> MenuFixture::Calls(const std::string& name) const
{
    std::vector<NullDeviceCall> calls;
    for (const NullDeviceCall& call : control->GetCalls())
        if (call.name == name)
            calls.push_back(call);
    return calls;
}

void MenuFixture::Clear() const
{
    control->ClearCalls();
}

// The cast is unchecked, so the engine must be running on the recording backend. With no backend
// the count is 0.
int MenuFixture::SoundsPlayed() const
{
    auto* backend = static_cast<RecordingAudioBackend*>(engine->GetSoundManager()->GetBackend());
    return backend != nullptr ? backend->Count("StartSample") : 0;
}

InputDevice::MouseEvent MenuFixture::Mouse(int type, float x, float y)
{
    InputDevice::MouseEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    return event;
}

// Makes one event, a press unless told otherwise; a full keystroke takes a second one with
// released set.
InputDevice::ButtonEvent MenuFixture::Key(uint32_t key, bool released, const std::u16string& text)
{
    InputDevice::ButtonEvent event;
    event.key = key;
    event.released = released ? 1 : 0;
    event.SetText(text);
    return event;
}

} // namespace GAME
