#pragma once

#include <string>

#include "Engine/Scene/Resource.h"

namespace GAME {

class RenderTexture;

// A texture file as a shared resource of the graphics engine's texture
// manager. Its content (the device texture and its frames) is read when the
// texture format is built; until then it loads as empty and reports the size
// it was given.
class GraphicsTexture : public Resource
{
public:
    GraphicsTexture(BaseResourceManager* manager, const std::string& fileName, unsigned width = 0,
                    unsigned height = 0);
    ~GraphicsTexture() override;

    InitResult Initialize(const void* data, int size) override;
    void Destroy() override;

    // In pixels.
    unsigned GetWidth() const { return width; }
    unsigned GetHeight() const { return height; }
    // The device texture of the current frame; null while there is none.
    const RenderTexture* GetTexture() const { return nullptr; }

private:
    unsigned width;
    unsigned height;
};

} // namespace GAME
