// Loading a hero whose bags are full (four sacks of 60 items each) from its
// saved body against reading the same file's bytes. Before timing, the saved
// hero must come back with every item in its bags.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Files/IOAtomicRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Support/FakeClock.h"
#include "Support/Game/BitmapItem.h"
#include "Support/Game/ControllerRecords.h"
#include "Support/GameRecordWriter.h"
#include "Support/NullGraphics.h"
#include "Support/TempFolder.h"
#include "Support/WorldBuilder.h"
#include "Writers/DdsWriter.h"

namespace {

using namespace GAME;

constexpr const char* kBenchHero = "Records/Bench/Hero.dbr";
constexpr const char* kBenchPebble = "Records/Bench/Pebble.dbr";
// With four sacks this is 240 items, which fill the bags exactly as each item takes one cell.
constexpr unsigned kBenchItems = PlayerInventoryCtrl::kMaxSacks * 60;

// Reaches the bags through the hero's controller and adds up the items of each sack. A missing
// controller counts as 0, which Open's check then reports as a wrong number of items.
unsigned ItemsInBags(Player& hero)
{
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero.GetControllerId());
    if (controller == nullptr)
        return 0;
    PlayerInventoryCtrl& bags = controller->GetInventoryCtrl();
    unsigned count = 0;
    for (unsigned sack = 0; sack < bags.GetNumberOfSacks(); ++sack)
        if (const InventorySack* bag = bags.GetSack(static_cast<int>(sack)))
            count += static_cast<unsigned>(bag->GetInventory().size());
    return count;
}

// Holds what a hero needs to exist, along with the saved file both benchmarks read. world is
// declared before build, which is bound to it. An empty failure after Open means the scene is
// usable.
struct HeroScene
{
    FakeClock clock;
    NullGraphics graphics;
    std::unique_ptr<GraphicsTexture> picture;
    World world;
    WorldBuilder build{world};
    GameRecordWriter records;
    std::unique_ptr<GameEngine> rules;
    TempFolder folder;
    std::string path;
    size_t fileSize = 0;
    std::string failure;

