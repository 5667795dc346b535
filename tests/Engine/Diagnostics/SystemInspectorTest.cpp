/*
 * Checks the two list views of the inspector and the inspector itself against objects and
 * resources whose figures the tests choose. The view tests pass objects or a resource list
 * straight to Rebuild and read the cell texts back in the current sort order. The inspector tests
 * use a fixture: posted commands wait in a queue until HandleMessages runs, and RefreshStep is
 * given the time in milliseconds, so refresh timing is tested without real waiting. The last two
 * tests call Show, after which a thread does both jobs and the tests poll for its results with
 * WaitUntil.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Diagnostics/SystemInspector.h"
#include "Engine/Diagnostics/SystemInspectorListViews.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/Resource.h"
#include "Support/WaitUntil.h"

namespace GAME {
namespace {

using Strings = std::vector<std::string>;

// A resource with every listed figure chosen by the test.
class ListedResource : public Resource
{
public:
    ListedResource(BaseResourceManager* manager, const std::string& name, ResourceType type)
        : Resource(manager, name, type)
    {
    }
    // The tests set the load state and init result by hand, so neither this nor Destroy has any
    // work to do.
    InitResult Initialize(const void*, int) override { return InitResultSuccess; }
    void Destroy() override {}
    unsigned GetSystemMemoryUsage() const override { return systemMemory; }
    unsigned GetVideoMemoryUsage() const override { return videoMemory; }

    unsigned systemMemory = 0;
    unsigned videoMemory = 0;
};

// A manager whose resources all have the one type given to it, so a test can tell from the Type
// column which manager a row came from.
class ListedResourceManager : public BaseResourceManager
{
public:
    explicit ListedResourceManager(Resource::ResourceType type_) : BaseResourceManager(nullptr), type(type_) {}
    Resource* CreateResource(const std::string& name) override { return new ListedResource(this, name, type); }
    ListedResource* Load(const std::string& name)
    {
        // The downcast holds because CreateResource above makes nothing but ListedResource. The
        // const is cast away so that tests can set the figures on a loaded resource.
        return static_cast<ListedResource*>(const_cast<Resource*>(LoadResource(name)));
    }

private:
    Resource::ResourceType type;
};

// Builds an object directly and leaves it with the caller, unlike the fixture's NewObject, which
// goes through ObjectManager. The id can be chosen freely here, which the host id and sort tests
// rely on.
std::unique_ptr<Object> MakeObject(const std::string& name, uint32_t id)
{
    auto object = std::make_unique<Object>();
    object->SetObjectName(name);
    object->SetObjectId(id);
    return object;
}

// Reads one column from top to bottom as displayed, so comparing the result checks the row order
// as well as the texts.
Strings Column(const BaseListView& view, int column)
{
    Strings texts;
    for (int row = 0; row < view.GetRowCount(); ++row)
        texts.push_back(view.GetCellText(column, row));
    return texts;
}

TEST(SystemInspectorListViewTest, ObjectRowsCopyEachObjectsFigures)
{
    auto plain = MakeObject("records/b.dbr", 0x30000005u);
    auto other = MakeObject("records/a.dbr", 7u);
    ObjectListView view;
    // Three entries go in but two rows come out: the null pointer is skipped and leaves no blank
    // row.
    view.Rebuild({plain.get(), nullptr, other.get()});

    // Sorted by name, ascending, from the start.
    ASSERT_EQ(view.GetRowCount(), 2);
    EXPECT_EQ(Column(view, ObjectListView::ColumnName), (Strings{"records/a.dbr", "records/b.dbr"}));
    EXPECT_EQ(Column(view, ObjectListView::ColumnClass), (Strings{"Object", "Object"}));
    EXPECT_EQ(Column(view, ObjectListView::ColumnObjectId), (Strings{"7", "805306373"}));
    // The host id follows from the object id: 0x30000005 has 3 in its top four bits and gives "3",
    // while 7 has none set and gives "0".
    EXPECT_EQ(Column(view, ObjectListView::ColumnHostId), (Strings{"0", "3"}));
    EXPECT_EQ(view.GetCellText(ObjectListView::ColumnMemory, 0), std::to_string(other->CalculateMemoryUsage()));
    // Row 2 is one past the last row, and column 9 below is past the five columns; both give an
    // empty text.
    EXPECT_EQ(view.GetCellText(ObjectListView::ColumnName, 2), "");
    EXPECT_EQ(view.GetCellText(9, 0), "");

    // The rows are copies: the objects may go before the page is drawn again.
    plain.reset();
    EXPECT_EQ(view.GetCellText(ObjectListView::ColumnName, 1), "records/b.dbr");
}

TEST(SystemInspectorListViewTest, NamesShareAStoreOf128BytesPerRow)
{
    // Two rows: 256 bytes. The first name and its terminator take 201, so the second
    // (101 with its terminator) no longer fits and its row has no name.
    auto first = MakeObject(std::string(200, 'a'), 1);
    auto second = MakeObject(std::string(100, 'b'), 2);
    ObjectListView view;
    view.Rebuild({first.get(), second.get()});
    ASSERT_EQ(view.GetRowCount(), 2);
    EXPECT_FALSE(view.GetRow(0).hasName); // a row without a name sorts first
    // With no name to go by, the id shows that this is the second object: it loses its name but
    // keeps its row and its other figures.
    EXPECT_EQ(view.GetRow(0).objectId, 2u);
    EXPECT_EQ(view.GetCellText(ObjectListView::ColumnName, 0), "");
    EXPECT_EQ(view.GetRow(1).name, std::string(200, 'a'));
}

TEST(SystemInspectorListViewTest, HeaderClicksSortEachColumnByItsOwnValue)
{
    // The variables are named after the size of the ids. Their top four bits are 15, 0 and 1, so
    // sorting by host id gives the same order as sorting by object id, while the names give
    // another.
    auto high = MakeObject("Zeta", 0xF0000001u);
    auto low = MakeObject("alpha", 2u);
    auto middle = MakeObject("Beta", 0x10000003u);
    ObjectListView view;
    view.Rebuild({high.get(), low.get(), middle.get()});

    struct Case
    {
        int column;
        Strings idsAfterFirstClick; // descending
    };
    const Case cases[] = {
        // Byte order: upper case before lower case.
        {ObjectListView::ColumnName, {"2", "4026531841", "268435459"}},
        // Unsigned: an id with the top bit set is the largest.
        {ObjectListView::ColumnObjectId, {"4026531841", "268435459", "2"}},
        {ObjectListView::ColumnHostId, {"4026531841", "268435459", "2"}},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.column);
        // The first click gives descending order in two ways. Name is already the sort column,
        // ascending, so the click flips it; the other columns are newly chosen and start
        // descending. A second click on the same column flips it to ascending.
        view.ClickColumnHeader(entry.column);
        EXPECT_EQ(view.GetSortColumn(), entry.column);
        EXPECT_TRUE(view.IsSortDescending(entry.column));
        EXPECT_EQ(Column(view, ObjectListView::ColumnObjectId), entry.idsAfterFirstClick);
        view.ClickColumnHeader(entry.column);
        EXPECT_FALSE(view.IsSortDescending(entry.column));
        // Reversing the list is enough because the three objects differ in each tested column, so
        // no ties can keep their order.
        const Strings ascending(entry.idsAfterFirstClick.rbegin(), entry.idsAfterFirstClick.rend());
        EXPECT_EQ(Column(view, ObjectListView::ColumnObjectId), ascending);
    }

    // A rebuild keeps the chosen column and direction.
    view.ClickColumnHeader(ObjectListView::ColumnObjectId);
    // The loop ended on the host id column, ascending, so the click before this line chose a new
    // column. The objects are now passed in another order, so the expected rows can only come from
    // sorting again.
    view.Rebuild({low.get(), high.get(), middle.get()});
    EXPECT_EQ(Column(view, ObjectListView::ColumnObjectId), (Strings{"4026531841", "268435459", "2"}));
}

TEST(SystemInspectorListViewTest, ResourceRowsListReferencedResourcesWithTheirTexts)
{
    ListedResourceManager textures(Resource::ResourceTypeTexture);
    ListedResource* wall = textures.Load("wall.tex");
    wall->SetLoadedState(Resource::LoadStateLoaded);
    wall->SetInitResult(Resource::InitResultPartialSuccess);
    wall->systemMemory = 4096;
    // The top bit is set, so the value must be handled as unsigned to show as 2147483648 and not
    // as a negative number.
    wall->videoMemory = 0x80000000u;
    ListedResource* gone = textures.Load("gone.tex");
    textures.UnloadResource(gone); // no references left: not listed

    std::vector<ResourceReference> list;
    textures.AppendResourceList(list);
    // An entry without a resource gives no row either, which leaves wall.tex as the only one.
    list.push_back({3, nullptr});
    ResourceListView view;
    view.Rebuild(list);

    ASSERT_EQ(view.GetRowCount(), 1);
    // One text for each column, in column order. The loop below runs to NumColumns and indexes
    // this list unchecked, so a new column needs an entry here first.
    const Strings expected = {"wall.tex", "Texture", "Loaded", "Partial success", "0", "0", "1", "4096", "2147483648"};
    for (int column = 0; column < ResourceListView::NumColumns; ++column)
        EXPECT_EQ(view.GetCellText(column, 0), expected[static_cast<size_t>(column)]) << column;

    // Every value with a text of its own, and a number for one without.
    const struct
    {
        const char* (*text)(uint32_t);
        // The position in the list is the value passed to the function: type 0 gives "Animation"
        // and type 6 gives "Texture".
        Strings texts;
    } tables[] = {
        {&ResourceListView::GetTypeText, {"Animation", "Effect", "Font", "Mesh", "Shader", "Sound", "Texture"}},
        {&ResourceListView::GetLoadedStateText, {"Unloaded", "Loading", "Loaded"}},
        {&ResourceListView::GetInitResultText, {"Success", "Partial success", "Out of memory", "Device unavailable", "Failed"}},
    };
    for (const auto& table : tables)
    {
        for (size_t value = 0; value < table.texts.size(); ++value)
            EXPECT_STREQ(table.text(static_cast<uint32_t>(value)), table.texts[value].c_str());
        // One past the last text must give null, as type 7 does. Adding a value with its own text
        // at the end therefore means extending the table above.
        EXPECT_EQ(table.text(static_cast<uint32_t>(table.texts.size())), nullptr);
    }
}

TEST(SystemInspectorListViewTest, ColumnsHaveTheirTitlesAndWidths)
{
    ObjectListView objects;
    ResourceListView resources;
    const Strings objectTitles = {"Name", "Class", "Object Id", "Host Id", "Memory"};
    const std::vector<int> objectWidths = {300, 80, 80, 80, 80};
    const Strings resourceTitles = {"Filename",      "Type",       "Loaded State",  "Init Result", "Used Frame",
                                    "Touched Frame", "References", "System Memory", "Video Memory"};
    const std::vector<int> resourceWidths = {300, 80, 80, 80, 80, 80, 80, 90, 90};
    // These are ASSERTs because the loops below use the counts as fixed bounds; with fewer columns
    // they would ask for descriptors that do not exist.
    ASSERT_EQ(objects.GetColumnCount(), 5);
    ASSERT_EQ(resources.GetColumnCount(), 9);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(objects.GetColumnDescriptor(i).title, objectTitles[size_t(i)]);
        EXPECT_EQ(objects.GetColumnDescriptor(i).width, objectWidths[size_t(i)]);
    }
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(resources.GetColumnDescriptor(i).title, resourceTitles[size_t(i)]);
        EXPECT_EQ(resources.GetColumnDescriptor(i).width, resourceWidths[size_t(i)]);
    }
}

// Gives each test its own inspector and a fresh ObjectManager. The inspector is declared after the
// two managers, so it is built last and would also be destroyed before them, which keeps the
// pointers registered for them valid.
class SystemInspectorTest : public ::testing::Test
{
protected:
    // Starts without objects left from an earlier test, since these would turn up as extra rows on
    // the object page.
    void SetUp() override { Singleton<ObjectManager>::Destroy(); }
    void TearDown() override
    {
        // The inspector goes first, because its object page is filled from the objects that are
        // destroyed next.
        inspector.reset();
        for (Object* object : created)
            ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
        // The count matches the objects made through NewObject. An object created in another way
        // is not in the list and would not be covered.
        ObjectManager::Get()->DestroyPendingObjects(static_cast<uint32_t>(created.size()));
        Singleton<ObjectManager>::Destroy();
    }

    // The object belongs to ObjectManager and is noted in created for TearDown, so a test must not
    // delete it.
    Object* NewObject(const std::string& name)
    {
        Object* object = ObjectManager::Get()->CreateObjectFromClassName("Object");
        object->SetObjectName(name);
        created.push_back(object);
        return object;
    }

    std::vector<Object*> created;

    ListedResourceManager textures{Resource::ResourceTypeTexture};
    ListedResourceManager sounds{Resource::ResourceTypeSound};
    std::unique_ptr<SystemInspector> inspector = std::make_unique<SystemInspector>();
};

TEST_F(SystemInspectorTest, HoldsAtMostSixteenResourceManagers)
{
    // A null manager is refused and takes up none of the sixteen places.
    inspector->RegisterResourceManager(nullptr);
    EXPECT_EQ(inspector->GetNumResourceManagers(), 0);
    std::vector<std::unique_ptr<ListedResourceManager>> managers;
    for (int i = 0; i < 17; ++i)
    {
        // The inspector gets a plain pointer to each manager. Holding them by unique_ptr keeps
        // these addresses fixed while the vector grows.
        managers.push_back(std::make_unique<ListedResourceManager>(Resource::ResourceTypeMesh));
        managers.back()->Load("mesh" + std::to_string(i));
        inspector->RegisterResourceManager(managers.back().get());
    }
    EXPECT_EQ(inspector->GetNumResourceManagers(), 16);
    inspector->RefreshStep(1000);
    // Each manager has one resource, so 16 rows mean that the seventeenth manager was left out of
    // the listing too, not just out of the count.
    EXPECT_EQ(inspector->GetRowCount(SystemInspector::PageResources), 16);
}

TEST_F(SystemInspectorTest, RefreshesTheShownPageEveryHalfSecondUnlessPaused)
{
    inspector->RegisterResourceManager(&textures);
    inspector->RegisterResourceManager(&sounds);
    textures.Load("a.tex");
    sounds.Load("b.wav");

    // The first step fills the page; then only a step more than 500 ms later does.
    EXPECT_TRUE(inspector->RefreshStep(10000));
    EXPECT_EQ(inspector->GetColumnTexts(SystemInspector::PageResources, ResourceListView::ColumnType),
              (Strings{"Texture", "Sound"}));
    textures.Load("c.tex");
    // Exactly 500 ms after the first fill is not yet due; 501 ms is. The step returns true in both
    // cases, so the row count, not the result, shows whether the page was filled.
    EXPECT_TRUE(inspector->RefreshStep(10500));
    EXPECT_EQ(inspector->GetRowCount(SystemInspector::PageResources), 2);
    EXPECT_TRUE(inspector->RefreshStep(10501));
    EXPECT_EQ(inspector->GetRowCount(SystemInspector::PageResources), 3);

    // Paused, the lists stop changing; unpaused, the next due step refreshes.
    inspector->PostCommand(SystemInspector::CommandPause);
    // The command does nothing until it is handled here. The result is the number of messages
    // taken from the queue.
    EXPECT_EQ(inspector->HandleMessages(SystemInspector::kMessagesPerPass), 1);
    EXPECT_TRUE(inspector->IsMenuChecked(SystemInspector::CommandPause));
    sounds.Load("d.wav");
    // More than nine seconds have passed since the fill at 10501, so only the pause can hold this
    // refresh back.
    EXPECT_TRUE(inspector->RefreshStep(20000));
    EXPECT_EQ(inspector->GetRowCount(SystemInspector::PageResources), 3);
    inspector->PostCommand(SystemInspector::CommandPause);
    inspector->HandleMessages(SystemInspector::kMessagesPerPass);
    EXPECT_FALSE(inspector->IsPaused());
    // This comes 1 ms after the paused step, yet the page is filled. Pausing must not push the
    // next refresh back.
    EXPECT_TRUE(inspector->RefreshStep(20001));
    EXPECT_EQ(inspector->GetRowCount(SystemInspector::PageResources), 4);
}

TEST_F(SystemInspectorTest, SwitchingPagesShowsTheOtherPageFromItsLastRefresh)
{
    NewObject("first");
    inspector->RefreshStep(1000);
    EXPECT_EQ(inspector->GetRowCount(SystemInspector::PageObjects), 0); // not shown, not refreshed

    inspector->PostCommand(SystemInspector::CommandObjectList);
    inspector->HandleMessages(SystemInspector::kMessagesPerPass);
    EXPECT_EQ(inspector->GetPage(), SystemInspector::PageObjects);
    EXPECT_TRUE(inspector->IsPageVisible(SystemInspector::PageObjects));
    EXPECT_FALSE(inspector->IsPageVisible(SystemInspector::PageResources));
    EXPECT_TRUE(inspector->IsMenuChecked(SystemInspector::CommandObjectList));
    EXPECT_FALSE(inspector->IsMenuChecked(SystemInspector::CommandResourceList));
    inspector->RefreshStep(2000);
    EXPECT_EQ(inspector->GetColumnTexts(SystemInspector::PageObjects, ObjectListView::ColumnName), (Strings{"first"}));

    // Switched away and back before the next refresh: the old rows are still shown.
    NewObject("second");
    inspector->PostCommand(SystemInspector::CommandResourceList);
    inspector->PostCommand(SystemInspector::CommandObjectList);
    inspector->HandleMessages(SystemInspector::kMessagesPerPass);
    // Only 100 ms after the fill at 2000, so switching pages does not force a refresh. At 2600 the
    // gap is 600 ms and the new object appears.
    inspector->RefreshStep(2100);
    EXPECT_EQ(inspector->GetRowCount(SystemInspector::PageObjects), 1);
    inspector->RefreshStep(2600);
    EXPECT_EQ(inspector->GetColumnTexts(SystemInspector::PageObjects, ObjectListView::ColumnName),
              (Strings{"first", "second"}));

    // A header click reaches the page it came from.
    inspector->PostColumnHeaderClick(SystemInspector::PageObjects, ObjectListView::ColumnName);
    inspector->HandleMessages(1);
    EXPECT_EQ(inspector->GetColumnTexts(SystemInspector::PageObjects, ObjectListView::ColumnName),
              (Strings{"second", "first"}));
}

TEST_F(SystemInspectorTest, HandlesAtMostTheGivenNumberOfMessagesPerPass)
{
    // Each command flips the pause. The first pass handles 50, an even number, and ends unpaused;
    // the one left over then pauses.
    for (int i = 0; i < 51; ++i)
        inspector->PostCommand(SystemInspector::CommandPause);
    EXPECT_EQ(inspector->HandleMessages(SystemInspector::kMessagesPerPass), 50);
    EXPECT_FALSE(inspector->IsPaused());
    EXPECT_EQ(inspector->HandleMessages(SystemInspector::kMessagesPerPass), 1);
    EXPECT_TRUE(inspector->IsPaused());
}

TEST_F(SystemInspectorTest, ThreadRunsOnceUntilClosedAndCanBeShownAgain)
{
    inspector->RegisterResourceManager(&textures);
    textures.Load("a.tex");

    ASSERT_TRUE(inspector->Show());
    EXPECT_FALSE(inspector->Show()); // still running: no second thread
    EXPECT_EQ(inspector->GetThreadStartCount(), 1);
    // The thread fills the page in its own time, so the test has to poll for the row.
    ASSERT_TRUE(WaitUntil([&] { return inspector->GetRowCount(SystemInspector::PageResources) == 1; }));

    // "Exit" ends the thread and frees the rows.
    inspector->PostCommand(SystemInspector::CommandExit);
    ASSERT_TRUE(WaitUntil([&] { return !inspector->IsThreadRunning(); }));
    EXPECT_EQ(inspector->GetRowCount(SystemInspector::PageResources), 0);

    // A close request made while nothing runs does not end the next window at once.
    inspector->RequestClose();
    ASSERT_TRUE(inspector->Show());
    EXPECT_EQ(inspector->GetThreadStartCount(), 2);
    // The manager was registered before the first window, so its row coming back shows that
    // registrations outlast closing.
    ASSERT_TRUE(WaitUntil([&] { return inspector->GetRowCount(SystemInspector::PageResources) == 1; }));
    EXPECT_TRUE(inspector->IsThreadRunning());

    // The second way to end the thread besides the Exit command: a message that the window is
    // gone.
    inspector->PostWindowDestroyed();
    ASSERT_TRUE(WaitUntil([&] { return !inspector->IsThreadRunning(); }));
}

TEST_F(SystemInspectorTest, PausedThreadKeepsItsListsAndResumesWithinHalfASecond)
{
    inspector->RegisterResourceManager(&textures);
    textures.Load("a.tex");
    ASSERT_TRUE(inspector->Show());
    ASSERT_TRUE(WaitUntil([&] { return inspector->GetRowCount(SystemInspector::PageResources) == 1; }));

    inspector->PostCommand(SystemInspector::CommandPause);
    // Loading has to wait until the pause has taken hold, or a refresh still running could pick up
    // b.tex.
    ASSERT_TRUE(WaitUntil([&] { return inspector->IsPaused(); }));
    textures.Load("b.tex");
    // Longer than the 500 ms between refreshes, so a thread that ignored the pause would have
    // listed the second texture by now.
    ThreadSleep(700);
    EXPECT_EQ(inspector->GetRowCount(SystemInspector::PageResources), 1);

    inspector->PostCommand(SystemInspector::CommandPause);
    ASSERT_TRUE(WaitUntil([&] { return inspector->GetRowCount(SystemInspector::PageResources) == 2; }));

    // Shutting down waits for the thread.
    inspector->Shutdown();
    // Checked at once, without polling, because the thread must have ended by the time Shutdown
    // returns.
    EXPECT_FALSE(inspector->IsThreadRunning());
}

} // namespace
} // namespace GAME
