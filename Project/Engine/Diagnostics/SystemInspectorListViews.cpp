/*
 * Turns lists of live objects and resources into rows of copied values that can be sorted and read
 * as text later. A rebuild clears the old rows, copies each usable entry, grants names from a
 * shared budget and sorts again by the column and direction last chosen, so a refresh keeps the
 * user's order. The base class holds that sort state and calls the derived Sort. Numbers stay
 * numbers in the rows and become text only when a cell is asked for.
 */
#include "Engine/Diagnostics/SystemInspectorListViews.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "Engine/Core/Object.h"
#include "Engine/Graphics/Resource.h"

namespace GAME {

namespace {

std::string NumberText(uint32_t value)
{
    // The largest 32-bit value, 4294967295, needs ten digits and a terminator, so 16 bytes are
    // enough.
    char text[16];
    std::snprintf(text, sizeof(text), "%u", value);
    return text;
}

// Hands out the page's name store in row order: a name is kept while it and its
// terminator still fit.
class NameBudget
{
public:
    // The rows share one pool rather than 128 bytes each, so a long name can use what short ones
    // leave. Three rows give 384 bytes.
    explicit NameBudget(size_t rows) : remaining(rows * BaseListView::kNameBytesPerRow) {}
    bool Take(const std::string& name)
    {
        // A refused name spends nothing, so a later, shorter one may still fit. With 384 bytes, a
        // 300-character name leaves 83; a 90-character name is then refused, but one of 20 is
        // kept.
        if (name.size() + 1 > remaining)
            return false;
        remaining -= name.size() + 1;
        return true;
    }

private:
    size_t remaining;
};

// Orders two texts byte by byte; a row without a name comes before any with one.
int CompareNames(bool hasA, const std::string& a, bool hasB, const std::string& b)
{
    // An empty name that was kept still counts as a name and sorts after a row without one, though
    // both cells look blank.
    if (hasA != hasB)
        return hasA ? 1 : -1;
    return a.compare(b);
}

template <class RowType>
void SortRows(std::vector<RowType>& rows, bool descending, const std::function<int(const RowType&, const RowType&)>& compare)
{
    // Descending order swaps the arguments instead of negating the result. Equal rows then compare
    // false both ways, which std::sort requires; a negated test would call each less than the
    // other.
    if (descending)
        std::sort(rows.begin(), rows.end(), [&](const RowType& a, const RowType& b) { return compare(b, a) < 0; });
    else
        std::sort(rows.begin(), rows.end(), [&](const RowType& a, const RowType& b) { return compare(a, b) < 0; });
}

int CompareNumbers(uint32_t a, uint32_t b)
{
    // Compares instead of subtracting, because a 32-bit difference can wrap: 1 - 4000000000
    // becomes 294967297, which would order the two wrongly.
    return a < b ? -1 : (a > b ? 1 : 0);
}

// GetColumnDescriptor indexes this table by column number, so its order must follow the Column
// enum.
const BaseListView::ColumnDescriptor kObjectColumns[] = {
    {"Name", 300}, {"Class", 80}, {"Object Id", 80}, {"Host Id", 80}, {"Memory", 80},
};

// Kept in the order of ResourceListView's Column enum for the same reason.
const BaseListView::ColumnDescriptor kResourceColumns[] = {
    {"Filename", 300},   {"Type", 80},       {"Loaded State", 80},  {"Init Result", 80},  {"Used Frame", 80},
    {"Touched Frame", 80}, {"References", 80}, {"System Memory", 90}, {"Video Memory", 90},
};

} // namespace

// The flags start false and the sort column is 0, so until a header is clicked a rebuild sorts
// ascending by name.
BaseListView::BaseListView(int columnCount_) : columnCount(columnCount_), descending(static_cast<size_t>(columnCount_), false) {}

BaseListView::~BaseListView() = default;

bool BaseListView::IsSortDescending(int column) const
{
    // The range test comes first because indexing the vector outside its size is undefined.
    return column >= 0 && column < columnCount && descending[static_cast<size_t>(column)];
}

void BaseListView::ClickColumnHeader(int column)
{
    if (column < 0 || column >= columnCount)
        return;
    // Each column remembers its own direction. Clicking Name, then Memory, then Name again sorts
    // descending, descending, then ascending.
    descending[static_cast<size_t>(column)] = !descending[static_cast<size_t>(column)];
    sortColumn = column;
    SortByCurrentColumn();
}

void BaseListView::SortByCurrentColumn()
{
    Sort(sortColumn, IsSortDescending(sortColumn));
}

// ---------------------------------------------------------------------------------------------

ObjectListView::ObjectListView() : BaseListView(NumColumns) {}

void ObjectListView::Rebuild(const std::vector<Object*>& objects)
{
    rows.clear();
    rows.reserve(objects.size());
    // Sized from the incoming list, null entries included, so skipped entries leave their share of
    // the pool to the rest.
    NameBudget names(objects.size());
    for (const Object* object : objects)
    {
        if (object == nullptr)
            continue;
        Row row;
        const std::string name = object->GetObjectName();
        // Names are granted in list order, before sorting, so the chosen sort column has no
        // influence on which rows lose their names.
        row.hasName = names.Take(name);
        if (row.hasName)
            row.name = name;
        row.className = object->GetRTTIClassInfo().GetName();
        row.objectId = object->GetObjectId();
        // The top four bits of the object id are the host id, 0 to 15: 0x30000005 gives 3.
        row.hostId = row.objectId >> 28;
        row.memory = static_cast<uint32_t>(object->CalculateMemoryUsage());
        rows.push_back(std::move(row));
    }
    SortByCurrentColumn();
}

void ObjectListView::Sort(int column, bool descending)
{
    // Each comparison is written for ascending order; SortRows alone applies the direction.
    std::function<int(const Row&, const Row&)> compare;
    switch (column)
    {
    case ColumnName:
        compare = [](const Row& a, const Row& b) { return CompareNames(a.hasName, a.name, b.hasName, b.name); };
        break;
    case ColumnClass:
        compare = [](const Row& a, const Row& b) { return a.className.compare(b.className); };
        break;
    case ColumnObjectId:
        compare = [](const Row& a, const Row& b) { return CompareNumbers(a.objectId, b.objectId); };
        break;
    case ColumnHostId:
        compare = [](const Row& a, const Row& b) { return CompareNumbers(a.hostId, b.hostId); };
        break;
    case ColumnMemory:
        compare = [](const Row& a, const Row& b) { return CompareNumbers(a.memory, b.memory); };
        break;
    default:
        // An unknown column leaves the rows in their present order.
        return;
    }
    SortRows(rows, descending, compare);
}

BaseListView::ColumnDescriptor ObjectListView::GetColumnDescriptor(int column) const
{
    if (column < 0 || column >= NumColumns)
        return {"", 0};
    return kObjectColumns[column];
}

std::string ObjectListView::GetCellText(int column, int rowIndex) const
{
    if (rowIndex < 0 || rowIndex >= GetRowCount())
        return std::string();
    const Row& row = rows[static_cast<size_t>(rowIndex)];
    switch (column)
    {
    case ColumnName:
        return row.name;
    case ColumnClass:
        return row.className;
    case ColumnObjectId:
        return NumberText(row.objectId);
    case ColumnHostId:
        return NumberText(row.hostId);
    case ColumnMemory:
        return NumberText(row.memory);
    default:
        return std::string();
    }
}

void ObjectListView::FreeRows()
{
    // Swapping with an empty temporary gives the memory back; the clear() in Rebuild keeps the
    // capacity for the next refresh.
    std::vector<Row>().swap(rows);
}

// ---------------------------------------------------------------------------------------------

ResourceListView::ResourceListView() : BaseListView(NumColumns) {}

void ResourceListView::Rebuild(const std::vector<ResourceReference>& resources)
{
    rows.clear();
    rows.reserve(resources.size());
    NameBudget names(resources.size());
    for (const ResourceReference& reference : resources)
    {
        const Resource* resource = reference.resource;
        // Tested before anything is read from the resource or a name is charged to the budget.
        if (resource == nullptr || reference.referenceCount == 0)
            continue;
        Row row;
        row.hasName = names.Take(resource->GetFileName());
        if (row.hasName)
            row.fileName = resource->GetFileName();
        // The enum values are stored as plain 32-bit numbers so that Sort can treat them like the
        // counters and sizes.
        row.type = static_cast<uint32_t>(resource->GetType());
        row.loadedState = static_cast<uint32_t>(resource->GetLoadedState());
        row.initResult = static_cast<uint32_t>(resource->GetInitResult());
        row.usedFrame = resource->GetLastFrameUsed();
        row.touchedFrame = resource->GetLastTouchedFrame();
        row.references = reference.referenceCount;
        row.systemMemory = resource->GetSystemMemoryUsage();
        row.videoMemory = resource->GetVideoMemoryUsage();
        rows.push_back(std::move(row));
    }
    SortByCurrentColumn();
}

void ResourceListView::Sort(int column, bool descending)
{
    if (column == ColumnFileName)
    {
        // Row is spelled out because the template cannot deduce its type from a lambda passed as a
        // std::function.
        SortRows<Row>(rows, descending, [](const Row& a, const Row& b) {
            return CompareNames(a.hasName, a.fileName, b.hasName, b.fileName);
        });
        return;
    }
    // A pointer to member picks the field, so one comparison serves all the numeric columns. Named
    // values sort by number, not by text: ascending load states run Unloaded, Loading, Loaded.
    uint32_t Row::*field = nullptr;
    switch (column)
    {
    case ColumnType: field = &Row::type; break;
    case ColumnLoadedState: field = &Row::loadedState; break;
    case ColumnInitResult: field = &Row::initResult; break;
    case ColumnUsedFrame: field = &Row::usedFrame; break;
    case ColumnTouchedFrame: field = &Row::touchedFrame; break;
    case ColumnReferences: field = &Row::references; break;
    case ColumnSystemMemory: field = &Row::systemMemory; break;
    case ColumnVideoMemory: field = &Row::videoMemory; break;
    default: return;
    }
    SortRows<Row>(rows, descending, [field](const Row& a, const Row& b) { return CompareNumbers(a.*field, b.*field); });
}

BaseListView::ColumnDescriptor ResourceListView::GetColumnDescriptor(int column) const
{
    if (column < 0 || column >= NumColumns)
        return {"", 0};
    return kResourceColumns[column];
}

const char* ResourceListView::GetTypeText(uint32_t type)
{
    // The position is the value, so the order matters: 5 gives "Sound". From 7 up the result is
    // null, and GetCellText shows the number itself.
    static const char* const texts[] = {"Animation", "Effect", "Font", "Mesh", "Shader", "Sound", "Texture"};
    return type < std::size(texts) ? texts[type] : nullptr;
}

const char* ResourceListView::GetLoadedStateText(uint32_t state)
{
    static const char* const texts[] = {"Unloaded", "Loading", "Loaded"};
    return state < std::size(texts) ? texts[state] : nullptr;
}

const char* ResourceListView::GetInitResultText(uint32_t result)
{
    static const char* const texts[] = {"Success", "Partial success", "Out of memory", "Device unavailable", "Failed"};
    return result < std::size(texts) ? texts[result] : nullptr;
}

std::string ResourceListView::GetCellText(int column, int rowIndex) const
{
    // Also covers a caller whose row number dates from before a rebuild that left fewer rows.
    if (rowIndex < 0 || rowIndex >= GetRowCount())
        return std::string();
    const Row& row = rows[static_cast<size_t>(rowIndex)];
    // A value without a text of its own shows as its number.
    auto named = [](const char* text, uint32_t value) { return text != nullptr ? std::string(text) : NumberText(value); };
    switch (column)
    {
    case ColumnFileName: return row.fileName;
    case ColumnType: return named(GetTypeText(row.type), row.type);
    case ColumnLoadedState: return named(GetLoadedStateText(row.loadedState), row.loadedState);
    case ColumnInitResult: return named(GetInitResultText(row.initResult), row.initResult);
    case ColumnUsedFrame: return NumberText(row.usedFrame);
    case ColumnTouchedFrame: return NumberText(row.touchedFrame);
    case ColumnReferences: return NumberText(row.references);
    case ColumnSystemMemory: return NumberText(row.systemMemory);
    case ColumnVideoMemory: return NumberText(row.videoMemory);
    default: return std::string();
    }
}

void ResourceListView::FreeRows()
{
    // Releases the capacity as well, as the object page does; the next Rebuild allocates it again.
    std::vector<Row>().swap(rows);
}

} // namespace GAME
