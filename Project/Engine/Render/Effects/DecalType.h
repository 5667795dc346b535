#pragma once

#include "Engine/Core/Object.h"

namespace GAME {

class GraphicsShader2;
class GraphicsTexture;

// What a placed decal looks like: its size on the ground, texture and shader.
// Shared between users by DecalTypeMgr.
class DecalType : public Object
{
    GAME_DECLARE_CLASS(DecalType)

public:
    DecalType() = default;
    DecalType(const DecalType&) = delete;
    DecalType& operator=(const DecalType&) = delete;
    ~DecalType() override;

    void Load(const LoadTable& table) override;

    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    const GraphicsTexture* GetTexture() const { return texture; }
    GraphicsShader2* GetShader() const { return shader; }

private:
    float width = 1.0f;
    float height = 1.0f;
    const GraphicsTexture* texture = nullptr;
    GraphicsShader2* shader = nullptr;
};

} // namespace GAME
