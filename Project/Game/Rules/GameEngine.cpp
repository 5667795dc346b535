/*
 * Keeps the rules object's frame and play-state counters, aims its camera, tears down the world
 * and queues entity and item requests. Much of the rest forwards to the engine, the jukebox, the
 * main player or the interface. The assertion settings belong to the process, not to a GameEngine:
 * four static accessors share one record and lock its mutex.
 */
#include "Game/Rules/GameEngine.h"

#include <cstdint>
#include <mutex>

#include "Engine/Audio/Jukebox.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameUIInterface.h"

namespace GAME {

GameEngine* gGameEngine = nullptr;

namespace {

// Set by the program before the library's objects exist.
struct AssertSettingsOfGame
{
    std::mutex mutex;
    AssertHandler handler = nullptr;
    std::string logPath;
};

// The local static is built on the first call, so these settings work before any GameEngine
// exists.
AssertSettingsOfGame& GetAssertSettingsOfGame()
{
    static AssertSettingsOfGame settings;
    return settings;
}

} // namespace

GameEngine::GameEngine() : camera(std::make_unique<GameCamera>())
{
}

// Defaulted here because the header only forward-declares GameCamera, and unique_ptr needs the
// whole type to delete it.
GameEngine::~GameEngine() = default;

void GameEngine::Update(int /*milliseconds*/)
{
    ++updateCount;
}

void GameEngine::SetRenderingEnabled(bool enabled, bool force)
{
    if (renderingForced && !force)
        return;
    renderingEnabled = enabled;
}

void GameEngine::GetFrustumForPlayer(WorldFrustum& frustum, const WorldVec3& position)
{
    // This size stays only while there is no engine or graphics engine.
    Viewport viewport(0, 0, 1024, 768);
    if (gEngine != nullptr && gEngine->GetGraphicsEngine() != nullptr)
        viewport = Viewport(0, 0, gEngine->GetGraphicsEngine()->GetWidth(), gEngine->GetGraphicsEngine()->GetHeight());
    // This aims the engine's own camera, and nothing here restores the earlier target.
    camera->SetTarget(position);
    camera->Update();
    frustum = camera->GetFrustum(viewport);
}

void GameEngine::UnloadWorld()
{
    // Cleared first, so the camera is not left aimed into a world being unloaded.
    camera->SetTarget(WorldVec3());
    if (gEngine != nullptr)
        gEngine->UnloadWorld();
    // Runs after the unload, so objects it adds to the pending list go too.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    engineEnabled = false;
}

void GameEngine::SuperPreRun()
{
    ++superPreRunCount;
}

void GameEngine::ExitPlayingMode()
{
    ++exitPlayingModeCount;
}

bool GameEngine::IsGameWaiting() const
{
    // The null test must precede IsTeleporting(), which is called through the pointer.
    return gameLoading || mainPlayer == nullptr || mainPlayer->IsTeleporting();
}

Jukebox* GameEngine::GetJukebox() const
{
    return Jukebox::Get();
}

void GameEngine::CreateEntity(const WorldCoords& coords, const std::string& record)
{
    if (!record.empty())
        entityRequests.push_back({coords, record});
}

uint32_t GameEngine::GetPlayerId() const
{
    return mainPlayer != nullptr ? mainPlayer->GetObjectId() : 0;
}

const char* GameEngine::GetGameDifficultyAsString(GameDifficulty difficulty)
{
    // Without the leading :: the name would find this member and recurse forever.
    return ::GAME::GetGameDifficultyAsString(difficulty);
}

bool GameEngine::BackupGame()
{
    return userInterface != nullptr && userInterface->BackupGame();
}

void GameEngine::CreateItemForCharacter(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item,
                                        const std::u16string* message)
{
    // The flag tells a null message from an empty one: null gives false and u"", a pointer to an
    // empty string gives true and u"".
    ItemRequest request{characterId, coords, item, message != nullptr, message != nullptr ? *message : u""};
    // Only the queued copy loses its id; the caller's item is unchanged.
    request.item.objectId = 0;
    itemRequests.push_back(std::move(request));
}

void GameEngine::InitializeAssertHandler(AssertHandler handler)
{
    AssertSettingsOfGame& settings = GetAssertSettingsOfGame();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.handler = handler;
}

AssertHandler GameEngine::GetAssertHandler()
{
    AssertSettingsOfGame& settings = GetAssertSettingsOfGame();
    std::lock_guard<std::mutex> lock(settings.mutex);
    return settings.handler;
}

void GameEngine::SetAssertHandlerLogPath(const std::string& path)
{
    AssertSettingsOfGame& settings = GetAssertSettingsOfGame();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.logPath = path;
}

std::string GameEngine::GetAssertHandlerLogPath()
{
    AssertSettingsOfGame& settings = GetAssertSettingsOfGame();
    std::lock_guard<std::mutex> lock(settings.mutex);
    // The string is copied while the lock is held, so a later SetAssertHandlerLogPath cannot
    // change what the caller got.
    return settings.logPath;
}

} // namespace GAME