    // Sets up the world, records, rules and item picture, then fills a hero's bags, saves it,
    // loads it back and counts the items. It stops at the first step that fails, and each false
    // return leaves its reason in failure.
    bool Open()
    {
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        if (build.Loaded("here", IntVec3(0, 0, 0)) == nullptr)
            return Fail("no region");
        records.Record(GameEngine::kRecordPath, {{"potionStackLimit", int32_t{3}}});
        records.Record(kBenchHero, {{"Class", std::string("Player")}, {"characterLife", 50.0f}});
        records.Record(kBenchPebble, {{"Class", BitmapItem::RecordClass()}});
        ControllerRecords controllers(records);
        controllers.Controller("Records/Controllers/Player/PlayerController.dbr", "ControllerPlayer");
        controllers.Controller("Records/Controllers/Player/CharacterControllerStub.dbr", "ControllerCharacter");
        // All records are added before the mount, and the objects created from them come after it.
        if (!records.Mount())
            return Fail("the records did not mount");
        rules = std::make_unique<GameEngine>();
        // The global is a plain pointer; rules keeps the ownership, so the scene has to live as
        // long as anything uses the global.
        gGameEngine = rules.get();
        // One cell an item: 32 by 32 pixels.
        picture = std::make_unique<GraphicsTexture>(nullptr, "Textures/Item.dds", &graphics.GetEngine());
        const std::vector<uint8_t> dds = WriteSolidDds(32, 32, 1, 2, 3, 255, false);
        if (picture->Initialize(dds.data(), static_cast<int>(dds.size())) != Resource::InitResultSuccess)
            return Fail("no item picture");
        // Set before the first pebble is created, since the pebble's record names the BitmapItem
        // class. Only the pointer is stored here, and picture stays the owner.
        BitmapItem::DefaultPicture() = picture.get();

        Player* hero = NewHero();
        if (hero == nullptr)
            return Fail("no hero");
        auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
        if (controller == nullptr)
            return Fail("the hero has no controller");
        // The sacks must all be there before the filling starts, as kBenchItems counts on every
        // one of them.
        controller->GetInventoryCtrl().RestoreNumberOfSacks(PlayerInventoryCtrl::kMaxSacks);
        for (unsigned i = 0; i < kBenchItems; ++i) {
            ItemReplicaInfo info;
            info.baseName = kBenchPebble;
            // Seeds run from 1 to 240, so they differ from item to item and none is zero.
            info.seed = i + 1;
            Item* item = Item::CreateItem(info);
            if (item == nullptr || !controller->GetInventoryCtrl().AddItem(item->GetObjectId(), true))
                return Fail("the bags did not take every item");
        }
        path = folder.Path("Player.chr");
        IOStreamWrite writer(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
        // The same method saves and loads: here it is given a writer, in LoadHero a reader.
        hero->StreamProperties(&writer);
        if (writer.Shutdown() != 1)
            return Fail("the hero was not saved");
        // Sizes the baseline's read buffer and gives both benchmarks the same byte count per
        // iteration.
        fileSize = writer.GetFileLength();
        // The original goes before the load, so it and its items are not alive beside the loaded
        // hero.
        DestroyHero(hero);

        // The saved hero comes back whole.
        const char* why = nullptr;
        // LoadHero sets why whenever it returns null. Fail depends on that, because building a
        // string from a null pointer is undefined.
        Player* back = LoadHero(&why);
        if (back == nullptr)
            return Fail(why);
        if (ItemsInBags(*back) != kBenchItems) {
            failure = "the loaded hero holds " + std::to_string(ItemsInBags(*back)) + " items, not " +
                      std::to_string(kBenchItems);
            return false;
        }
        DestroyHero(back);
        return true;
    }

    // The hero and everything in its bags.
    static void DestroyHero(Player* hero)
    {
        // The timed loop passes on whatever LoadHero returned, null included.
        if (hero == nullptr)
            return;
        ObjectManager& objects = *ObjectManager::Get();
        // The items are objects of their own, so they are destroyed first, while the hero still
        // leads to them. The last call then clears pending destructions without a limit, so they
        // do not pile up from one iteration to the next.
        hero->GetInventory().DestroyAllObjects();
        objects.DestroyObjectEx(hero, __FILE__, __LINE__);
        objects.DestroyPendingObjects(ObjectManager::kNoLimit);
    }

    // Returns false in every case, so that Open can record the reason and leave in one statement.
    bool Fail(const char* reason)
    {
        failure = reason;
        return false;
    }

    // Used for the hero that is saved and for each one loaded, so both start in the same state
    // before their bodies are streamed. Returns null when the record gives no Player.
    static Player* NewHero()
    {
        auto* hero = ObjectManager::Get()->CreateObjectFromFile<Player>(kBenchHero);
        if (hero != nullptr)
            hero->SetIsControllingCharacter(true);
        return hero;
    }

    // The load: the hero from its record, its body from the file. Null,
    // with the reason, when it did not load.
    Player* LoadHero(const char** why = nullptr) const
    {
        // The checks form a chain in which each step runs only if the one before it succeeded, so
        // reason names the first failure and stays null on success.
        IOAtomicRead reader(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
        const char* reason = nullptr;
        Player* hero = nullptr;
        if (!reader.IsValid())
            reason = "the saved hero's file did not open";
        else if ((hero = NewHero()) == nullptr)
            reason = "no hero from the record";
        else if (!hero->StreamProperties(&reader))
            reason = "the saved body did not read";
        if (why != nullptr)
            *why = reason;
        return reason == nullptr ? hero : nullptr;
    }
};

// Made on first use and left to the end of the process.
HeroScene* OpenHeroScene()
{
    // The initialiser runs once, whichever benchmark comes first. Open's result is not looked at
    // here: a failed scene is kept rather than retried, and both benchmarks skip with its failure
    // text.
    static HeroScene* scene = [] {
        auto* opened = new HeroScene();
        opened->Open();
        return opened;
    }();
    return scene;
}

void HeroLoad_Ours(benchmark::State& state)
{
    HeroScene* scene = OpenHeroScene();
    if (!scene->failure.empty()) {
        state.SkipWithError(scene->failure.c_str());
        return;
    }
    for (auto _ : state) {
        // The timed part covers opening the file, creating the hero from its record and streaming
        // the body. Destroying the hero falls in the paused part.
        Player* hero = scene->LoadHero();
        benchmark::DoNotOptimize(hero);
        state.PauseTiming();
        if (hero == nullptr)
            state.SkipWithError("the hero did not load");
        HeroScene::DestroyHero(hero);
        state.ResumeTiming();
    }
    // Counted by file size on both sides, so the rates compare loading a hero with merely reading
    // its bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scene->fileSize));
}

void HeroLoad_Baseline(benchmark::State& state)
{
    HeroScene* scene = OpenHeroScene();
    if (!scene->failure.empty()) {
        state.SkipWithError(scene->failure.c_str());
        return;
    }
    // Allocated once outside the loop, so the baseline times only opening, reading and closing.
    std::vector<char> bytes(scene->fileSize);
    for (auto _ : state) {
        std::FILE* file = std::fopen(scene->path.c_str(), "rb");
        // A file that did not open counts as 0 bytes read, so one size comparison catches both a
        // failed open and a short read.
        const size_t read = file != nullptr ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
        if (file != nullptr)
            std::fclose(file);
        if (read != bytes.size())
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scene->fileSize));
}

} // namespace

BENCHMARK(HeroLoad_Ours)->Name("HeroLoad/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(HeroLoad_Baseline)->Name("HeroLoad/Baseline")->Unit(benchmark::kMicrosecond);
