#pragma once

#include <string>
#include <vector>

#include "Writers/WaterWriter.h"

namespace GAME {

class GroundCompiler;

// The water of one region of a world description, written as the level's
// water chunk. Statements, after the region's (or after "within" it):
//   watertype NAME [FIELD VALUE ...]
//                              a water type; fields by name: MinDepthOpacity,
//                              MaxDepthOpacity, MinDepth, MaxDepth,
//                              ScrollSpeed, Smoothness, Specularity,
//                              Reflectivity, Direction (a number each),
//                              TextureScale (X Z), WaterColor (R G B),
//                              SkyMapFilename, NoiseTextureName (a path)
//   waterlayer TYPE HEIGHT     flat water of that type at that height
//   pool X Z RADIUS            wets the last layer's samples within RADIUS of
//                              (X, Z); blocks with no sample under water stay
//                              dry, as the level editor's brush leaves them
//   waterpath TYPE HEIGHT      a stream of that type along the points after it
//   waves HEIGHT SPEED DRIFT FLAGS SPACING
//                              surf along the points after it
//   point X Z TX TZ WIDTH      a control point of the last path or wave set:
//                              its tangent (the curve's handle) and its width
//                              either side; the normal at right angles
class WaterCompiler
{
public:
    static bool IsWaterStatement(const std::string& word);

    // False, with the reason, for a statement it cannot take. Pools read
    // the ground as it stands then.
    bool Add(const std::vector<std::string>& words, const GroundCompiler& ground, std::string& error);
    bool HasWater() const { return !data.layers.empty() || !data.paths.empty() || !data.waveSets.empty(); }
    // The chunk's body: one type record per layer and then per path, as the
    // engine saves its water.
    std::vector<uint8_t> Build() const;

private:
    const WaterWriter::Type* FindType(const std::string& name) const;

    std::vector<WaterWriter::Type> types;
    WaterWriter::Data data;
    // Which list the last path or wave set statement opened: 'p', 'w' or 0.
    char lastCurve = 0;
};

} // namespace GAME
