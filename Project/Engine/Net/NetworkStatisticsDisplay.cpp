/*
 * Draws nothing: the constructor, destructor and Render only trace their call, while Sample also
 * raises a counter when sampling is on; the trace is made even when it is off.
 */
#include "Engine/Net/NetworkStatisticsDisplay.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

NetworkStatisticsDisplay::NetworkStatisticsDisplay()
{
    TraceEngineCall("NetworkStatisticsDisplay::NetworkStatisticsDisplay");
}

NetworkStatisticsDisplay::~NetworkStatisticsDisplay()
{
    TraceEngineCall("NetworkStatisticsDisplay::~NetworkStatisticsDisplay");
}

void NetworkStatisticsDisplay::Render(GraphicsCanvas& /*canvas*/)
{
    TraceEngineCall("NetworkStatisticsDisplay::Render");
}

void NetworkStatisticsDisplay::Sample()
{
    TraceEngineCall("NetworkStatisticsDisplay::Sample");
    if (sampling)
        ++sampleCount;
}

} // namespace GAME
