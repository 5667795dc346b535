#pragma once

#include <cstdlib>

#include <gtest/gtest.h>

#include "Engine/Graphics/RenderDeviceTypes.h"

namespace GAME {

// Read-back pixels of the software renderer: colours within a few steps of
// what was drawn count as equal (blending rounds), alpha is not compared.
inline ::testing::AssertionResult PixelNear(const Pixel& actual, const Pixel& expected, int tolerance = 3)
{
    if (std::abs(actual.red - expected.red) <= tolerance && std::abs(actual.green - expected.green) <= tolerance &&
        std::abs(actual.blue - expected.blue) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(actual.red) << ", " << int(actual.green) << ", "
                                         << int(actual.blue) << "), expected (" << int(expected.red) << ", "
                                         << int(expected.green) << ", " << int(expected.blue) << ")";
}

} // namespace GAME
