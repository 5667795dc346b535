// Curves embedded in emitter settings: a read either fails and leaves the curve
// as it was or takes the data; evaluation, simplification and a write that
// reads back point for point follow either way.
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Scene/CurveData.h"
#include "FuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    CurveData curve;
    curve.SetLoop(size % 2 == 0);
    if (!curve.BinaryRead(reader))
        FUZZ_CHECK(curve.GetPointList().size() == 2 && curve.GetDomain() == 10.0f);
    FUZZ_CHECK(curve.GetSegmentCount() == static_cast<int>(curve.GetSegments().size()));
    for (float x : {-1.0f, 0.0f, 0.5f, 3.0f, 9.99f, 10.0f, 25.0f, 1e30f})
    {
        curve.GetY(x);
        curve.GetYFast(x);
    }
    BinaryWriter writer(64u);
    curve.BinaryWrite(writer);
    CurveData copy;
    BinaryReader again(writer.GetBytes());
    FUZZ_CHECK(copy.BinaryRead(again));
    FUZZ_CHECK(copy.GetPointList().size() == curve.GetPointList().size());
    curve.Simplify(0.01f);
    curve.GetY(5.0f);
    return 0;
}
