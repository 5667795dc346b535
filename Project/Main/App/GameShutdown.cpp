// The application object's shut-down: the reverse of start-up, with the
// play-tracking file written on the way.

#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Diagnostics/Tracker.h"
#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/NetworkControllerBase.h"
#include "Engine/Net/Packets/NetworkPacketCreatorBase.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/UniqueIdMap.h"
#include "Game/Items/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameLibrary.h"
#include "Main/App/Game.h"
#include "Main/App/UIConsole.h"
#include "Main/App/UICursorSet.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Menus/MenuManager.h"

namespace GAME {

namespace {

template<class T>
void RemoveAndDelete(T*& widget)
{
    if (widget == nullptr)
        return;
    if (gEngine != nullptr)
        gEngine->RemoveWidget(widget);
    delete widget;
    widget = nullptr;
}

} // namespace

void Game::Shutdown()
{
    performanceLog.Close();

    if (player != nullptr)
        player->GetPlayStats().Dump();
    if (inGameUI != nullptr) {
        if (player != nullptr)
            player->SetGameInterface(nullptr);
        RemoveAndDelete(inGameUI);
        if (gGameEngine != nullptr)
            gGameEngine->SetUI(nullptr);
    }
    DestroySessionPlayer();

    LocalizationManager::Destroy();
    QuestRepository::Destroy();
    UniqueIdMap::Destroy();

    // Play tracking, written even when no game was played.
    Tracker* tracker = Tracker::Get();
    const int endTime = GetGameTime() / 1000;
    tracker->SetInt(kHeadingGame, "End Time", endTime);
    tracker->SetInt(kHeadingGame, "Total Time", endTime - tracker->GetInt(kHeadingGame, "Start Time"));
    tracker->Save(GetUserFolder() + "Tracking.txt");
    Tracker::Destroy();

    if (gEngine != nullptr) {
        gEngine->UnloadWorld();
        gEngine->Log(LogPriorityInfo, "Highest ObjectId allocated: %d (in %dms).",
                     static_cast<int>(ObjectManager::Get()->CreateObjectID()), GetMachineTime());
    }

    RemoveAndDelete(menuManager);
    RemoveAndDelete(cursorSet);
    if (console != nullptr && gEngine != nullptr)
        gEngine->RemoveLog(console);
    RemoveAndDelete(console);
    // The application object leaves the widgets too: none of the program's
    // widgets outlives the shut-down.
    if (gEngine != nullptr)
        gEngine->RemoveWidget(this);
    utilityFontStyle = nullptr;

    ShutdownObjects();
    if (gEngine != nullptr)
        gEngine->Shutdown();

    // The engine lets go of what the program lent it before it is deleted.
    if (gEngine != nullptr) {
        gEngine->SetNetworkController(nullptr);
        gEngine->SetNetPacketCreator(nullptr);
    }
    currentController = nullptr;
    for (NetworkControllerBase** controller : {&singlePlayerController, &clientController, &serverController}) {
        delete *controller;
        *controller = nullptr;
    }
    delete packetCreator;
    packetCreator = nullptr;

    window.reset();
}

} // namespace GAME
