#include "Main/App/CrashHandlers.h"

#include <mutex>

#include "Engine/Framework/Engine.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

std::mutex gCrashReportMutex;
std::string gCrashReportFolder;

} // namespace

void SetCrashReportFolder(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gCrashReportMutex);
    gCrashReportFolder = path;
}

std::string GetCrashReportFolder()
{
    std::lock_guard<std::mutex> lock(gCrashReportMutex);
    return gCrashReportFolder;
}

void ReportAssertion(const char* message)
{
    if (gEngine != nullptr && message != nullptr && message[0] != '\0')
        gEngine->Log(LogPriorityWarning, "%s", message);
}

void InstallCrashHandlers()
{
    GameEngine::InitializeAssertHandler(&ReportAssertion);
    if (gEngine != nullptr)
        gEngine->InitializeAssertHandler(&ReportAssertion, true, true);
}

} // namespace GAME
