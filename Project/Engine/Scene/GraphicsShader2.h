#pragma once

#include <string>

#include "Engine/Scene/Resource.h"

namespace GAME {

// A shared resource of the graphics engine for a shader file: its techniques, styles and parameters are read when shaders are built; until then it loads
// as empty.
class GraphicsShader2 : public Resource
{
public:
    GraphicsShader2(BaseResourceManager* manager, const std::string& fileName);
    ~GraphicsShader2() override;

    InitResult Initialize(const void* data, int size) override;
    void Destroy() override;
};

} // namespace GAME
