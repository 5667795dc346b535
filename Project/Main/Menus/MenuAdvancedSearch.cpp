/*
 * Builds the advanced search panel and turns what is chosen there into a query clause, a skip flag
 * and two limits, written through the pointers its creator passed in. These pointers may be null,
 * but otherwise must stay valid while the window is in use. The constructor lays out the controls
 * and then fills them from the settings file. Events from the buttons and boxes come back to this
 * window, where Search writes the results and saves them, and Cancel discards the clause. Both set
 * closed, after which button events are ignored.
 */
#include "Main/Menus/MenuAdvancedSearch.h"

#include <algorithm>
#include <string>

#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Main/App/Game.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuRichText.h"
#include "Main/Widgets/MenuToggleButton.h"

namespace GAME {

namespace {

constexpr const char* kAdvancedSearchFont = "Fonts/Albertus MT Light.fnt";
const Color kAdvancedSearchWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Per kind of game: the label (a tag, or a texture), the matchmaking key
// (none for row 0, whose clause is its own), and the value the key must not
// have: an integer, or a text when the integer is -1.
struct AdvancedSearchRowDef
{
    bool texture;
    const char* label;
    const char16_t* key;
    int value;
    const char16_t* text;
};

// The order is that of the rows on screen and of the hidden flags in the settings file, so moving
// an entry changes the meaning of files already saved. The flags must start at
// kAdvancedSearchLanguageRow, and row 0 must stay first, since RowClause treats it apart.
const AdvancedSearchRowDef kAdvancedSearchRows[AdvancedSearchSettings::kRowCount] = {
    {false, "xtagLobbySearchFull", nullptr, -1, nullptr},
    {false, "xtagLobbySearchLocked", u"kvz53", 1, nullptr},
    {false, "xtagLobbySearchPVP", u"gametype", -1, u"P"},
    {false, "xtagLobbySearchAutoParty", u"kvz62", 1, nullptr},
    {true, "ZIrad/Menu/Lobby/FlagUSA01.tex", u"kvz58_", 0, nullptr},
    {true, "ZIrad/Menu/Lobby/FlagFrance01.tex", u"kvz58_", 1, nullptr},
    {true, "ZIrad/Menu/Lobby/FlagGermany01.tex", u"kvz58_", 4, nullptr},
    {true, "ZIrad/Menu/Lobby/FlagSpain01.tex", u"kvz58_", 2, nullptr},
    {true, "ZIrad/Menu/Lobby/FlagItaly01.tex", u"kvz58_", 3, nullptr},
    {true, "ZIrad/Menu/Lobby/FlagRussia01.tex", u"kvz58_", 8, nullptr},
    {true, "ZIrad/Menu/Lobby/FlagPoland01.tex", u"kvz58_", 10, nullptr},
    {true, "ZIrad/Menu/Lobby/FlagCzech01.tex", u"kvz58_", 9, nullptr},
};

constexpr float kAdvancedSearchFirstRowY = 139.0f;
constexpr float kAdvancedSearchRowStep = 26.0f;
constexpr int kAdvancedSearchLanguageRow = 4;

// The box's digits as an unsigned decimal, held at the largest int.
int AdvancedSearchBoxValue(const std::u16string& text)
{
    // Reading stops at the first character that is not a digit: "12a" gives 12 and "a" gives 0.
    // Capping at every step keeps the next multiplication within long long, however long the text
    // is.
    long long value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = std::min<long long>(value * 10 + (c - u'0'), 0x7fffffff);
    }
    return static_cast<int>(value);
}

float AdvancedSearchRowY(int index)
{
    // The language heading takes a line of its own before row 4.
    const int lines = index + (index >= kAdvancedSearchLanguageRow ? 1 : 0);
    return kAdvancedSearchFirstRowY + kAdvancedSearchRowStep * static_cast<float>(lines);
}

// Callers give either a tag or a texture and pass null for the other. The label becomes a child of
// the panel.
MenuRichText* AdvancedSearchLabel(MenuWindow* panel, const char* tag, const char* texture, float x, float y,
                                  float size, GraphicsCanvas::XAlignment alignment)
{
    auto* label = new MenuRichText(panel, tag, texture, kAdvancedSearchFont, size, kAdvancedSearchWhite, x, y, false,
                                   -1, -1);
    label->SetTextAlignment(alignment, GraphicsCanvas::YAlignCenter);
    panel->AddChild(label);
    return label;
}

MenuToggleButton* AdvancedSearchToggle(MenuWindow* panel, MenuButtonListener* listener, float x, float y)
{
    auto* toggle = new MenuToggleButton(panel, nullptr, "Menu/ButtonGem*01.tex", kAdvancedSearchFont, 14.0f,
                                        kAdvancedSearchWhite, x, y, 0, false);
    toggle->AddListener(listener);
    panel->AddChild(toggle);
    return toggle;
}

} // namespace

