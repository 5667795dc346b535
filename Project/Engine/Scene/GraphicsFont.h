#pragma once

#include <string>

#include "Engine/Scene/Resource.h"

namespace GAME {

// A shared resource of the graphics engine for a font file (the canvas's text): its device font is made when fonts are built; until then it loads
// as empty.
class GraphicsFont : public Resource
{
public:
    GraphicsFont(BaseResourceManager* manager, const std::string& fileName);
    ~GraphicsFont() override;

    InitResult Initialize(const void* data, int size) override;
    void Destroy() override;
};

} // namespace GAME
