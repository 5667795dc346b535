#pragma once

#include <string>

#include "Engine/Math/Vec3.h"
#include "Engine/World/Entity.h"

namespace GAME {

// A camera-facing textured quad placed in the world; the editor shows one in
// place of an entity whose record is missing. Least stand-in until effects
// are built: it keeps its texture and offset and draws nothing.
class Billboard : public Entity
{
    GAME_DECLARE_CLASS(Billboard)

public:
    void SetTexture(const std::string& path) { texture = path; }
    const std::string& GetTexture() const { return texture; }
    void SetOffset(const Vec3& value) { offset = value; }
    const Vec3& GetOffset() const { return offset; }
    // A unit box around the offset point.
    void UpdateBoundingBox() override;

private:
    std::string texture;
    Vec3 offset;
};

} // namespace GAME
