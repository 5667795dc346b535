#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Audio/SoundDescriptor.h"
#include "Engine/Core/Timer.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Main/Widgets/MenuControl.h"

namespace GAME {

class GraphicsTexture;
class MenuBorderSkin;
class MenuListBoxListener;
class MenuManager;
class MenuScrollList;
class MenuToolTip;

// The front-end's multi-column table: an optional header whose titles sort
// the rows by text or number, a scroll bar, single-row selection with a
// click sound and a double-click test, per-cell colours, column fills,
// separators, and cells that show a texture in place of text.
class MenuListBox : public MenuControl
{
public:
    static constexpr const char* kFontName = "Fonts/Albertus MT Light.fnt";
    static constexpr const char* kBorderPattern = "Menu/BorderTextBox*01.tex";
    static constexpr float kHeaderHeight = 24.0f;
    // A second press on the selected row within this time is a double click.
    static constexpr int kDoubleClickTime = 500;

    enum SortType : int
    {
        SortNone = 0,
        SortText = 1,
        SortNumber = 2,
    };

    // Position relative to the parent; the manager goes to the tooltip.
    MenuListBox(MenuControl* parent, MenuManager* manager, float x, float y, float width, float height,
                const SoundDescriptor& clickSound, bool hasHeader);
    ~MenuListBox() override;

    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    void Update() override;
    void Render(GraphicsCanvas* canvas) override;

    void AddListener(MenuListBoxListener* listener);
    void RemoveListener(MenuListBoxListener* listener);
    // Appends a column at the right; every row gets an empty cell. Null tags:
    // no title, no tooltip.
    int AddColumn(int width, const char* headerTag, const char* tooltipTag, int sortType,
                  GraphicsCanvas::XAlignment alignment);
    int AddColumn(int width, int sortType, GraphicsCanvas::XAlignment alignment);
    // The first row selects itself and tells the listeners.
    int AddRow();
    // The selection and the scroll range stay.
    void DeleteRow(int row);
    void Clear();
    int GetNumRows() const { return static_cast<int>(rows.size()); }
    int GetNumColumns() const { return static_cast<int>(columns.size()); }

    // Rows and columns must be valid.
    void SetCellText(int row, int column, const std::u16string& text);
    const std::u16string& GetCellText(int row, int column) const;
    void SetCellColor(int row, int column, const Color& value);
    const Color& GetCellColor(int row, int column) const;
    void ResetCellColor(int row, int column);
    void SetRowData(int row, int value);
    int GetRowData(int row) const;
    void SetColumnAlignment(int column, GraphicsCanvas::XAlignment alignment);
    void SetColumnColor(int column, const Color& value);
    const Color& GetColumnColor(int column) const;

    // The title font (none for a null or empty name), size and colour.
    void SetFont(const char* fontName, float size, const Color& textColour);
    void SetBackgroundColor(const Color& value) { headerBackgroundColour = value; }
    void SetSeparatorColor(const Color& value) { separatorColour = value; }

    // -1 without rows; otherwise clamped to the last row.
    int GetSelectedRow() const;
    void SetSelectedRow(int row);
    std::u16string GetSelectedCellText(int column) const;
    int GetClickedColumn() const { return clickedColumn; }
    bool WasRowReselected() const { return reselected; }
    // The last row click hit the row already selected, soon after the
    // press before it.
    bool IsDoubleClick() const;
    void ScrollTo(int row);

    void SetSortColumn(int column);
    int GetSortColumn() const { return sortColumn; }
    void ClearSort();
    void SetSortDescending(bool value) { sortDescending = value; }
    bool IsSortDescending() const { return sortDescending; }
    // Stable: rows equal in the sort column keep their order.
    void Sort();

    void SetHighlightSortColumn(bool value) { highlightSortColumn = value; }
    void SetShowSortIndicator(bool value) { showSortIndicator = value; }

    MenuScrollList* GetScrollBar() const { return scrollBar; }
    MenuToolTip* GetToolTip() const { return tooltip; }
    const Rect& GetRowsRect() const { return rowsRect; }
    const Rect& GetHeaderRect() const { return headerRect; }
    const Rect& GetSelectionRect() const { return selectionRect; }
    int GetVisibleRows() const { return visibleRows; }
    float GetRowHeight() const { return rowHeight; }

    // The texture file a "[texture]" text names, when it is a plain relative
    // resource name; none for any other text, which is drawn as text.
    static std::optional<std::string> TextureName(const std::u16string& text);

private:
    struct Row
    {
        std::vector<std::u16string> cells;
        std::vector<Color> cellColours;
        int userData = 0;
    };
    struct Column
    {
        std::optional<std::string> headerTag;
        std::optional<std::string> tooltipTag;
        Color colour{0.0f, 0.0f, 0.0f, 0.0f};
        GraphicsCanvas::XAlignment alignment = GraphicsCanvas::XAlignLeft;
        int x = 0;
        int width = 0;
        int sortType = SortNone;
    };

    bool ValidColumn(int column) const { return column >= 0 && column < static_cast<int>(columns.size()); }
    // The column whose header span holds x strictly inside; -1 for none.
    int HeaderColumnAt(float x) const;
    void Notify();
    void RenderFittedTexture(GraphicsCanvas* canvas, const std::string& name, const Rect& area) const;

    bool highlightSortColumn = false;
    bool showSortIndicator = false;
    const GraphicsTexture* sortDescendingTexture = nullptr;
    const GraphicsTexture* sortAscendingTexture = nullptr;
    SystemTimer clickTimer;
    // Milliseconds between the last two presses; -1 before the second.
    int lastClickInterval = -1;
    bool pressedBefore = false;
    Color separatorColour{1.0f, 1.0f, 1.0f, 0.0f};
    float rowHeight = 18.0f;
    Rect selectionRect{-1000.0f, -1000.0f, 0.0f, 0.0f};
    std::vector<MenuListBoxListener*> listeners;
    MenuToolTip* tooltip = nullptr;
    bool tooltipAdded = false;
    MenuScrollList* scrollBar = nullptr;
    std::unique_ptr<MenuBorderSkin> borderSkin;
    Rect rowsRect;
    float textInsetX = 5.0f;
    float textInsetY = 3.0f;
    int selectedRow = -1;
    int clickedColumn = -1;
    int visibleRows = 0;
    SoundDescriptor clickSound;
    bool hasHeader = false;
    bool reselected = false;
    Rect headerRect;
    const GraphicsFont* headerFont = nullptr;
    float headerFontSize = 0.0f;
    Color headerTextColour{0.0f, 0.0f, 0.0f, 0.0f};
    Color headerBackgroundColour{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<std::unique_ptr<Row>> rows;
    std::vector<std::unique_ptr<Column>> columns;
    int sortColumn = -1;
    bool sortDescending = false;
};

} // namespace GAME
