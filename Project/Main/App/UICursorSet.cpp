/*
 * Loads a set of mouse cursor images once and passes the one for the requested kind to the render
 * device. LookOf turns a kind into an image slot and a hot spot, and SetCursor sends that image
 * from memory without touching a file. Loading goes through ExtractImage, and a slot whose file
 * gave no image stays empty and is never sent.
 */
#include "Main/App/UICursorSet.h"

#include <cstring>

#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

namespace {

// In slot order.
const char* const kImageFiles[UICursorSet::kNumImages] = {
    "UI/UI_Cursor.tex",
    "InGameUI/Cursor/CursorReticle01.tex",
    "InGameUI/Cursor/CursorReticleAttack01.tex",
    "InGameUI/Cursor/CursorAttack01.tex",
    "InGameUI/Cursor/CursorDialog01.tex",
    "InGameUI/Cursor/MerchantCursor01.tex",
    "InGameUI/Cursor/CursorNoBuy01.tex",
    "InGameUI/Cursor/CursorOpen01.tex",
    "InGameUI/Cursor/TextEdit01.tex",
    "InGameUI/Cursor/CursorNoPlacement01.tex",
};

struct CursorLook
{
    int slot;
    int hotSpotX;
    int hotSpotY;
};

// Several kinds share a slot: 2 and 5 both give slot 1. Kinds without a case, 0 and 1 among them,
// fall back to slot 0.
CursorLook LookOf(int kind)
{
    switch (kind)
    {
    case 2:
    case 5: return {1, 16, 16};
    case 3:
    case 6: return {2, 16, 16};
    case 4: return {3, 1, 1};
    case 7: return {7, 3, 8};
    case 8: return {4, 12, 30};
    case 9: return {5, 1, 1};
    case 10: return {6, 16, 16};
    case 11: return {9, 2, 9};
    case 12: return {8, 2, 9};
    default: return {0, 0, 0};
    }
}

void SendImage(RenderDevice* device, const CursorLook& look, const std::vector<uint8_t>& image)
{
    RenderCursorImage cursor;
    // Points into the vector without copying, so the image must stay unchanged during the call.
    cursor.data = image.data();
    cursor.bytes = static_cast<int>(image.size());
    device->SetCursor(look.hotSpotX, look.hotSpotY, &cursor);
}

} // namespace

UICursorSet::UICursorSet()
{
    for (int slot = 0; slot < kNumImages; ++slot)
        LoadCursorImage(kImageFiles[slot], slot);
    RenderDevice* device = GetDevice();
    if (device != nullptr && !images[0].empty())
    {
        SendImage(device, LookOf(0), images[0]);
        device->ShowCursor(true);
    }
    // Kind 1 has the same look as the kind 0 sent above, so a first SetCursor(1) counts as no
    // change.
    kind = 1;
}

UICursorSet::~UICursorSet() = default;

RenderDevice* UICursorSet::GetDevice()
{
    if (gEngine == nullptr || gEngine->GetGraphicsEngine() == nullptr)
        return nullptr;
    return gEngine->GetGraphicsEngine()->GetRenderDevice();
}

// Answers what ShowCursor returns after an image was sent. The result is false when the cursor is
// hidden, the kind is unchanged, the slot is empty or there is no device; the new kind is stored
// in each case.
bool UICursorSet::SetCursor(int newKind)
{
    bool result = false;
    if (shown && newKind != kind)
    {
        const CursorLook look = LookOf(newKind);
        const std::vector<uint8_t>& image = images[static_cast<size_t>(look.slot)];
        RenderDevice* device = GetDevice();
        if (device != nullptr && !image.empty())
        {
            SendImage(device, look, image);
            result = device->ShowCursor(true);
        }
    }
    kind = newKind;
    return result;
}

void UICursorSet::Show(bool show)
{
    shown = show;
    if (RenderDevice* device = GetDevice())
        device->ShowCursor(show);
}

bool UICursorSet::LoadCursorImage(const char* path, int slot)
{
    if (slot < 0 || slot >= kNumImages)
        return false;
    std::vector<uint8_t>& image = images[static_cast<size_t>(slot)];
    // Cleared before anything can fail, so a failed reload leaves the slot empty and not with its
    // former image.
    image.clear();
    FileSystem* fileSystem = gEngine != nullptr ? gEngine->GetFileSystem() : nullptr;
    if (fileSystem == nullptr || path == nullptr)
        return false;
    File* file = fileSystem->OpenFile(path, FileMode::Read);
    if (file == nullptr)
        return false;
    const uint32_t length = file->GetLength();
    // An empty file is not locked. Unlock is called only when Lock gave data, while CloseFile
    // follows every successful open.
    const unsigned char* data = length > 0 ? file->Lock() : nullptr;
    if (data != nullptr)
    {
        ExtractImage(data, length, image);
        file->Unlock();
    }
    fileSystem->CloseFile(file);
    return !image.empty();
}

bool UICursorSet::ExtractImage(const unsigned char* data, size_t length, std::vector<uint8_t>& image)
{
    image.clear();
    if (data == nullptr)
        return false;
    // Data that starts with "DDS " is kept whole, and for "TEX" only what follows the head is
    // kept. The length test keeps memcmp within the data.
    if (length >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        image.assign(data, data + length);
    // A texture file too short for its head holds no image (what follows the
    // head would have a negative size); one with nothing after it neither.
    else if (length > kTextureHeadSize && std::memcmp(data, "TEX", 3) == 0)
        image.assign(data + kTextureHeadSize, data + length);
    return !image.empty();
}

const std::vector<uint8_t>& UICursorSet::GetImage(int slot) const
{
    // Static, so the reference returned for a slot out of range stays valid after the call.
    static const std::vector<uint8_t> none;
    return slot >= 0 && slot < kNumImages ? images[static_cast<size_t>(slot)] : none;
}

// Draws nothing, since the render device shows the cursor itself.
void UICursorSet::Render(GraphicsCanvas& /*canvas*/)
{
}

bool UICursorSet::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    if (event.type == InputDevice::MouseEvent::TypeState)
    {
        mouseX = static_cast<int>(event.x);
        mouseY = static_cast<int>(event.y);
    }
    // Reports the event as not handled even after storing the position.
    return false;
}

} // namespace GAME
