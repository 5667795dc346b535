/*
 * Builds one tab of the settings screen and keeps its controls in step with the options copy it
 * shares with the menu. Each Add method places a control on the current row, fills it from the
 * options and records it in a map from control to option. Events travel back through those maps:
 * the handler looks up the sender, writes the new value to the copy and tells the menu that
 * something changed. The Refresh methods go the other way, from options to controls, after a
 * reset.
 */
#include "Main/Menus/MenuOptionsPage.h"

#include <cstdio>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Menus/MenuKeyBindingList.h"
#include "Main/Menus/MenuOptionsMenu.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuDropBox.h"
#include "Main/Widgets/MenuRichText.h"
#include "Main/Widgets/MenuSlider.h"
#include "Main/Widgets/MenuToggleButton.h"

namespace GAME {

namespace {

const Color kOptionsPageWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color kOptionsPageBlack(0.0f, 0.0f, 0.0f, 1.0f);

// The text of a tag through the plain format, as every option label is shown.
std::u16string OptionsPageText(const char* tag)
{
    // A missing manager, tag or translation gives an empty string, so callers can use the result
    // without a check.
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr && tag != nullptr ? texts->Localize("SimpleStringFormat", tag) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

} // namespace

// The page keeps plain pointers to the menu, the options and the key map and deletes none of them,
// so they have to outlive it.
MenuOptionsPage::MenuOptionsPage(MenuOptionsMenu* menu, MenuWindow* panel, MenuManager* manager,
                                 MenuButton* secondApplyButton, MenuButton* applyButton, Options* options,
                                 const Rect& area, int group, KeyBindingMap* keys)
    : MenuWindow(panel, manager, Color(0.0f, 0.0f, 0.0f, 0.0f)), menu(menu), group(group), keys(keys),
      applyButton(applyButton), secondApplyButton(secondApplyButton), options(options)
{
    SetRect(area.x, area.y, area.width, area.height);
    SetBorderStyle(kBorderPattern);
    // On a page of 750 x 343 the button sits at x 602.5 and y 313. It is the one plain button
    // among the page's own controls and is told apart by its pointer in OnButtonEvent.
    defaultsButton = new MenuButton(this, "tagMenuButton08", MenuOptionsMenu::kButtonPattern,
                                    MenuOptionsMenu::kFontName, 14.0f, kOptionsPageBlack, area.width * 0.65f + 115.0f,
                                    area.height - 30.0f, MenuOptionsMenu::kClickSound, "", false, false, 0);
    defaultsButton->AddListener(this);
    AddChild(defaultsButton);
}

MenuOptionsPage::~MenuOptionsPage() = default;

// Writes the label on the current row without moving to the next one; the caller does that after
// placing its control beside it.
void MenuOptionsPage::AddLabel(const char* labelTag, float xOffset)
{
    auto* label = new MenuRichText(this, labelTag, nullptr, MenuOptionsMenu::kFontName, kLabelSize,
                                   kOptionsPageWhite, 20.0f + xOffset, nextRowY, false, -1, 0);
    label->SetTextAlignment(GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignTop);
    AddChild(label);
}

MenuToggleButton* MenuOptionsPage::AddCheckBox(Options::BoolName option, const char* labelTag,
                                               const char* /*descriptionTag*/, float xOffset)
{
    // The box carries its label: a click on the text toggles it too.
    auto* box = new MenuToggleButton(this, labelTag, kCheckBoxPattern, MenuOptionsMenu::kFontName, kLabelSize,
                                     kOptionsPageWhite, xOffset + 20.0f, nextRowY, 0, false);
    // The value is set before the listener is attached, so filling the box cannot come back as a
    // change made by the player.
    box->SetChecked(options->GetBool(option));
    box->AddListener(this);
    AddChild(box);
    // The map entry is what links the box to its option: without it OnButtonEvent would ignore the
    // click and RefreshControls would pass the box by.
    checkBoxes[box] = option;
    nextRowY += kRowStep;
    return box;
}

MenuSlider* MenuOptionsPage::AddSlider(Options::FloatName option, const char* labelTag,
                                       const char* /*descriptionTag*/, float width, float x)
{
    AddLabel(labelTag, 0.0f);
    auto* slider = new MenuSlider(this, Rect(x, nextRowY, width, 20.0f));
    // The range comes before the value, so the value is placed on the final scale of 0 to 1. The
    // listener follows last, as with the check boxes.
    slider->SetMin(0.0f);
    slider->SetMax(1.0f);
    slider->SetValue(options->GetFloat(option));
    slider->AddListener(this);
    AddChild(slider);
    sliders[slider] = option;
    nextRowY += kRowStep;
    return slider;
}

// Shared by all drop boxes. It uses the current row but leaves nextRowY alone, as the callers
// still need it. The arrow button stands directly to the right of the box, outside its rectangle,
// so the control is 20 wider than kBoxWidth.
MenuDropBox* MenuOptionsPage::MakeDropBox(float x)
{
    auto* box = new MenuDropBox(this, Rect(x, nextRowY, kBoxWidth, kBoxHeight), kDropBoxButton,
                                Rect(x + kBoxWidth, nextRowY + 2.0f, 20.0f, 19.0f), nullptr, kDropBoxSkin);
    box->AddListener(this);
    AddChild(box);
    return box;
}

MenuDropBox* MenuOptionsPage::AddQualityBox(Options::QualityName option, const char* labelTag,
                                            std::initializer_list<const char*> itemTags, float x)
{
    AddLabel(labelTag, 0.0f);
    MenuDropBox* box = MakeDropBox(x);
    // The index of an item is the quality value it stands for, so the tags have to arrive in the
    // order of those values.
    for (const char* tag : itemTags)
        box->AddItem(OptionsPageText(tag));
    box->SetSelectedIndex(options->GetQuality(option));
    qualityBoxes[box] = option;
    nextRowY += kRowStep;
    return box;
}

MenuDropBox* MenuOptionsPage::AddShadowBox(const char* labelTag, float x)
{
    // The helper registers the box under shadowQuality and selects the plain quality index. That
    // is one too low for this list with its extra first entry, so the selection is set again
    // below.
    shadowBox = AddQualityBox(Options::shadowQuality, labelTag,
                              {"xtagOptionShadowsOff", "tagVideoLevel03", "tagVideoLevel02", "tagVideoLevel01"}, x);
    // Shadows switched off show as the first entry; otherwise the quality
    // one further down.
    shadowBox->SetSelectedIndex(options->GetBool(Options::shadows) ? options->GetQuality(Options::shadowQuality) + 1
                                                                   : 0);
    return shadowBox;
}

// Keeps the pointer to the modes and not a copy. The list has to outlive the page and keep its
// order, because OnDropBoxEvent uses the selected index to look up the size.
MenuDropBox* MenuOptionsPage::AddResolutionBox(Options::Int2Name option, const char* labelTag, float x,
                                               const DisplayModes* modes)
{
    AddLabel(labelTag, 0.0f);
    MenuDropBox* box = MakeDropBox(x);
    for (const auto& [width, height] : *modes) {
        // Two ints of up to 11 characters each, the separator and the final zero need 26 bytes, so
        // 48 is enough.
        char size[48];
        std::snprintf(size, sizeof size, "%d x %d", width, height);
        // The text holds only ASCII characters, so each char widens to one UTF-16 unit.
        std::u16string text(size, size + std::char_traits<char>::length(size));
        // Marks the wide sizes: 1280 x 800 is 1.6 and gets the suffix, while 1024 x 768 at 1.33
        // and 1280 x 1024 at 1.25 do not. The height test comes first to avoid dividing by zero.
        if (height > 0 && static_cast<float>(width) / static_cast<float>(height) > 1.5f)
            text += u" (" + OptionsPageText("tagVideoOption23") + u")";
        box->AddItem(text);
    }
    // A second listener next to the page: the page stores the size, and the menu notes that a
    // restart is needed.
    box->AddListener(menu);
    resolutionBoxes[box] = {option, modes};
    resolutionBox = box;
    nextRowY += kRowStep;
    // Comes after the items and the map entry, both of which it needs to select the current size.
    RefreshResolution();
    return box;
}

MenuDropBox* MenuOptionsPage::AddLanguageBox(const char* labelTag, float x)
{
    AddLabel(labelTag, 0.0f);
    MenuDropBox* box = MakeDropBox(x);
    // Languages that are not supported are left out, so an index in this box counts supported
    // languages only. It is not the language's number in the full list.
    if (LocalizationManager* texts = LocalizationManager::Instance())
        for (int language = 0; language < texts->GetNumLanguages(); ++language)
            if (texts->IsLanguageSupported(language))
                box->AddItem(OptionsPageText(LocalizationManager::GetLanguageTag(language).c_str()));
    // The menu handles this choice. The page is a listener as well, but finds the box in neither
    // of its maps and does nothing.
    box->AddListener(menu);
    languageBox = box;
    nextRowY += kRowStep;
    RefreshLanguage();
    return box;
}

MenuKeyBindingList* MenuOptionsPage::AddKeyList(const Rect& area)
{
    // The list gets the same key map that the menu saves on Apply. Its clicks go straight to the
    // menu, which runs the key capture.
    keyList = new MenuKeyBindingList(this, manager, area, clickSound, keys);
    keyList->AddListener(menu);
    AddChild(keyList);
    return keyList;
}

void MenuOptionsPage::RefreshResolution()
{
    for (const auto& [box, entry] : resolutionBoxes) {
        const Options::Int2 wanted = options->GetInt2(entry.first);
        // Stays at the first entry when the stored size is not among the modes, as with a size the
        // display does not offer. If a size is listed twice, the last one is selected, since the
        // loop does not stop at a match.
        int selected = 0;
        for (size_t i = 0; i < entry.second->size(); ++i)
            if ((*entry.second)[i].first == wanted.first && (*entry.second)[i].second == wanted.second)
                selected = static_cast<int>(i);
        box->SetSelectedIndex(selected);
    }
}

void MenuOptionsPage::RefreshLanguage()
{
    LocalizationManager* texts = LocalizationManager::Instance();
    if (languageBox == nullptr || texts == nullptr)
        return;
    const std::string language = options->GetString(Options::language);
    // The number asked for counts supported languages, matching the way AddLanguageBox filled the
    // box.
    languageBox->SetSelectedIndex(texts->GetSupportedLanguageNumber(language.c_str()));
}

// Resolution is not covered here; ResetToDefaults refreshes it separately for the graphics page.
void MenuOptionsPage::RefreshControls()
{
    for (const auto& [box, option] : checkBoxes)
        box->SetChecked(options->GetBool(option));
    for (const auto& [slider, option] : sliders)
        slider->SetValue(options->GetFloat(option));
    for (const auto& [box, option] : qualityBoxes)
        box->SetSelectedIndex(options->GetQuality(option) + (box == shadowBox ? 1 : 0));
    RefreshLanguage();
}

// Searches value by value, because the maps are keyed by control. Null means the page has no box
// for the option, so callers have to check.
MenuToggleButton* MenuOptionsPage::FindCheckBox(Options::BoolName option) const
{
    for (const auto& [box, name] : checkBoxes)
        if (name == option)
            return box;
    return nullptr;
}

MenuSlider* MenuOptionsPage::FindSlider(Options::FloatName option) const
{
    for (const auto& [slider, name] : sliders)
        if (name == option)
            return slider;
    return nullptr;
}

// The shadow box is found under shadowQuality; resolution and language boxes are not in this map.
MenuDropBox* MenuOptionsPage::FindQualityBox(Options::QualityName option) const
{
    for (const auto& [box, name] : qualityBoxes)
        if (name == option)
            return box;
    return nullptr;
}

// Edits that reach the copy end here, and so does a reset. Showing the apply button is also what
// makes the menu ask before it closes.
void MenuOptionsPage::Changed() { menu->ShowApplyButtons(true); }

// Copies a few values from the private copy to the running options, so they take effect before
// Apply. Only the sound and graphics pages do this; the other groups wait until the menu saves and
// reloads.
void MenuOptionsPage::ApplyLivePreview()
{
    Options* running = gEngine != nullptr ? gEngine->GetOptions() : nullptr;
    if (running == nullptr)
        return;
    if (group == Options::GroupSound) {
        for (Options::FloatName name :
             {Options::masterVolume, Options::musicVolume, Options::effectsVolume, Options::dialogVolume})
            running->SetFloat(name, options->GetFloat(name));
    } else if (group == Options::GroupGraphics) {
        // Brightness and contrast have no slider on the video page, but a reset can change them,
        // so they are copied along with gamma.
        for (Options::FloatName name : {Options::gamma, Options::brightness, Options::contrast})
            running->SetFloat(name, options->GetFloat(name));
    }
}

// Resets this page's group only, in a fixed order: general defaults, then those of the graphics
// engine, then the kept window mode, and the controls last so that they show the final values.
void MenuOptionsPage::ResetToDefaults()
{
    // The window mode is never reset here: a reset that went full screen
    // would change the display under the player's pointer.
    const bool fullscreen = options->GetBool(Options::fullscreen);
    options->SetToDefaults(static_cast<Options::GroupName>(group));
    // The bindings are held in the key map and shown by the list, so the list is told to reset
    // them.
    if (group == Options::GroupKeyBindings && keyList != nullptr)
        keyList->ResetToDefaults();
    if (group == Options::GroupGraphics) {
        // Runs after the general defaults, so that whatever the graphics engine sets here is what
        // remains.
        if (GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr)
            graphics->SetOptionsToDefaults(options);
        RefreshResolution();
    }
    // Put back after both steps that may have changed it, and before the controls are refreshed,
    // so the check box shows the kept mode.
    options->SetBool(Options::fullscreen, fullscreen);
    RefreshControls();
    ApplyLivePreview();
    Changed();
}

void MenuOptionsPage::OnButtonEvent(MenuButton* button)
{
    if (button == defaultsButton) {
        ResetToDefaults();
        return;
    }
    // The cast pointer serves only as a search key and is not followed; a button that is not in
    // the map ends the method.
    const auto found = checkBoxes.find(static_cast<MenuToggleButton*>(button));
    if (found == checkBoxes.end())
        return;
    // Takes the state from the box itself, so the option follows what is shown.
    options->SetBool(found->second, found->first->IsChecked());
    Changed();
}

void MenuOptionsPage::OnSliderEvent(MenuSlider* slider)
{
    const auto found = sliders.find(slider);
    if (found == sliders.end())
        return;
    options->SetFloat(found->second, slider->GetValue());
    // The new value has to be in the copy already, as the preview reads from there. It runs on
    // every slider event, so a volume can be heard while it is being dragged.
    ApplyLivePreview();
    Changed();
}

void MenuOptionsPage::OnDropBoxEvent(MenuDropBox* box)
{
    const int index = box->GetSelectedIndex();
    if (const auto quality = qualityBoxes.find(box); quality != qualityBoxes.end()) {
        // With the extra first entry, index 3 switches shadows on and stores quality 2. Index 0
        // only switches them off, so the earlier quality is still there when they come back.
        if (box == shadowBox) {
            // The first entry switches shadows off and keeps the quality.
            options->SetBool(Options::shadows, index > 0);
            if (index > 0)
                options->SetQuality(Options::shadowQuality, static_cast<Options::Quality>(index - 1));
        } else {
            // For the other boxes the index is the quality value itself.
            options->SetQuality(quality->second, static_cast<Options::Quality>(index));
        }
        Changed();
        return;
    }
    // Reached by the resolution and language boxes; only the first has an entry here.
    if (const auto resolution = resolutionBoxes.find(box); resolution != resolutionBoxes.end()) {
        const DisplayModes& modes = *resolution->second.second;
        // Guards the lookup against an empty selection or an index beyond the list; in that case
        // neither the option nor the apply button is touched.
        if (index >= 0 && index < static_cast<int>(modes.size())) {
            options->SetInt2(resolution->second.first, Options::Int2{modes[static_cast<size_t>(index)].first,
                                                                     modes[static_cast<size_t>(index)].second});
            Changed();
        }
    }
}

} // namespace GAME