MenuSearchRow::MenuSearchRow(MenuWindow* panel, MenuButtonListener* listener, int index, float y)
{
    const AdvancedSearchRowDef& def = kAdvancedSearchRows[index];
    if (def.texture) {
        label = AdvancedSearchLabel(panel, nullptr, def.label, 0.0f, 0.0f, 14.0f, GraphicsCanvas::XAlignRight);
        // The picture spans 110 to 140, so its right edge meets that of the text labels, and its
        // 20 units of height are centred on the row.
        label->SetRect(110.0f, y - 10.0f, 30.0f, 20.0f);
    } else {
        label = AdvancedSearchLabel(panel, def.label, nullptr, 140.0f, y, 14.0f, GraphicsCanvas::XAlignRight);
    }
    showToggle = AdvancedSearchToggle(panel, listener, 160.0f, y - 8.0f);
    hideToggle = AdvancedSearchToggle(panel, listener, 200.0f, y - 8.0f);
    SetHidden(false);
}

bool MenuSearchRow::IsHidden() const
{
    // The hide toggle is the only record of the row's state; no separate flag is kept.
    return hideToggle->IsChecked();
}

// Sets both toggles together, so that exactly one of the pair is checked.
void MenuSearchRow::SetHidden(bool value)
{
    hideToggle->SetChecked(value);
    showToggle->SetChecked(!value);
}

