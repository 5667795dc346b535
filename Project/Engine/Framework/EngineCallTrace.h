#pragma once

namespace GAME {

// An optional observer of the calls that the engine object makes into the
// services it owns. Each service entry point named "Class::Operation" reports
// itself here, so that a harness can check the order of a frame or of the
// start-up without a render device, a sound card or a network. Off (null) by
// default, when a report costs one test.
using EngineCallTraceFunction = void (*)(const char* call);

// Replaces the observer; null turns tracing off.
void SetEngineCallTrace(EngineCallTraceFunction function);
void TraceEngineCall(const char* call);

} // namespace GAME
