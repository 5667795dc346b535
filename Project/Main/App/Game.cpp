/*
 * Starts the game, from attaching settings and data files to queuing the intro videos, and handles
 * the screenshot key. Initialize runs the numbered steps in an order the later ones rely on: data
 * sources before texts, texts before localized error boxes, the command line before the widgets,
 * the window before the engine's own start. Faults met early are held as a text tag until the
 * texts are loaded; later ones set exitCode and stop the start or ask the game to quit. The one
 * fileSystem member serves settings, records, archives and texts, and the destructor takes it back
 * from the engine.
 */
#include "Main/App/Game.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Core/Utility.h"
#include "Engine/Display/EWindow.h"
#include "Engine/Files/FileSourceArchive.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Framework/Options.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Platform/DiskSpace.h"
#include "Engine/Platform/FileCopy.h"
#include "Engine/Platform/MessageBox.h"
#include "Engine/Platform/NamedMutex.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Core/FatalError.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Creatures/InterpenetrationManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameLibrary.h"
#include "Main/App/GameEventHandlers.h"
#include "Main/App/MainUtilities.h"
#include "Main/App/SplashWidget.h"
#include "Main/App/UIConsole.h"
#include "Main/App/UICursorSet.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Menus/MenuManager.h"

namespace GAME {

Game* gGame = nullptr;

namespace {

// The key that takes a screenshot ("printscreen" in the console's key names).
constexpr uint32_t kPrintScreenKey = 117;

// Start-up errors can come before the texts could be loaded (the texts lie
// in the installation that was not found): then they read in plain English.
struct FallbackText
{
    const char* tag;
    const char* text;
};
// Searched by FallbackFor with the tags that the start-up steps pass on. The disk text spells its
// limit out as 30 MB, so it does not follow a change of kLowDiskSpace.
constexpr FallbackText kFallbackTexts[] = {
    {"xtagMenuError01", "The base game's installation could not be found: its \"Install Location\" is not set "
                        "in the machine settings, or names no folder."},
    {"xtagMenuError06", "This computer's page file is not larger than its memory (start with "
                        "\"skipCompatibilityChecks = true\" in the settings to start anyway)."},
    {"tagMenuError37", "Kestrova: Vorlund is already running."},
    {"xtagHardDiskError", "Less than 30 MB of disk space is free in the documents folder."},
};

// A text counts as missing in three forms: empty, the bare tag, or the lookup's own notice. For
// "tagMenuError37" the answer "Tag not found: tagMenuError37" gives false, so the callers turn to
// the fallback table instead of showing the notice to the player.
bool HasText(const char* tag)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    // Copied into a string of its own, because the comparisons below need it whole whatever is
    // looked up next.
    const std::u16string text = texts->Localize(tag);
    const std::u16string plainTag = Utf8ToUtf16(tag);
    return !text.empty() && text != plainTag && text != u"Tag not found: " + plainTag;
}

std::u16string FallbackFor(const char* tag)
{
    // The tag is compared as a std::string; == on two char pointers would compare addresses, not
    // letters.
    for (const FallbackText& fallback : kFallbackTexts)
        if (std::string(fallback.tag) == tag)
            return Utf8ToUtf16(fallback.text);
    // A tag without an entry is shown as it stands, so the error box still names something that
    // can be searched for.
    return Utf8ToUtf16(tag);
}

std::u16string LocalizeText(const char* tag)
{
    // HasText has already made a lookup of its own, so the text is fetched afresh below rather
    // than kept from the check.
    if (!HasText(tag))
        return FallbackFor(tag);
    // Localize answers a buffer that the next call overwrites.
    return std::u16string(LocalizationManager::Instance()->Localize(tag));
}

// A start-up text that ends the program: the tag's text through the plain
// one-argument format (a narrow argument is a tag, looked up).
std::u16string LocalizeFatalText(const char* tag)
{
    // Checked before formatting: the format looks the tag up itself, and a missing text would end
    // up inside the formatted result, where it is harder to recognise.
    if (!HasText(tag))
        return FallbackFor(tag);
    return std::u16string(LocalizationManager::Instance()->Localize("SimpleStringFormat", tag));
}

// Two paths of one folder on disk, however they are spelt.
bool IsSameFolder(const std::string& first, const std::string& second)
{
    struct stat a {};
    struct stat b {};
    // Device and inode together identify a folder, since inode numbers are unique only within one
    // file system. If either path is missing or is no folder the answer is false, and
    // AddDataSources then adds the installation's folder as usual.
    return ::stat(ToSystemPath(first).c_str(), &a) == 0 && ::stat(ToSystemPath(second).c_str(), &b) == 0 &&
           S_ISDIR(a.st_mode) && S_ISDIR(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

// Builds the event handlers first and registers them afterwards in one loop. The event manager
// gets plain pointers while eventHandlers keeps ownership; growth of that list moves only the
// owning pointers, not the handlers, so the registered addresses stay valid.
Game::Game()
    : interpenetrationManager(std::make_unique<InterpenetrationManager>()), videoPlayer(std::make_unique<VideoPlayer>())
{
    eventHandlers.emplace_back(kExitToMenuEvent, std::make_unique<ExitToMenuEventHandler>(this));
    eventHandlers.emplace_back(kCameraShakeEvent, std::make_unique<CameraShakeEventHandler>(this));
    eventHandlers.emplace_back(kScreenFadeEvent, std::make_unique<ScreenFadeEventHandler>(this));
    eventHandlers.emplace_back(kTeleportEvent, std::make_unique<TeleportEventHandler>(this));
    for (auto& [id, handler] : eventHandlers)
        EventManager::Get()->Register(id, handler.get());
}

// Takes down what the game lent to longer-lived objects. The order matters for the handlers: they
// are unregistered, last one first, before the list that owns them is cleared, or the event
// manager would be left with dangling pointers.
Game::~Game()
{
    interpenetrationManager.reset();
    splash.reset();
    videoQueue.clear();
    // Widgets still waiting in the queue are owned by it, so they are deleted here.
    for (DisplayWidget* widget : deletionQueue)
        delete widget;
    deletionQueue.clear();
    for (auto it = eventHandlers.rbegin(); it != eventHandlers.rend(); ++it)
        EventManager::Get()->UnRegister(it->first, it->second.get());
    eventHandlers.clear();
    if (gEngine != nullptr) {
        gEngine->UnregisterResetObject(this);
        // The engine's file system is reset only if it is still this object's member, which is
        // about to be destroyed; one set by somebody else stays in place.
        if (gEngine->GetFileSystem() == &fileSystem)
            gEngine->SetFileSystem(nullptr);
    }
}

// ---- Start-up ----

void Game::ShowStartupError(const char* tag)
{
    MessageBox::Show(LocalizeText(tag), Utf8ToUtf16(kWindowTitle), MessageBoxIcon::Error);
    // Sets only the exit code; Initialize ends the start itself by returning false.
    exitCode = 1;
}

// For faults found once the start is well under way: the box comes first, then the videos and
// splash are dropped, and the game is asked to quit. Unlike ShowStartupError it takes a finished
// text, not a tag.
void Game::ReportUnplayable(const std::string& text)
{
    MessageBox::Show(text, kWindowTitle, MessageBoxIcon::Error);
    exitCode = 1;
    // Nothing is left to watch.
    videoQueue.clear();
    videoPlayer->Close();
    splash.reset();
    // Quit is requested once only, even if a quit is already pending.
    if (!quitRequested)
        Quit();
}

// Tries to create the folder and then tests the result on disk, so a folder that already existed
// and one just made pass by the same check. On failure it tells the player, sets the exit code and
// returns false, which stops Initialize before the engine starts.
bool Game::CheckUserFolder()
{
    const std::string userFolder = GetUserFolder();
    CreateDirectoryPath(userFolder);
    struct stat info {};
    // Making files in a folder takes both write and search permission, hence W_OK together with
    // X_OK.
    if (::stat(ToSystemPath(userFolder).c_str(), &info) == 0 && S_ISDIR(info.st_mode)
        && ::access(ToSystemPath(userFolder).c_str(), W_OK | X_OK) == 0)
        return true;
    MessageBox::Show("The documents folder \"" + GetMyDocumentsFolder() + "\" cannot hold the folder \"" + userFolder
                         + "\" for your characters and settings: is it a folder you may write to?",
                     kWindowTitle, MessageBoxIcon::Error);
    exitCode = 1;
    return false;
}

// Looks up the records of both hero classes as a test that the database is usable; the data itself
// is not kept. A missing archive and a missing record lead to the same message.
bool Game::CheckRecordDatabase()
{
    DatabaseArchive* records = gEngine->GetDatabaseArchive();
    bool found = records != nullptr;
    for (PlayerCharacterClassType hero : {PlayerCharacterClassWarrior, PlayerCharacterClassSorceress}) {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        // The && chain stops at the first failure, which also keeps a null archive from being
        // called.
        found = found && records->GetRecord(GetClassRecord(hero), data, size);
    }
    if (found)
        return true;
    // Needed for the message only: the file the search finds, or, when there is none, the place in
    // the installation where the player would expect it.
    std::string path;
    if (!fileSystem.FindFullFilePath("database.arz", path)) {
        Engine::GetInstallPath(path);
        path = ToSystemPath(path + "Database/database.arz");
    }
    ReportUnplayable("The record database \"" + path
                     + "\" is missing or damaged: the heroes' records are not in it, so no game can be played.");
    return false;
}

// Runs its copies once per user, with the "RanOnce" value as the marker. Without an installation
// it hands back an error tag instead of showing a box, as the texts are not loaded yet.
void Game::RunFirstRunSetup(const char*& startupError)
{
    uint32_t ranOnce = 0;
    // The value's presence decides, not its number: a stored 0 also skips the setup.
    if (Registry::ReadDword(kExpansionKey, "RanOnce", ranOnce))
        return;
    std::string installPath;
    if (!Engine::GetInstallPath(installPath)) {
        startupError = "xtagMenuError01";
        return;
    }
    // The folder is made ahead of the copies below.
    CreateDirectoryPath(gEngine->GetBaseUserPath() + gEngine->GetDefaultSettingsPath());
    const std::string documents = GetMyDocumentsFolder();
    // The base game's own settings, never over the user's.
    CopyFileIfAbsent(documents + "/My Games/Kestrova/Settings/keybindings.txt", GetSettingsFolder() + "keybindings.txt");
    CopyFileIfAbsent(documents + "/My Games/Kestrova/Tools.ini", documents + "/My Games/Kestrova - Vorlund/Tools.ini");
    // Written last: a start that gave up above for want of an installation leaves no marker, so
    // the next start tries the setup again.
    WriteRegistryDword(kExpansionKey, "RanOnce", 1);
}

// Copies the display options into the engine's settings. The device is chosen in order: "Null"
// without a display, then the name from the options, then "OpenGL"; a configured name therefore
// has no effect on a machine that cannot show a window.
void Game::FillGraphicsSettings(GraphicsEngineSettings& settings)
{
    Options* options = gEngine->GetOptions();
    const Options::Int2 resolution = options->GetInt2(Options::resolution);
    settings.width = resolution.first;
    settings.height = resolution.second;
    settings.fullscreen = options->GetBool(Options::fullscreen);
    settings.syncToRefresh = options->GetBool(Options::syncToRefresh);
    settings.tripleBuffer = options->GetBool(Options::tripleBuffer);
    settings.detailObjects = options->GetBool(Options::detailObjects);
    settings.advancedEffects = options->GetBool(Options::advancedEffects);
    // Without a display only the headless device can work.
    if (!MessageBox::CanShowWindow())
        settings.deviceName = "Null";
    else if (!options->GetDeviceName().empty())
        settings.deviceName = options->GetDeviceName();
    else
        settings.deviceName = "OpenGL";
    // Kept in the member as well, because Initialize picks the window style from it.
    fullScreen = settings.fullscreen;
}

// Attaches the data folder first and the installation's folders after it, so the former is
// searched first. The useArchives option decides whether the data folder's resources and audio are
// read as archives or as loose files; the installation's are attached as archives either way.
void Game::AddDataSources(const char*& startupError)
{
    std::string data;
    gEngine->GetBaseDataPathFromOptions(data, true);
    const bool archives = gEngine->GetOptions()->GetBool(Options::useArchives);
    const FileSystem::Partition base = FileSystem::PartitionBase;
    // AddArchiveSources adds to this list on each call, so it is emptied once here, before the
    // first.
    unreadableArchives.clear();
    fileSystem.AddSource(base, data + "Database", nullptr, false, false, false);
    if (archives) {
        AddArchiveSources(data + "Resources", nullptr);
        AddArchiveSources(data + "Resources", "ZIrad");
        AddArchiveSources(data + "Audio", nullptr);
    } else {
        fileSystem.AddSource(base, data + "Resources", nullptr, false, false, false);
        fileSystem.AddSource(base, data + "Resources", "ZIrad", false, false, false);
        fileSystem.AddSource(base, data + "Audio", nullptr, false, false, false);
    }
    fileSystem.AddSource(base, data + "Videos", nullptr, false, false, false);

    std::string install;
    if (!Engine::GetInstallPath(install)) {
        // Only noted here; Initialize shows it after loading the texts.
        startupError = "xtagMenuError01";
    } else {
        // Started from its installation, the data folder is the installation: a folder
        // already added above the same way could only answer, later in the search, what its
        // first copy did, and each archive would be opened and indexed twice.
        auto addedAbove = [&](const char* name, bool sameKind) {
            // The same folder may be skipped only if it was attached in the same way. With
            // useArchives off, "Resources" was added as loose files, so sameKind is false and the
            // installation's archives are still attached, even when both paths name one folder.
            return sameKind && IsSameFolder(data + name, install + name);
        };
        if (!addedAbove("Database", true))
            fileSystem.AddSource(base, install + "Database", nullptr, false, false, false);
        if (!addedAbove("Resources", archives))
            AddArchiveSources(install + "Resources", nullptr);
        if (!addedAbove("Audio", archives))
            AddArchiveSources(install + "Audio", nullptr);
        // No check is needed: the data folder's "Text" was not added above.
        AddArchiveSources(install + "Text", nullptr);
        if (!addedAbove("Videos", true))
            fileSystem.AddSource(base, install + "Videos", nullptr, false, false, false);
    }
    gEngine->SetFileSystem(&fileSystem);
}

// Attaches the archives of a folder, then finds the ones that were left out: it notes which files
// the new sources stand for, lists the folder's .arc files and records those without a source in
// unreadableArchives.
void Game::AddArchiveSources(const std::string& folder, const char* subFolder)
{
    namespace fs = std::filesystem;
    const FileSystem::Partition base = FileSystem::PartitionBase;
    // Sources from this index on are the ones the next call adds, so archives of earlier folders
    // are not compared.
    const size_t before = fileSystem.GetSources(base).size();
    fileSystem.AddSource(base, folder, subFolder, false, true, false);
    const std::vector<FileSource*> sources = fileSystem.GetSources(base);

    // The file system skips an archive it cannot read without a word; the
    // player must learn which file to mend.
    std::error_code error;
    fs::path where = ToSystemPath(folder);
    // Points the listing at the folder actually attached: "Resources" with "ZIrad" is listed as
    // "Resources/ZIrad".
    if (subFolder != nullptr && *subFolder != '\0')
        where /= subFolder;
    // Archives are told apart by the file they are, not by how their paths
    // are spelled: one look at each, where resolving every folder of both
    // paths cost a call to the disk per folder.
    using FileIdentity = std::pair<dev_t, ino_t>;
    // Answers false when the file cannot be examined. As stat follows links, a link and its target
    // count as one archive.
    auto identify = [](const std::string& path, FileIdentity& identity) {
        struct stat info;
        if (::stat(path.c_str(), &info) != 0)
            return false;
        identity = {info.st_dev, info.st_ino};
        return true;
    };
    std::vector<FileIdentity> attached;
    for (size_t i = before; i < sources.size(); ++i) {
        FileIdentity identity;
        if (const auto* archive = dynamic_cast<const FileSourceArchive*>(sources[i]))
            if (identify(ToSystemPath(archive->GetFullPath()), identity))
                attached.push_back(identity);
    }
    // The error-code forms do not throw, so a folder that does not exist ends the loop at once and
    // reports nothing.
    for (fs::directory_iterator entry(where, error), end; !error && entry != end; entry.increment(error)) {
        std::string extension = entry->path().extension().string();
        // Extensions match in any case, ".ARC" included. The cast to unsigned char is required, as
        // tolower is undefined for negative values.
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension != ".arc" || !entry->is_regular_file(error))
            continue;
        FileIdentity identity;
        // An archive that cannot be identified fails the first test and is listed as unreadable
        // too.
        if (identify(entry->path().string(), identity) &&
            std::find(attached.begin(), attached.end(), identity) != attached.end())
            continue;
        unreadableArchives.push_back(fs::weakly_canonical(entry->path(), error).string());
    }
    // Sorted first, since std::unique removes only neighbouring duplicates; the list spans several
    // calls.
    std::sort(unreadableArchives.begin(), unreadableArchives.end());
    unreadableArchives.erase(std::unique(unreadableArchives.begin(), unreadableArchives.end()),
                             unreadableArchives.end());
}

bool Game::Initialize(int argc, char** argv)
{
    // Steps 3 and 5 may set this tag, but step 7 shows it: its text comes from the sources that
    // step 5 attaches and step 6 loads.
    const char* startupError = nullptr;

    // 1. Settings first: the installation's defaults, then the user's.
    fileSystem.AddSource(FileSystem::PartitionBase, GetDefaultSettingsFolder(), nullptr, false, false, false);
    fileSystem.AddSource(FileSystem::PartitionBase, GetSettingsFolder(), nullptr, false, false, false);
    gEngine->SetFileSystem(&fileSystem);

    // 2, 3.
    InitializeTimeSystem();
    RunFirstRunSetup(startupError);

    // 4, 5.
    GraphicsEngineSettings graphics;
    FillGraphicsSettings(graphics);
    AddDataSources(startupError);

    // 6. The texts of the errors below come from here.
    LocalizationManager* localization = LocalizationManager::Instance();
    localization->SetFileSystem(&fileSystem);
    localization->Load(gEngine->GetOptions()->GetString(Options::language).c_str());

    // 7.
    if (startupError != nullptr) {
        ShowStartupError(startupError);
        return false;
    }

    // 8. Low space is only a warning.
    uint64_t freeBytes = 0;
    // When the free space cannot be determined, no warning is shown.
    if (GetDocumentsFreeSpace(freeBytes) && freeBytes < kLowDiskSpace)
        MessageBox::Show(LocalizeText("xtagHardDiskError"), Utf8ToUtf16(kWindowTitle), MessageBoxIcon::Error);

    // 9.
    ParseCommandLine(argc, argv);

    // 10. One program at a time.
    instanceMutex = std::make_unique<NamedMutex>();
    // Only a mutex that was opened and is held elsewhere ends the program; if it cannot be opened,
    // the start goes on. The mutex is a member, so it outlives this function and keeps a second
    // start out.
    if (instanceMutex->Open("Kestrova") && !instanceMutex->TryLock())
        FatalError(LocalizeFatalText("tagMenuError37"));

    // 11.
    if (!gEngine->GetOptions()->GetBool(Options::skipCompatibilityChecks) && !IsSystemCompatible())
        FatalError(LocalizeFatalText("xtagMenuError06"));

    // 12. A window that cannot be made does not stop the start.
    window = std::make_unique<EWindow>();
    // Uses the flag that FillGraphicsSettings stored in step 4.
    const EWindow::Style style = fullScreen ? EWindow::StyleFullScreen : EWindow::StyleWindowed;
    window->Initialize(kWindowTitle, graphics.width, graphics.height, nullptr, style, nullptr);
    window->SetEventHandler(this);

    // The engine opens its log files in the user folder, which only the
    // first run makes: every later user of the installation would lose them.
    // Where it cannot be made, nothing could be saved.
    if (!CheckUserFolder())
        return false;

    // 13.
    std::string installText;
    Engine::GetInstallPath(installText);
    gEngine->Initialize(window->GetSystemWindow(), graphics, false, debugFlag, &fileSystem, installText);
    // The engine's own note of it goes to its log, which is empty by design:
    // the player would hear nothing and never learn why.
    SoundManager* sounds = gEngine->GetSoundManager();
    if (sounds == nullptr || !sounds->IsInitialized())
        std::fprintf(stderr, "no sound output device: running without sound\n");

    // 14.
    GraphicsEngine* graphicsEngine = gEngine->GetGraphicsEngine();
    // The size the graphics engine reports takes precedence over the requested one; viewport and
    // window are then both set from it, so they agree.
    const int width = graphicsEngine != nullptr ? graphicsEngine->GetWidth() : graphics.width;
    const int height = graphicsEngine != nullptr ? graphicsEngine->GetHeight() : graphics.height;
    viewport = Viewport(0, 0, width, height);
    window->SetSize(width, height, style);
    window->Center();
    window->Show(true);

    // 15.
    SeedRand15(static_cast<unsigned>(std::time(nullptr)));

    // 16.
    utilityFontStyle = StyleManager::Get()->GetStyle(gEngine->GetUtilityFontStyle());

    // 17.
    Options* options = gEngine->GetOptions();
    // Defaults go in before the user's file, so that the user's values have the last word.
    options->LoadDefaults(gEngine->GetDefaultSettingsPath());
    options->Load(gEngine->GetNormalSettingsPath());
    if (options->GetBool(Options::fullscreen))
        window->Maximize();

    // 18.
    if (!mapName.empty())
        gEngine->GetGameInfo().SetLevelName(mapName);
    else
        gEngine->GetGameInfo().SetLevelName(u"max.lvl");

    // 19 to 21.
    InitializeObjects();
    InitializeNetwork(GameInfo());
    CreateWidgets();

    // 22. The console is disabled here, so neither script runs.
    if (console != nullptr) {
        console->Exec("autorun.txt");
        if (!execScript.empty())
            console->Exec(execScript);
    }

    // Without the heroes' records no character can be made or loaded.
    CheckRecordDatabase();

    // 23.
    gEngine->Log(LogPriorityInfo, "Game Initialized.");

    // 24.
    if (GetUserLanguageName().find("Chinese") != std::string::npos)
        QueueVideo("KVWarning.bik", false);
    QueueVideo("KVLogos.bik", true);
    QueueVideo("KVCinematic.bik", true);
    QueueVideo("KVLegal.bik", false);

    // 25. No accessibility dialogs from hammered keys during play.
    if (InputDevice* input = gEngine->GetInputDevice())
        input->SetSystemKeyHandling(false);

    // 26.
    gEngine->RegisterResetObject(this);
    return true;
}

// Reads the switches from left to right, in any letter case; unknown ones are ignored and a
// repeated one takes its last value. A value is consumed whatever it looks like: "/map /debug"
// names the map "/debug" and does not turn debugging on.
void Game::ParseCommandLine(int argc, char** argv)
{
    playerRecord = kDefaultPlayerRecord;
    debugFlag = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        // A switch that needs a value but stands last is ignored.
        const bool hasValue = i + 1 < argc && argv[i + 1] != nullptr;
        if (EqualsNoCaseAscii(argument, "/debug")) {
            debugFlag = true;
        } else if (EqualsNoCaseAscii(argument, "/play")) {
            quickPlay = true;
        } else if (EqualsNoCaseAscii(argument, "/map")) {
            if (hasValue)
                mapName = argv[++i];
        } else if (EqualsNoCaseAscii(argument, "/player")) {
            if (hasValue)
                playerRecord = argv[++i];
        } else if (EqualsNoCaseAscii(argument, "/exec")) {
            if (hasValue)
                execScript = argv[++i];
        } else if (EqualsNoCaseAscii(argument, "/logPerformance")) {
            if (hasValue) {
                performanceLogRequested = true;
                performanceLogFile = argv[++i];
            }
        } else if (EqualsNoCaseAscii(argument, "/frames")) {
            if (hasValue) {
                // Whole numbers from 1 only; anything else is skipped.
                const std::string text = argv[++i];
                char* end = nullptr;
                // strtol sets errno on overflow but does not clear it on success, so an old error
                // must be wiped first.
                errno = 0;
                const long value = std::strtol(text.c_str(), &end, 10);
                // The end pointer must reach the end of the text, which rejects trailing letters.
                // "250" sets a limit of 250 passes, while "0", "12x" and "3000000000" leave
                // passLimit unchanged.
                if (!text.empty() && end != nullptr && *end == '\0' && errno == 0 && value >= 1 && value <= INT32_MAX) {
                    passLimit = static_cast<int>(value);
                    MessageBox::SetUnattended(true);
                }
            }
        }
    }
}

// Adds the game itself first, then the cursor, the console and the menus. It relies on earlier
// steps of Initialize: the command line for quickPlay and the style lookup for the console's font.
void Game::CreateWidgets()
{
    gEngine->AddWidget(this);
    cursorSet = new UICursorSet();
    gEngine->AddWidget(cursorSet);
    console = new UIConsole();
    console->SetFont(utilityFontStyle);
    console->SetEnabled(false);
    gEngine->AddWidget(console);
    // The console is registered twice, as a widget and as a log.
    gEngine->AddLog(console);
    menuManager = new MenuManager();
    menuManager->SetQuickPlay(quickPlay);
    gEngine->AddWidget(menuManager);
}

bool Game::GetDocumentsFreeSpace(uint64_t& bytes) const
{
    return GetDiskFreeSpaceForUser(GetMyDocumentsFolder(), bytes);
}

bool Game::IsSystemCompatible() const
{
    return IsPageFileLargerThanMemory();
}

// ---- Widget, window and device-reset calls ----

void Game::Render(GraphicsCanvas& canvas)
{
    ActivityManager::Get().Render(canvas);
}

bool Game::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    // Reacts to the press alone; letting the key go has released set and takes no second picture.
    if (event.key != kPrintScreenKey || event.released != 0)
        return false;
    TakeScreenShot();
    return true;
}

// ---- Screenshots ----

int Game::CountScreenShots() const
{
    const std::string base = gEngine != nullptr ? gEngine->GetBaseUserPath() : std::string();
    // Probes the numbers upwards and stops at the first file that cannot be opened, giving the
    // last number before it, or -1 if there is none. With 00, 01 and 02 present it returns 2, and
    // TakeScreenShot writes 03. A gap ends the search: with only 00 and 02 it returns 0, and 01 is
    // written next.
    for (int number = 0;; ++number) {
        const std::string path = ToSystemPath(base + FormatTemp("/Screenshots/screenshot%02d.jpg", number));
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return number - 1;
        std::fclose(file);
    }
}

bool Game::TakeScreenShot()
{
    if (gEngine == nullptr)
        return false;
    const std::string path =
        gEngine->GetBaseUserPath() + FormatTemp("/Screenshots/screenshot%02d.jpg", CountScreenShots() + 1);
    // The first screenshot of a user makes the folder.
    CreateDirectoryPath(ToSystemPath(gEngine->GetBaseUserPath() + "/Screenshots/"));
    // The result is the engine's own, so a picture that could not be saved is reported as false.
    return gEngine->SaveScreenShot(path.c_str());
}

} // namespace GAME
