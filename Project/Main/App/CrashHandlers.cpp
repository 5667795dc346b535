#include "Main/App/CrashHandlers.h"

#include <atomic>

#include "Engine/Framework/Engine.h"
#include "Engine/Platform/CrashSignals.h"
#include "Engine/Text/CodePage1252.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/CrashReport.h"
#include "Main/App/Game.h"

namespace GAME {

namespace {

// Two setups: a new one is made in the slot the handler is not reading, then
// published, so a crash while the handlers are installed again still reads a
// whole one.
CrashReportSetup gSetups[2];
std::atomic<int> gCurrentSetup{-1};

void WriteReportOfCrash(const CrashRecord& record)
{
    const int current = gCurrentSetup.load();
    if (current >= 0)
        WriteCrashReportFile(record, gSetups[current]);
}

} // namespace

void ReportAssertion(const char* message)
{
    if (gEngine != nullptr && message != nullptr && message[0] != '\0')
        gEngine->Log(LogPriorityWarning, "%s", message);
}

void InstallCrashHandlers()
{
    const int next = gCurrentSetup.load() == 0 ? 1 : 0;
    gSetups[next] = CrashReportSetup();
    PrepareCrashReport(Game::GetUserFolder(), Utf16ToCodePage1252(Engine::GetVersion()), gSetups[next]);
    gCurrentSetup.store(next);
    InstallCrashSignals(&WriteReportOfCrash);

    GameEngine::InitializeAssertHandler(&ReportAssertion);
    if (gEngine != nullptr)
        gEngine->InitializeAssertHandler(&ReportAssertion, false, false);
}

} // namespace GAME
