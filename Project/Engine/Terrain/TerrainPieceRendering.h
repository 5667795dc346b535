#pragma once

#include <vector>

#include "Engine/Core/Name.h"

namespace GAME {

class GraphicsLight;
class GraphicsShader2;
class TerrainBase;

// What plugs and tiles share when they draw: pass 0 lays down depth (or the
// shadow filter), the other passes one terrain layer each.

// Passes of a piece over `layers`: one a layer, and the depth pass but in
// reflections.
int TerrainPiecePassCount(const std::vector<unsigned>& layers, const Name& style);

// The terrain layer a pass draws (-1 for the depth pass): reflections draw the
// layers in order, other views from the top layer down after pass 0.
int TerrainPiecePassLayer(const std::vector<unsigned>& layers, int pass, bool reflection);

// The style a plug or tile draws `style` with on a pass. Tiles give "None" for
// fog on pass 0 (`fogOnFirstPass` false); plugs keep it.
Name MapTerrainPieceStyle(int pass, const Name& style, const GraphicsLight* light, bool lowQuality,
                          bool fogOnFirstPass);

// The opacity texture, texture placement and the layer type's textures.
void SetTerrainLayerParams(GraphicsShader2* shader, const TerrainBase& terrain, unsigned layer);

} // namespace GAME
