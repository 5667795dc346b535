/*
 * Holds one process-wide observer in an atomic pointer, loaded once per report so that a
 * concurrent reset to null cannot break the call.
 */
#include "Engine/Framework/EngineCallTrace.h"

#include <atomic>

namespace GAME {

namespace {

std::atomic<EngineCallTraceFunction> gTraceFunction{nullptr};

} // namespace

void SetEngineCallTrace(EngineCallTraceFunction function)
{
    gTraceFunction.store(function);
}

void TraceEngineCall(const char* call)
{
    if (EngineCallTraceFunction function = gTraceFunction.load())
        function(call);
}

} // namespace GAME
