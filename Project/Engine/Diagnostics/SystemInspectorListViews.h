#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Graphics/BaseResourceManager.h"

namespace GAME {

class Object;

// One table page of the system inspector, as data: its columns, its rows (kept by the
// derived page) and how they are sorted. It holds copies of everything it shows, never
// pointers into the objects it listed, so drawing a page is safe whatever happened to them
// since. Each column sorts by its own value: texts byte by byte (a row without a name
// first), numbers as unsigned 32-bit; equal keys come in no defined order.
class BaseListView
{
public:
    struct ColumnDescriptor
    {
        const char* title;
        int width; // pixels
    };

    // Names are kept while the page's name store, kNameBytesPerRow bytes per row, has room;
    // a name that no longer fits leaves its row without a name.
    static constexpr size_t kNameBytesPerRow = 128;

    explicit BaseListView(int columnCount);
    virtual ~BaseListView();

    BaseListView(const BaseListView&) = delete;
    BaseListView& operator=(const BaseListView&) = delete;

    virtual void Sort(int column, bool descending) = 0;
    virtual ColumnDescriptor GetColumnDescriptor(int column) const = 0;
    // The text the control shows in a cell; empty outside the table.
    virtual std::string GetCellText(int column, int row) const = 0;
    virtual int GetRowCount() const = 0;
    virtual void FreeRows() = 0;

    int GetColumnCount() const { return columnCount; }
    int GetSortColumn() const { return sortColumn; }
    bool IsSortDescending(int column) const;

    // A click on a column header: flips that column's direction (the first click sorts
    // descending), makes it the sort column and sorts.
    void ClickColumnHeader(int column);
    // Sorts by the current sort column and its direction, as a refresh does.
    void SortByCurrentColumn();

    void Show() { visible = true; }
    void Hide() { visible = false; }
    bool IsVisible() const { return visible; }

private:
    int columnCount;
    int sortColumn = 0;
    std::vector<bool> descending;
    bool visible = true;
};

// Every registered object: name, class, object id, host id, memory.
class ObjectListView : public BaseListView
{
public:
    enum Column
    {
        ColumnName,
        ColumnClass,
        ColumnObjectId,
        ColumnHostId,
        ColumnMemory,
        NumColumns
    };

    struct Row
    {
        bool hasName = false;
        std::string name;
        std::string className;
        uint32_t objectId = 0;
        uint32_t hostId = 0;
        uint32_t memory = 0;
    };

    ObjectListView();

    // Replaces the rows by one per object (null entries skipped), then sorts.
    void Rebuild(const std::vector<Object*>& objects);

    void Sort(int column, bool descending) override;
    ColumnDescriptor GetColumnDescriptor(int column) const override;
    std::string GetCellText(int column, int row) const override;
    int GetRowCount() const override { return static_cast<int>(rows.size()); }
    void FreeRows() override;
    const Row& GetRow(int row) const { return rows[static_cast<size_t>(row)]; }

private:
    std::vector<Row> rows;
};

// Every referenced resource of the registered managers.
class ResourceListView : public BaseListView
{
public:
    enum Column
    {
        ColumnFileName,
        ColumnType,
        ColumnLoadedState,
        ColumnInitResult,
        ColumnUsedFrame,
        ColumnTouchedFrame,
        ColumnReferences,
        ColumnSystemMemory,
        ColumnVideoMemory,
        NumColumns
    };

    struct Row
    {
        bool hasName = false;
        std::string fileName;
        uint32_t type = 0;
        uint32_t loadedState = 0;
        uint32_t initResult = 0;
        uint32_t usedFrame = 0;
        uint32_t touchedFrame = 0;
        uint32_t references = 0;
        uint32_t systemMemory = 0;
        uint32_t videoMemory = 0;
    };

    ResourceListView();

    // Replaces the rows by one per listed resource with references, then sorts.
    void Rebuild(const std::vector<ResourceReference>& resources);

    void Sort(int column, bool descending) override;
    ColumnDescriptor GetColumnDescriptor(int column) const override;
    std::string GetCellText(int column, int row) const override;
    int GetRowCount() const override { return static_cast<int>(rows.size()); }
    void FreeRows() override;
    const Row& GetRow(int row) const { return rows[static_cast<size_t>(row)]; }

    static const char* GetTypeText(uint32_t type);
    static const char* GetLoadedStateText(uint32_t state);
    static const char* GetInitResultText(uint32_t result);

private:
    std::vector<Row> rows;
};

} // namespace GAME
