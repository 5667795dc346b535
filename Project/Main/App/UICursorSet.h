#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Engine/Display/DisplayWidget.h"

namespace GAME {

class RenderDevice;

// The mouse pointer, drawn by the render device as a hardware cursor. The
// set loads the program's cursor images once and switches the device's
// cursor between them by cursor kind: 1 the ordinary pointer, 2 and 3 while a
// skill wants a target (3 over a foe), 4 over a foe, 5 and 6 with something
// carried on the cursor, 7 open, 8 talk, 9 merchant, 10 cannot buy, 11
// cannot place, 12 text editing. Unknown kinds show the ordinary pointer.
class UICursorSet : public DisplayWidget
{
public:
    static constexpr int kNumImages = 10;
    // Texture files: a 12-byte head before the DDS data.
    static constexpr size_t kTextureHeadSize = 12;

    // Loads the images; with the ordinary pointer loaded, the device shows it.
    UICursorSet();
    ~UICursorSet() override;

    // Sends the kind's image and hot spot to the device and shows it; the
    // result is the device's answer. Nothing is sent while the pointer is
    // hidden, for the kind already current or when the kind's image is
    // missing; the kind is recorded in every case.
    bool SetCursor(int kind);
    int GetCursorKind() const { return kind; }

    // Stores the flag and passes it to the render device, when there is one.
    void Show(bool show);
    bool IsShown() const { return shown; }

    // A cursor file through the engine's file system into the slot: a DDS
    // file whole, a texture file without its head. Anything else, and a file
    // too short for what it claims, leaves the slot empty (false).
    bool LoadCursorImage(const char* path, int slot);
    // Empty for an empty slot or one out of range.
    const std::vector<uint8_t>& GetImage(int slot) const;
    // The DDS data of a cursor file's bytes; false, image empty, when they
    // hold none.
    static bool ExtractImage(const unsigned char* data, size_t length, std::vector<uint8_t>& image);

    // The last pointer position seen.
    int GetMouseX() const { return mouseX; }
    int GetMouseY() const { return mouseY; }

    // Nothing to draw: the device draws the pointer.
    void Render(GraphicsCanvas& canvas) override;
    // Notes where the pointer moved; never takes the event.
    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;

private:
    static RenderDevice* GetDevice();

    bool shown = true;
    std::array<std::vector<uint8_t>, kNumImages> images;
    int kind = 0;
    int mouseX = 0;
    int mouseY = 0;
};

} // namespace GAME