MenuAdvancedSearch::MenuAdvancedSearch(MenuControl* parent, MenuManager* manager, std::u16string* clause,
                                       uint8_t* skipQuery, int* maxPlayersLimit, int* pingLimit)
    : MenuDialogWindow(parent, manager), clause(clause), skipQuery(skipQuery), maxPlayersLimit(maxPlayersLimit),
      pingLimit(pingLimit)
{
    panel = new MenuWindow(this, manager, Color(0.0f, 0.0f, 0.0f, 0.0f));
    panel->SetBorderStyle("Menu/BorderSimple*01.tex");
    // Half the width less half of 360 centres the panel: a window 1024 wide puts it at 332.
    panel->SetRect(GetPosition().width / 2.0f - 180.0f, 24.0f, 360.0f, 520.0f);
    AddChild(panel);

    AdvancedSearchLabel(panel, "xtagLobbySearchTitle", nullptr, 180.0f, 32.0f, 16.0f, GraphicsCanvas::XAlignCenter);
    AdvancedSearchLabel(panel, "xtagLobbySearchPingBelow", nullptr, 140.0f, 61.0f, 14.0f, GraphicsCanvas::XAlignRight);
    pingBox = new MenuEditBox(panel, "Menu/BorderTextBox*01.tex", kAdvancedSearchFont, kAdvancedSearchWhite, 14.0f,
                              Rect(155.0f, 51.0f, 100.0f, 20.0f), true);
    // The boxes accept more than a valid limit needs; OnEditBoxEvent does the real trimming as
    // text is entered.
    pingBox->SetMaxLength(14);
    pingBox->AddListener(this);
    panel->AddChild(pingBox);
    pingBox->SetFocus(true);
    AdvancedSearchLabel(panel, "xtagLobbySearchMaxPlayers", nullptr, 140.0f, 87.0f, 14.0f, GraphicsCanvas::XAlignRight);
    maxPlayersBox = new MenuEditBox(panel, "Menu/BorderTextBox*01.tex", kAdvancedSearchFont, kAdvancedSearchWhite,
                                    14.0f, Rect(155.0f, 77.0f, 100.0f, 20.0f), true);
    maxPlayersBox->SetMaxLength(14);
    maxPlayersBox->AddListener(this);
    panel->AddChild(maxPlayersBox);

    AdvancedSearchLabel(panel, "xtagLobbySearchShow", nullptr, 175.0f, 113.0f, 14.0f, GraphicsCanvas::XAlignCenter);
    AdvancedSearchLabel(panel, "xtagLobbySearchHide", nullptr, 215.0f, 113.0f, 14.0f, GraphicsCanvas::XAlignCenter);
    AdvancedSearchLabel(panel, "xtagLobbySearchLanguage", nullptr, 140.0f,
                        AdvancedSearchRowY(kAdvancedSearchLanguageRow) - kAdvancedSearchRowStep, 14.0f,
                        GraphicsCanvas::XAlignRight);
    for (int i = 0; i < kRowCount; ++i)
        rows[i] = new MenuSearchRow(panel, this, i, AdvancedSearchRowY(i));

    // The buttons stand one step below the last row: row 11 is at 451, so they are at 477.
    const float buttonsY = AdvancedSearchRowY(kRowCount - 1) + kAdvancedSearchRowStep;
    searchButton = new MenuButton(panel, "xtagLobbySearchSearch", "Menu/ButtonSmall*01.tex", kAdvancedSearchFont, 14.0f,
                                  kAdvancedSearchWhite, 0.0f, buttonsY, nullptr, nullptr, false, false, 0);
    // The button's width is known only once it exists, so it is moved afterwards to end at 170.
    // With Cancel starting at 190, the gap is centred on the panel's middle, 180.
    searchButton->SetPosition(170.0f - searchButton->GetPosition().width, buttonsY);
    searchButton->AddListener(this);
    panel->AddChild(searchButton);
    cancelButton = new MenuButton(panel, "xtagLobbySearchCancel", "Menu/ButtonSmall*01.tex", kAdvancedSearchFont, 14.0f,
                                  kAdvancedSearchWhite, 190.0f, buttonsY, nullptr, nullptr, false, false, 0);
    cancelButton->AddListener(this);
    panel->AddChild(cancelButton);

    // This has to come last, as it writes into the boxes and rows made above.
    LoadSettings();
}

MenuAdvancedSearch::~MenuAdvancedSearch()
{
    // The rows' controls are the panel's; the rows themselves are this window's.
    for (MenuSearchRow*& row : rows) {
        delete row;
        row = nullptr;
    }
}

// Gives the condition that leaves one kind of game out of the results. Each starts with " and ",
// so that they can be strung together after an earlier condition: row 2 gives " and (gametype !=
// 'P')" and row 4 gives " and (kvz58_ != 0)". A row number out of range gives an empty text.
std::u16string MenuAdvancedSearch::RowClause(int row)
{
    if (row == 0)
        return u" and (numplayers != maxplayers)";
    if (row < 0 || row >= kRowCount || kAdvancedSearchRows[row].key == nullptr)
        return std::u16string();
    const AdvancedSearchRowDef& def = kAdvancedSearchRows[row];
    std::u16string value;
    if (def.value != -1)
        value = Utf8ToUtf16(std::to_string(def.value));
    else if (def.text != nullptr)
        value = u"'" + std::u16string(def.text) + u"'";
    return u" and (" + std::u16string(def.key) + u" != " + value + u")";
}

