#pragma once

#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "Engine/Framework/Options.h"
#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class KeyBindingMap;
class MenuButton;
class MenuDropBox;
class MenuKeyBindingList;
class MenuOptionsMenu;
class MenuSlider;
class MenuToggleButton;

// One tab of the options screen: rows of labelled controls, each tied to one
// option of the screen's private copy, and a defaults button that resets the
// page's group. Every change shows the screen's apply buttons; slider moves
// and resets are heard at once (volumes and picture).
class MenuOptionsPage : public MenuWindow
{
public:
    using DisplayModes = std::vector<std::pair<int, int>>;

    static constexpr float kFirstRowY = 20.0f;
    static constexpr float kRowStep = 40.0f;
    static constexpr float kLabelSize = 20.0f;
    static constexpr float kBoxWidth = 200.0f;
    static constexpr float kBoxHeight = 23.0f;

    // The rectangle is relative to the panel; the group is the options
    // group the defaults button resets (0 gameplay, 1 keys, 2 video, 3 audio).
    MenuOptionsPage(MenuOptionsMenu* menu, MenuWindow* panel, MenuManager* manager, MenuButton* secondApplyButton,
                    MenuButton* applyButton, Options* options, const Rect& area, int group, KeyBindingMap* keys);
    ~MenuOptionsPage() override;

    void OnButtonEvent(MenuButton* button) override;
    void OnSliderEvent(MenuSlider* slider) override;
    void OnDropBoxEvent(MenuDropBox* box) override;

    // Each adds one row at the next row position, the control at x (the
    // label 20 right of the row's x offset), set from the options copy.
    MenuToggleButton* AddCheckBox(Options::BoolName option, const char* labelTag, const char* descriptionTag,
                                  float xOffset);
    MenuSlider* AddSlider(Options::FloatName option, const char* labelTag, const char* descriptionTag, float width,
                          float x);
    MenuDropBox* AddQualityBox(Options::QualityName option, const char* labelTag,
                               std::initializer_list<const char*> itemTags, float x);
    // The shadow box: "off" and three qualities over two options.
    MenuDropBox* AddShadowBox(const char* labelTag, float x);
    MenuDropBox* AddResolutionBox(Options::Int2Name option, const char* labelTag, float x,
                                  const DisplayModes* modes);
    MenuDropBox* AddLanguageBox(const char* labelTag, float x);
    MenuKeyBindingList* AddKeyList(const Rect& area);
    // Rows start again at the top (a second column).
    void RestartRows() { nextRowY = kFirstRowY; }

    void RefreshResolution();
    void RefreshLanguage();
    // The controls again from the copy.
    void RefreshControls();
    // Volumes (audio page) or picture (video page) of the copy into the
    // running engine's options.
    void ApplyLivePreview();
    // The defaults button.
    void ResetToDefaults();

    int GetGroup() const { return group; }
    MenuButton* GetDefaultsButton() const { return defaultsButton; }
    MenuKeyBindingList* GetKeyList() const { return keyList; }
    MenuDropBox* GetResolutionBox() const { return resolutionBox; }
    MenuDropBox* GetLanguageBox() const { return languageBox; }
    MenuDropBox* GetShadowBox() const { return shadowBox; }
    // The control of an option on this page; null when it has none.
    MenuToggleButton* FindCheckBox(Options::BoolName option) const;
    MenuSlider* FindSlider(Options::FloatName option) const;
    MenuDropBox* FindQualityBox(Options::QualityName option) const;

    static constexpr const char* kCheckBoxPattern = "Menu/ButtonCheckBox*01.tex";
    static constexpr const char* kBorderPattern = "Menu/BorderTab*01.tex";
    static constexpr const char* kDropBoxSkin = "DropBoxSkin.uis";
    static constexpr const char* kDropBoxButton = "Menu/DropBoxButtonDown.tex";

private:
    void AddLabel(const char* labelTag, float xOffset);
    MenuDropBox* MakeDropBox(float x);
    void Changed();

    MenuOptionsMenu* menu;
    float nextRowY = kFirstRowY;
    MenuButton* defaultsButton = nullptr;
    int group;
    MenuKeyBindingList* keyList = nullptr;
    KeyBindingMap* keys;
    MenuButton* applyButton;
    MenuButton* secondApplyButton;
    Options* options;
    std::map<MenuToggleButton*, Options::BoolName> checkBoxes;
    std::map<MenuSlider*, Options::FloatName> sliders;
    std::map<MenuDropBox*, Options::QualityName> qualityBoxes;
    std::map<MenuDropBox*, std::pair<Options::Int2Name, const DisplayModes*>> resolutionBoxes;
    MenuDropBox* resolutionBox = nullptr;
    MenuDropBox* languageBox = nullptr;
    MenuDropBox* shadowBox = nullptr;
};

} // namespace GAME
