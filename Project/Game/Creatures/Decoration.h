#pragma once

#include "Engine/Math/Mat4.h"
#include "Engine/Models/Actor.h"

namespace GAME {

// A decoration placed in a level; the world-object rules fill it.
class Decoration : public Actor
{
    GAME_DECLARE_CLASS(Decoration)

public:
    Decoration() = default;

    // The values its shader asks for by parameter name; false when the
    // decoration does not supply that parameter.
    virtual bool GetShaderParam(const char* /*name*/, float& /*value*/) const { return false; }
    virtual bool GetShaderParamFloat4(const char* /*name*/, Vec4& /*value*/) const { return false; }
};

} // namespace GAME