void MenuAdvancedSearch::BuildClause()
{
    // Cleared first because the rows append to it; text from an earlier search would otherwise
    // stay in the query.
    if (clause != nullptr)
        clause->clear();
    int hidden = 0;
    for (int i = 0; i < kRowCount; ++i) {
        if (!rows[i]->IsHidden())
            continue;
        ++hidden;
        if (clause != nullptr)
            *clause += RowClause(i);
    }
    // With every kind of game hidden nothing could match, so the caller is told to leave the query
    // out.
    if (skipQuery != nullptr)
        *skipQuery = hidden == kRowCount ? 1 : 0;
    // An empty box leaves its limit as it was.
    if (pingLimit != nullptr && !pingBox->GetText().empty())
        *pingLimit = AdvancedSearchBoxValue(pingBox->GetText());
    if (maxPlayersLimit != nullptr && !maxPlayersBox->GetText().empty())
        *maxPlayersLimit = AdvancedSearchBoxValue(maxPlayersBox->GetText());
}

void MenuAdvancedSearch::Search()
{
    // Must run before SaveSettings, which takes the limits from the caller's variables and not
    // from the boxes. An empty box therefore saves the limit that was already in force.
    BuildClause();
    closed = true;
    cancelled = false;
    SaveSettings();
}

void MenuAdvancedSearch::Cancel()
{
    // Only the clause is reset: the limits and the skip flag keep their values, and nothing is
    // saved.
    if (clause != nullptr)
        clause->clear();
    cancelled = true;
    closed = true;
}

void MenuAdvancedSearch::SaveSettings()
{
    AdvancedSearchSettings settings;
    settings.pingLimit = pingLimit != nullptr ? *pingLimit : 0;
    settings.maxPlayersLimit = maxPlayersLimit != nullptr ? *maxPlayersLimit : 0;
    for (int i = 0; i < kRowCount; ++i)
        settings.hidden[i] = rows[i]->IsHidden();
    AdvancedSearchFile::Save(AdvancedSearchFile::GetPath(Game::GetSaveDataFolder()), settings);
}

void MenuAdvancedSearch::LoadSettings()
{
    AdvancedSearchSettings settings;
    // With no usable file, the boxes keep their initial text and every row stays on show, as its
    // constructor set it.
    if (!AdvancedSearchFile::Load(AdvancedSearchFile::GetPath(Game::GetSaveDataFolder()), settings))
        return;
    pingBox->SetText(Utf8ToUtf16(std::to_string(settings.pingLimit)));
    maxPlayersBox->SetText(Utf8ToUtf16(std::to_string(settings.maxPlayersLimit)));
    for (int i = 0; i < kRowCount; ++i)
        rows[i]->SetHidden(settings.hidden[i]);
}

void MenuAdvancedSearch::OnButtonEvent(MenuButton* button)
{
    if (button == nullptr || closed)
        return;
    if (button == searchButton) {
        Search();
        return;
    }
    if (button == cancelButton) {
        Cancel();
        return;
    }
    // Setting the pair again keeps one toggle checked, even when the one clicked was already on.
    for (MenuSearchRow* row : rows) {
        if (button == row->GetShowToggle())
            row->SetHidden(false);
        else if (button == row->GetHideToggle())
            row->SetHidden(true);
    }
}

void MenuAdvancedSearch::OnEditBoxEvent(MenuEditBox* editBox)
{
    if (editBox != pingBox && editBox != maxPlayersBox)
        return;
    std::u16string text = editBox->GetText();
    if (text.empty())
        return;
    const char16_t last = text.back();
    // Only the newest character and the length are tested. For ping, "12345" goes back to "1234"
    // and "12x" to "12"; for players a single digit from 2 to 6 stays, so "1" is emptied and "23"
    // becomes "2".
    const bool keep = editBox == pingBox ? (last >= u'0' && last <= u'9' && text.size() <= 4)
                                         : (last >= u'2' && last <= u'6' && text.size() <= 1);
    if (keep)
        return;
    text.pop_back();
    editBox->SetText(text);
}

} // namespace GAME
