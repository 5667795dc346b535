/*
 * Fills a decal type's size, texture and shader from its record and gives the two resources back
 * to the graphics engine on destruction.
 */
#include "Engine/Render/Effects/DecalType.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(DecalType, Object)

DecalType::~DecalType()
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    // Without a graphics engine there is nobody to take the resources back.
    if (graphics == nullptr)
        return;
    graphics->UnloadTexture(texture);
    graphics->UnloadShader2(shader);
}

void DecalType::Load(const LoadTable& table)
{
    Object::Load(table);
    width = table.GetFloat("width", 1.0f);
    height = table.GetFloat("height", 1.0f);
    texture = table.LoadTexture("texture");
    shader = table.LoadShader2("shader");
}

} // namespace GAME
