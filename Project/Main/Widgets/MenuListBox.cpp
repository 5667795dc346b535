/*
 * Keeps a table of cells under an optional header, draws the rows that fit and turns mouse presses
 * into selection, double clicks and sorting. Adding a column or a row keeps one cell per column in
 * each row, which sorting and drawing rely on when they index cells unchecked. The scroll bar's
 * position is the index of the first visible row, and hit testing and drawing both start from it.
 * A press on a row stores the selection, the clicked column and the click timing before the
 * listeners are told, so they can query the finished state.
 */
#include "Main/Widgets/MenuListBox.h"

#include <algorithm>
#include <cmath>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/MenuBorderSkin.h"
#include "Main/Widgets/MenuControlResources.h"
#include "Main/Widgets/MenuListeners.h"
#include "Main/Widgets/MenuScrollList.h"
#include "Main/Widgets/MenuToolTip.h"

namespace GAME {

namespace {

// Must stay in lower case and match the length below, since TextureName lowers only the cell's
// text before comparing.
constexpr const char16_t* kTexturePrefix = u"[texture]";
constexpr size_t kTexturePrefixLength = 9;
constexpr size_t kMaxNameLength = 260;

// Covers A to Z and the Latin-1 capitals 0xC0 to 0xDE, whose small letters lie 0x20 higher. 0xD7
// is the multiplication sign, not a letter, so it is left out. Other characters come back
// unchanged.
char16_t Lower(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    return c;
}

// Gives -1, 0 or 1. The first differing character decides by its lowered code, not by the rules of
// a language; when one text is the start of the other, the shorter comes first, so "ab" stands
// before "ABC".
int CompareIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    const size_t count = std::min(a.size(), b.size());
    for (size_t i = 0; i < count; ++i) {
        const char16_t ca = Lower(a[i]);
        const char16_t cb = Lower(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The leading digits as a number, 0 when there are none.
long long LeadingNumber(const std::u16string& text)
{
    long long value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Stops the growth before long long can overflow: the largest value that still takes a
        // digit is 999999999999999, which gives at most 9999999999999999. Later digits are
        // skipped, so longer numbers compare by their first 16 significant digits.
        if (value < 1000000000000000LL)
            value = value * 10 + (c - u'0');
    }
    return value;
}

const Color kSelectionColour(0.455f, 0.733f, 0.529f, 0.8f);
const Color kLineColour(0.31f, 0.34f, 0.36f, 1.0f);
const Color kSortHighlight(1.0f, 0.894f, 0.4f, 0.2f);
// An alpha of 0 means "no background": Render skips the fill for such a column.
const Color kNoColour(0.0f, 0.0f, 0.0f, 0.0f);
const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

MenuListBox::MenuListBox(MenuControl* parent, MenuManager* manager, float x, float y, float width, float height,
                         const SoundDescriptor& clickSound_, bool hasHeader_)
    : MenuControl(parent), clickSound(clickSound_), hasHeader(hasHeader_)
{
    // The position comes in relative to the parent and is stored with the parent's offset added: x
    // 10 in a parent at 100 gives 110.
    rect = Rect(x + (parent != nullptr ? parent->GetPosition().x : 0.0f),
                y + (parent != nullptr ? parent->GetPosition().y : 0.0f), width, height);
    rowsRect = rect;
    if (hasHeader)
        headerRect = Rect(rect.x, rect.y, rect.width, kHeaderHeight);
    const float headerHeight = hasHeader ? kHeaderHeight : 0.0f;
    scrollBar = new MenuScrollList(this, height - headerHeight, width, headerHeight,
                                   "Menu/Scrollbar_Up_ButtonUp.tex", "Menu/Scrollbar_Up_ButtonDown.tex",
                                   "Menu/Scrollbar_Up_Disabled.tex", "Menu/Scrollbar_Down_ButtonUp.tex",
                                   "Menu/Scrollbar_Down_ButtonDown.tex", "Menu/Scrollbar_Down_Disabled.tex",
                                   "Menu/Scrollbar_Slider.tex", "DropBoxSkin.uis");
    // The rows give up the scroll bar's width plus a gap of 2, and below that the header's height.
    // Both cuts must come before the visible rows are counted from what is left.
    rowsRect.width -= scrollBar->GetRect().width + 2.0f;
    if (hasHeader) {
        rowsRect.y += kHeaderHeight;
        rowsRect.height -= kHeaderHeight;
    }
    LoadFont(kFontName);
    fontSize = 14.0f;
    colour = kWhite;
    rowHeight = 18.0f;
    // Only whole rows count: a rows area 200 high gives 200 / 18 = 11 rows, and the remaining 2
    // pixels stay empty. The 18 has to agree with rowHeight.
    visibleRows = static_cast<int>(rowsRect.height / 18.0f);
    scrollBar->SetPageSize(static_cast<float>(visibleRows));
    scrollBar->SetStep(rowHeight);
    AddChild(scrollBar);
    borderSkin = std::make_unique<MenuBorderSkin>(MenuGraphics(), kBorderPattern);
    sortDescendingTexture = LoadMenuTexture("Menu/Lobby/SortIndicatorDown01.tex");
    sortAscendingTexture = LoadMenuTexture("Menu/Lobby/SortIndicatorUp01.tex");
    // Created with the list box's own parent and not yet added as a child, so until the first
    // Update this object alone must delete it.
    tooltip = new MenuToolTip(parent, manager);
}

MenuListBox::~MenuListBox()
{
    UnloadMenuTexture(sortDescendingTexture);
    UnloadMenuTexture(sortAscendingTexture);
    if (headerFont != nullptr && MenuGraphics() != nullptr)
        MenuGraphics()->UnloadFont(headerFont);
    // Once added, the tooltip goes with the other children.
    if (!tooltipAdded)
        delete tooltip;
}

void MenuListBox::AddListener(MenuListBoxListener* listener) { listeners.push_back(listener); }

void MenuListBox::RemoveListener(MenuListBoxListener* listener)
{
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

// Walks a copy of the list, so a listener may add or remove listeners while being told. One
// removed during the round is still called in it and so must stay alive until the round ends.
void MenuListBox::Notify()
{
    for (MenuListBoxListener* listener : std::vector<MenuListBoxListener*>(listeners))
        listener->OnListBoxEvent(this);
}

int MenuListBox::AddColumn(int width, const char* headerTag, const char* tooltipTag, int sortType,
                           GraphicsCanvas::XAlignment alignment)
{
    auto column = std::make_unique<Column>();
    if (headerTag != nullptr)
        column->headerTag = std::string(headerTag);
    if (tooltipTag != nullptr)
        column->tooltipTag = std::string(tooltipTag);
    column->alignment = alignment;
    // Columns lie side by side, so each starts where the last one ends: after widths 100 and 50
    // the third starts at 150. The offset is fixed here, at the time of adding.
    column->x = columns.empty() ? 0 : columns.back()->x + columns.back()->width;
    column->width = width;
    column->sortType = sortType;
    columns.push_back(std::move(column));
    // Rows that already exist get an empty cell in the default colour, which keeps their cells and
    // colours as long as the column list.
    for (const auto& row : rows) {
        row->cells.emplace_back();
        row->cellColours.push_back(colour);
    }
    return static_cast<int>(columns.size()) - 1;
}

int MenuListBox::AddColumn(int width, int sortType, GraphicsCanvas::XAlignment alignment)
{
    // Empty tags are stored as set but empty, which drawing and the tooltip treat as no title and
    // no tip.
    return AddColumn(width, "", "", sortType, alignment);
}

int MenuListBox::AddRow()
{
    auto row = std::make_unique<Row>();
    row->cells.resize(columns.size());
    row->cellColours.assign(columns.size(), colour);
    rows.push_back(std::move(row));
    // The first row of a list without a selection becomes selected at once. Listeners are told
    // while its cells are still empty, because the caller can fill them only after the index is
    // returned.
    if (rows.size() == 1 && selectedRow == -1) {
        selectedRow = 0;
        Notify();
    }
    scrollBar->SetRange(static_cast<float>(rows.size()));
    return static_cast<int>(rows.size()) - 1;
}

void MenuListBox::DeleteRow(int row)
{
    if (row >= 0 && row < static_cast<int>(rows.size()))
        rows.erase(rows.begin() + row);
}

// Listeners are not told. The selection of -1 is what lets the next AddRow select its row and
// notify again.
void MenuListBox::Clear()
{
    rows.clear();
    selectedRow = -1;
    reselected = false;
}

// Row and column are not checked here or in the other cell, row data and column accessors; the
// caller must pass indices that exist.
void MenuListBox::SetCellText(int row, int column, const std::u16string& text)
{
    rows[static_cast<size_t>(row)]->cells[static_cast<size_t>(column)] = text;
}

const std::u16string& MenuListBox::GetCellText(int row, int column) const
{
    return rows[static_cast<size_t>(row)]->cells[static_cast<size_t>(column)];
}

void MenuListBox::SetCellColor(int row, int column, const Color& value)
{
    rows[static_cast<size_t>(row)]->cellColours[static_cast<size_t>(column)] = value;
}

const Color& MenuListBox::GetCellColor(int row, int column) const
{
    return rows[static_cast<size_t>(row)]->cellColours[static_cast<size_t>(column)];
}

void MenuListBox::ResetCellColor(int row, int column) { SetCellColor(row, column, colour); }

void MenuListBox::SetRowData(int row, int value) { rows[static_cast<size_t>(row)]->userData = value; }

int MenuListBox::GetRowData(int row) const { return rows[static_cast<size_t>(row)]->userData; }

void MenuListBox::SetColumnAlignment(int column, GraphicsCanvas::XAlignment alignment)
{
    columns[static_cast<size_t>(column)]->alignment = alignment;
}

void MenuListBox::SetColumnColor(int column, const Color& value)
{
    columns[static_cast<size_t>(column)]->colour = value;
}

const Color& MenuListBox::GetColumnColor(int column) const { return columns[static_cast<size_t>(column)]->colour; }

// Sets the font, size and colour of the header titles only; cells keep the font loaded in the
// constructor. The previous header font is unloaded first, and a null or empty name leaves none
// loaded.
void MenuListBox::SetFont(const char* fontName, float size, const Color& textColour)
{
    GraphicsEngine* graphics = MenuGraphics();
    if (headerFont != nullptr && graphics != nullptr)
        graphics->UnloadFont(headerFont);
    headerFont = nullptr;
    if (graphics != nullptr && fontName != nullptr && fontName[0] != '\0')
        headerFont = graphics->LoadFont(fontName);
    headerFontSize = size;
    headerTextColour = textColour;
}

int MenuListBox::GetSelectedRow() const
{
    if (rows.empty())
        return -1;
    const unsigned last = static_cast<unsigned>(rows.size()) - 1;
    // The cast to unsigned brings every index outside the list to the last row: with 5 rows, a
    // stored 7 gives 4, and a stored -1 turns into a huge number and gives 4 too. Only an empty
    // list answers -1.
    return static_cast<int>(std::min(static_cast<unsigned>(selectedRow), last));
}

void MenuListBox::SetSelectedRow(int row)
{
    // Clamps to the existing rows; on an empty list the outer max makes it 0. Listeners are not
    // told, and clearing the flag below keeps a selection made by code from counting as a double
    // click.
    selectedRow = std::max(0, std::min(row, static_cast<int>(rows.size()) - 1));
    reselected = false;
}

std::u16string MenuListBox::GetSelectedCellText(int column) const
{
    // Tests the stored index itself, without the clamping of GetSelectedRow, so no selection or a
    // stale index gives an empty text.
    if (selectedRow < 0 || selectedRow >= static_cast<int>(rows.size()))
        return std::u16string();
    return GetCellText(selectedRow, column);
}

// Needs two things from the last press: it hit the row that was already selected, and it followed
// the press before it closely enough. The interval is -1 for the very first press, hence the lower
// bound.
bool MenuListBox::IsDoubleClick() const
{
    return reselected && lastClickInterval >= 0 && lastClickInterval <= kDoubleClickTime;
}

// Aims to put the row in the middle of the page: with 10 rows to a page, row 30 asks for position
// 25.
void MenuListBox::ScrollTo(int row) { scrollBar->SetPosition(row - scrollBar->GetPageSize() / 2); }

void MenuListBox::SetSortColumn(int column)
{
    // The old column loses its highlight before sortColumn is overwritten, as its index is gone
    // afterwards. Highlighting uses the column's own colour, so it replaces one given through
    // SetColumnColor. The rows are not reordered until Sort is called.
    if (highlightSortColumn && ValidColumn(sortColumn))
        columns[static_cast<size_t>(sortColumn)]->colour = kNoColour;
    sortColumn = column;
    if (highlightSortColumn && ValidColumn(column))
        columns[static_cast<size_t>(column)]->colour = kSortHighlight;
}

// Resets the background of every column, including colours set through SetColumnColor. The rows
// stay in their present order.
void MenuListBox::ClearSort()
{
    for (const auto& column : columns)
        column->colour = kNoColour;
    clickedColumn = -1;
    sortColumn = -1;
}

void MenuListBox::Sort()
{
    if (!ValidColumn(sortColumn))
        return;
    const size_t column = static_cast<size_t>(sortColumn);
    const int type = columns[column]->sortType;
    const bool descending = sortDescending;
    // A strict order: equal cells compare neither way, so they keep their
    // order.
    const auto before = [column, type, descending](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) {
        const std::u16string& ca = a->cells[column];
        const std::u16string& cb = b->cells[column];
        if (type == SortText) {
            const int order = CompareIgnoringCase(ca, cb);
            return descending ? order > 0 : order < 0;
        }
        if (type == SortNumber) {
            const long long na = LeadingNumber(ca);
            const long long nb = LeadingNumber(cb);
            return descending ? na > nb : na < nb;
        }
        // With any other sort type all rows count as equal, so the stable sort leaves them as they
        // are.
        return false;
    };
    // Moves the owning pointers, so cells, cell colours and row data travel together.
    std::stable_sort(rows.begin(), rows.end(), before);
}

// Both edges are exclusive. For a header at x 20 with widths 100 and 50, 60 gives column 0 and 130
// gives column 1, while 120, exactly on the boundary, gives -1 like a point outside.
int MenuListBox::HeaderColumnAt(float x) const
{
    float left = headerRect.x;
    for (size_t i = 0; i < columns.size(); ++i) {
        const float right = left + static_cast<float>(columns[i]->width);
        if (x > left && x < right)
            return static_cast<int>(i);
        left = right;
    }
    return -1;
}

bool MenuListBox::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    // The children get the event first, so a press the scroll bar takes never reaches the rows.
    if (MenuControl::HandleMouseEvent(event))
        return true;
    const Vec2 p(event.x, event.y);
    // With a header, each plain mouse state refreshes the tooltip and ends here. Leaving the
    // header, or reaching a column without a tip, clears it.
    if (event.type == InputDevice::MouseEvent::TypeState && hasHeader) {
        const int column = headerRect.Contains(p) ? HeaderColumnAt(p.x) : -1;
        if (column >= 0 && columns[static_cast<size_t>(column)]->tooltipTag.has_value() &&
            !columns[static_cast<size_t>(column)]->tooltipTag->empty())
            tooltip->SetTextTag(columns[static_cast<size_t>(column)]->tooltipTag->c_str());
        else
            tooltip->Clear();
        return true;
    }
    if (event.type != InputDevice::MouseEvent::TypeLeftDown)
        return false;
    // Read at every press: the time since the press before.
    lastClickInterval = pressedBefore ? clickTimer.GetTotalElapsedTime() : -1;
    pressedBefore = true;
    clickTimer.Reset();
    if (rowsRect.Contains(p)) {
        const int first = scrollBar->GetPosition();
        const int d = static_cast<int>(p.y - textInsetY - 6.0f - rowsRect.y);
        // Rounds the distance from the top to a row. With a font size of 14 the divisor is 18, the
        // row height Render steps by, and the two must stay equal. If row 5 is the first one
        // shown, a press 30 pixels below the inset gives d = 24, 24 / 18 rounds to 1, and row 6 is
        // hit.
        const int row = first + static_cast<int>(std::nearbyint(static_cast<float>(d) / (fontSize + 4.0f)));
        if (row >= 0 && row < static_cast<int>(rows.size())) {
            const int oldSelection = selectedRow;
            selectedRow = row;
            // The last column is the fallback for a press to the right of all columns. Otherwise
            // the first column whose right edge reaches the press wins: with rows at x 20 and
            // widths 100 and 50, 120 gives column 0 and 121 gives column 1.
            clickedColumn = static_cast<int>(columns.size()) - 1;
            int right = 0;
            for (size_t i = 0; i < columns.size(); ++i) {
                right += columns[i]->width;
                if (static_cast<float>(static_cast<int>(rowsRect.x) + right) >= p.x) {
                    clickedColumn = static_cast<int>(i);
                    break;
                }
            }
            if (gEngine != nullptr && gEngine->GetSoundManager() != nullptr)
                gEngine->GetSoundManager()->Play2D(clickSound, true);
            // Must be set before Notify, because a listener may ask IsDoubleClick from inside its
            // callback.
            reselected = row == oldSelection;
            Notify();
        }
        return true;
    }
    if (hasHeader && headerRect.Contains(p)) {
        const int previous = sortColumn;
        const int column = HeaderColumnAt(p.x);
        if (column >= 0)
            SetSortColumn(column);
        // Without an earlier sort column the press only picks one, and a SortNone column is picked
        // without sorting; in both cases the rows and the direction stay as they are.
        if (previous == -1 || !ValidColumn(sortColumn) ||
            columns[static_cast<size_t>(sortColumn)]->sortType == SortNone)
            return false;
        // Pressing the current sort column again flips the direction, while changing to another
        // column starts ascending.
        sortDescending = sortColumn == previous ? !sortDescending : false;
        Sort();
        return false;
    }
    return false;
}

// The flag makes this a one-time step and also tells the destructor that the tooltip is no longer
// its own to delete.
void MenuListBox::Update()
{
    if (!tooltipAdded) {
        // Drawn and fed with the list box; its parent stays the list box's.
        AddChild(tooltip);
        tooltipAdded = true;
    }
}

// Gives the resource name behind the prefix, or nothing when the cell is ordinary text:
// "[Texture]Menu/a.tex" gives "Menu/a.tex". The prefix alone is ordinary text, which also
// guarantees that name[0] exists below.
std::optional<std::string> MenuListBox::TextureName(const std::u16string& text)
{
    if (text.size() <= kTexturePrefixLength)
        return std::nullopt;
    for (size_t i = 0; i < kTexturePrefixLength; ++i)
        if (Lower(text[i]) != kTexturePrefix[i])
            return std::nullopt;
    const std::u16string name = text.substr(kTexturePrefixLength);
    // Cells show names that come from other machines: only a plain relative
    // resource name may reach the file system.
    if (name.size() > kMaxNameLength || name[0] == u'/' || name[0] == u'\\' ||
        name.find(u"..") != std::u16string::npos || name.find(u':') != std::u16string::npos)
        return std::nullopt;
    std::string narrow;
    for (char16_t c : name) {
        // Only printable ASCII passes, so the narrowing to char below cannot change a character.
        if (c < 0x20 || c >= 0x7F)
            return std::nullopt;
        narrow.push_back(static_cast<char>(c));
    }
    return narrow;
}

// Fills the shorter side of the area, scales the other side by the texture's proportions and
// centres the result. A 64 by 32 texture in an area of 100 by 18 becomes 36 by 18, drawn 32 pixels
// in. A side that would stick out is cut to the area, which squeezes the picture. The texture is
// loaded and released within each call.
void MenuListBox::RenderFittedTexture(GraphicsCanvas* canvas, const std::string& name, const Rect& area) const
{
    const GraphicsTexture* texture = LoadMenuTexture(name.c_str());
    const float tw = TextureWidth(texture);
    const float th = TextureHeight(texture);
    // The size test also keeps the divisions below from dividing by zero.
    if (texture != nullptr && tw > 0.0f && th > 0.0f) {
        float width = area.width;
        float height = area.height;
        if (area.width > area.height) {
            height = area.height;
            width = std::min(tw * area.height / th, area.width);
        } else {
            width = area.width;
            height = std::min(th * area.width / tw, area.height);
        }
        canvas->RenderRect(Rect(area.x + (area.width - width) * 0.5f, area.y + (area.height - height) * 0.5f, width,
                                height),
                           TextureRect(texture), texture, kWhite);
    }
    UnloadMenuTexture(texture);
}

// Paints from back to front: header, column backgrounds, selection bar, cells, separators,
// children, border and finally the tooltip. Moving a step changes what covers what.
void MenuListBox::Render(GraphicsCanvas* canvas)
{
    if (canvas == nullptr)
        return;
    const int first = scrollBar->GetPosition();
    if (hasHeader) {
        canvas->RenderRect(headerRect, headerBackgroundColour);
        borderSkin->Render(canvas, headerRect, -1);
        float x = headerRect.x + 4.0f;
        const float cy = headerRect.y + headerRect.height * 0.5f;
        for (size_t i = 0; i < columns.size(); ++i) {
            const Column& column = *columns[i];
            // An empty tag (a column added without titles) shows nothing.
            if (column.headerTag.has_value() && !column.headerTag->empty()) {
                const std::string tag = column.headerTag->substr(0, kMaxNameLength);
                // Widened only so that the same TextureName test serves headers and cells; the
                // title lookup uses the narrow tag.
                const std::u16string wide(tag.begin(), tag.end());
                if (const std::optional<std::string> name = TextureName(wide)) {
                    RenderFittedTexture(canvas, *name,
                                        Rect(headerRect.x + static_cast<float>(column.x),
                                             headerRect.y + headerRect.height * 0.125f,
                                             static_cast<float>(column.width), rowHeight));
                } else {
                    const char16_t* title = LocalizationManager::Instance()->Localize(tag.c_str(), u"");
                    if (title != nullptr)
                        canvas->RenderText(static_cast<int>(x), static_cast<int>(cy), headerTextColour, title,
                                           headerFont, static_cast<int>(headerFontSize), GraphicsCanvas::XAlignLeft,
                                           GraphicsCanvas::YAlignCenter, true, 2, RenderFontStyle(0), false);
                }
            }
            if (showSortIndicator && static_cast<int>(i) == sortColumn) {
                const GraphicsTexture* arrow = sortDescending ? sortDescendingTexture : sortAscendingTexture;
                const float aw = TextureWidth(arrow);
                const float ah = TextureHeight(arrow);
                // As x already includes the 4 pixel inset, an arrow 10 wide in a column from 100
                // to 200 starts at 104 + 100 - 10 - 6 = 188 and ends 2 pixels before the edge.
                canvas->RenderRect(Rect(x + static_cast<float>(column.width) - aw - 6.0f, cy - ah * 0.5f, aw, ah),
                                   TextureRect(arrow), arrow, kWhite);
            }
            x += static_cast<float>(column.width);
        }
    }
    float columnLeft = rowsRect.x;
    for (const auto& column : columns) {
        if (column->colour.alpha > 0.0f)
            canvas->RenderRect(Rect(columnLeft, rowsRect.y + 1.0f, static_cast<float>(column->width),
                                    rowsRect.height - 1.0f),
                               column->colour);
        columnLeft += static_cast<float>(column->width);
    }
    // Stays an empty rectangle far off the screen unless the selected row is among those drawn
    // below.
    selectionRect = Rect(-1000.0f, -1000.0f, 0.0f, 0.0f);
    const float scrollWidth = scrollBar->GetRect().width;
    for (int k = 0; k < visibleRows; ++k) {
        const int i = first + k;
        if (i < 0 || i >= static_cast<int>(rows.size()))
            break;
        const Row& row = *rows[static_cast<size_t>(i)];
        const float y = rowsRect.y + textInsetY + rowHeight * static_cast<float>(k);
        if (i == selectedRow) {
            selectionRect = Rect(rowsRect.x, y, rowsRect.width, rowHeight);
            canvas->RenderRect(selectionRect, kSelectionColour);
            canvas->RenderLine(Vec2(selectionRect.x, y), Vec2(selectionRect.x + selectionRect.width, y), kLineColour);
            canvas->RenderLine(Vec2(selectionRect.x, y + rowHeight),
                               Vec2(selectionRect.x + selectionRect.width, y + rowHeight), kLineColour);
        }
        int widthsBefore = 0;
        for (size_t j = 0; j < columns.size(); ++j) {
            const Column& column = *columns[j];
            const float cx = rowsRect.x + textInsetX + static_cast<float>(widthsBefore);
            const float columnWidth = static_cast<float>(column.width);
            if (const std::optional<std::string> name = TextureName(row.cells[j])) {
                RenderFittedTexture(canvas, *name, Rect(cx - 5.0f, y, columnWidth, rowHeight));
            } else {
                // The clip is narrower than the text's rectangle, so alignment still uses the full
                // column while long text stops before its neighbour: a column 100 wide shows 92.
                // The last column leaves room for the scroll bar's width plus 10.
                const float margin = j + 1 == columns.size() ? scrollWidth + 10.0f : 8.0f;
                canvas->SetClippingRect(Rect(cx, y, columnWidth - margin, rowHeight));
                canvas->RenderText(Rect(cx, y, columnWidth, rowHeight), row.cellColours[j], row.cells[j].c_str(), font,
                                   static_cast<int>(fontSize), column.alignment, GraphicsCanvas::YAlignCenter, false,
                                   0, RenderFontStyle(0), false);
                // Cleared after every cell, or the next row's selection bar and textures would be
                // cut to this cell.
                canvas->ClearClippingRect();
            }
            widthsBefore += column.width;
        }
    }
    if (separatorColour.alpha > 0.0f && !columns.empty()) {
        const float top = hasHeader ? headerRect.y + headerRect.height + 2.0f : rect.y + 1.0f;
        const float bottom = rect.y + rect.height - 4.0f;
        const Color shade(0.0f, 0.0f, 0.0f, separatorColour.alpha);
        // Draws a black strip 3 pixels wide with the separator line over its middle at each inner
        // boundary, none after the last column. With rows at x 20 and widths 100, 50 and 70 the
        // lines stand at 120 and 170.
        const auto drawBoundaries = [&](float from, float to) {
            float x = rowsRect.x;
            for (size_t j = 0; j + 1 < columns.size(); ++j) {
                x += static_cast<float>(columns[j]->width);
                canvas->RenderRect(Rect(x - 1.0f, from, 3.0f, to - from + 1.0f), shade);
                canvas->RenderRect(Rect(x, from, 1.0f, to - from + 1.0f), separatorColour);
            }
        };
        drawBoundaries(top, bottom);
        if (hasHeader)
            drawBoundaries(headerRect.y + 3.0f, headerRect.y + headerRect.height - 4.0f);
    }
    MenuControl::Render(canvas);
    borderSkin->Render(canvas, rect, -1);
    // Comes after the border so that the tooltip lies on top of it.
    if (tooltipAdded)
        tooltip->Render(canvas);
}

} // namespace GAME
