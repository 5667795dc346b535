#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Display/InputDevice.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Support/EngineFixture.h"
#include "Support/GameRecordWriter.h"
#include "Support/NullDevice.h"

namespace GAME {

class GraphicsCanvas;
class RecordingAudioBackend;

// A textured rectangle that reached the device, with the width of the
// texture it was drawn with (each test texture has its own width).
struct MenuDrawnImage
{
    int textureWidth = 0;
    Rect rect;
    Rect texCoords;
    Color color;
};

// A text run a font drew: its top-left corner, the text and its colour.
struct MenuDrawnText
{
    float x = 0.0f;
    float y = 0.0f;
    std::u16string text;
    unsigned color = 0;
    int size = 0;
};

// An engine on the headless device over a data folder with the front-end's
// pieces, each of its own width: the toolkit font (the fixed-width test font:
// 8 pixels a glyph at size 16), the small button (Up 64, Over 65, Down 66,
// all 20 high), a check box "Menu/Check*01.tex" (Up 16, Over 17, Down 18,
// DownOver 19, all 16 high), the two border sets (LT 6×7, CT 20×5, RT 8×7,
// LC 4×30, RC 5×30, LB 7×9, CB 21×6, RB 9×9), the title panel (200×40), the
// progress bar pieces (backdrop ends 6 and 7; fill ends 3 and 4, centre 11;
// glass ends 5 and 9, centre 12; all 10 high), the click sound paks, and the
// text tags of the boxes.
class MenuFixture : public EngineFixture
{
protected:
    static constexpr const char* kRolloverPak = "Records/Test/RolloverPak.dbr";

    void SetUp() override;
    // Mounts the records and brings the engine up at the screen size.
    void Start(int width = 1024, int height = 768);

    GraphicsCanvas* Canvas() const;
    std::vector<MenuDrawnImage> Images() const;
    std::vector<MenuDrawnText> Texts() const;
    std::vector<NullDeviceCall> Calls(const std::string& name) const;
    void Clear() const;
    // 2-D sounds started since the engine came up.
    int SoundsPlayed() const;

    static InputDevice::MouseEvent Mouse(int type, float x, float y);
    static InputDevice::ButtonEvent Key(uint32_t key, bool released = false, const std::u16string& text = u"");

    GameRecordWriter records;
    NullDeviceControl* control = nullptr;
    // Extra lines of the text table ("tag=text").
    std::string moreTags;
};

} // namespace GAME
