#pragma once

#include <string>

#include "Engine/Scene/Resource.h"

namespace GAME {

// A shared resource of the graphics engine for an animation file: its channels are read when animations are built; until then it loads
// as empty.
class GraphicsAnim : public Resource
{
public:
    GraphicsAnim(BaseResourceManager* manager, const std::string& fileName);
    ~GraphicsAnim() override;

    InitResult Initialize(const void* data, int size) override;
    void Destroy() override;
};

} // namespace GAME
