#pragma once

#include "Engine/Math/Rect.h"

namespace GAME {

class GraphicsEngine;
class GraphicsTexture;

// The engine's graphics, null while there is no engine.
GraphicsEngine* MenuGraphics();
// A texture by file name through the engine's graphics; null without a name
// or an engine.
const GraphicsTexture* LoadMenuTexture(const char* fileName);
void UnloadMenuTexture(const GraphicsTexture*& texture);
// (0, 0, width, height) of the texture; empty for none.
Rect TextureRect(const GraphicsTexture* texture);
float TextureWidth(const GraphicsTexture* texture);
float TextureHeight(const GraphicsTexture* texture);

} // namespace GAME
