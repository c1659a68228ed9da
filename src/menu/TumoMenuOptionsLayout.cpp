#include "menu/TumoMenuOptionsLayout.h"

#include "menu/TumoMenuLayoutManager.h"

#include "KoroStringConverter.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/InputEventArgs.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Settings.h"
#include "engine/sound/SoundManagerOAL.h"

#include <algorithm>

namespace Tumo
{

bool MenuOptionsLayout::s_isFirstFadeIn = true;

namespace
{
constexpr const char* ElementNames[MenuOptionsLayout::ElementCount] = {
    "iResolution",    "iMusicVolume",  "iSoundVolume",   "iWindowedMode", "iApply",        "iBack",     "iFSAA",
    "iGeneralDetail", "iFullscreenFX", "iTextureDetail", "iBrightness",   "iSpeechVolume", "iSubtitle",
};

constexpr const char* WindowSizeKey = "window_size";
constexpr const char* MusicVolumeKey = "music_volume";
constexpr const char* EffectVolumeKey = "effect_volume";
constexpr const char* FullscreenKey = "fullscreen";
constexpr const char* SelectSound = "menu_select";
constexpr float VolumeStep = 0.1f;
constexpr float PercentPerUnit = 100.0f;

using OptionList = std::vector<MenuOptionsLayout::OptionValue>;

const OptionList QualityValues = {
    {"ID_MENU_VERY_LOW", "VeryLow"},   {"ID_MENU_LOW", "Low"}, {"ID_MENU_MEDIUM", "Medium"}, {"ID_MENU_HIGH", "High"},
    {"ID_MENU_VERY_HIGH", "VeryHigh"},
};
const OptionList FsaaValues = {
    {"ID_MENU_OFF", "0"},      {"ID_MENU_FSAA_2X2", "2"},    {"ID_MENU_FSAA_4X4", "4"},
    {"ID_MENU_FSAA_8X8", "8"}, {"ID_MENU_FSAA_16X16", "16"},
};
const OptionList LevelValues = {
    {"ID_MENU_OFF", "off"},
    {"ID_MENU_LOW", "low"},
    {"ID_MENU_MEDIUM", "medium"},
    {"ID_MENU_HIGH", "high"},
};
const OptionList LowHighValues = {
    {"ID_MENU_LOW", "low"},
    {"ID_MENU_HIGH", ""},
};

MenuLayoutManager& menus()
{
    return MenuLayoutManager::getInstance();
}

std::string percentText(const std::string& volume)
{
    return Koro::toString(Koro::Math::round(Koro::fromString<float>(volume) * PercentPerUnit)) + "%";
}
} // namespace

MenuOptionsLayout::MenuOptionsLayout(const Koro::ObjectDesc& desc) : MenuLayout(desc) {}

MenuOptionsLayout::~MenuOptionsLayout() = default;

void MenuOptionsLayout::load()
{
    elements.fill(nullptr);
    qualityValues.clear();
    fsaaValues.clear();
    levelValues.clear();
    lowHighValues.clear();
    MenuLayout::load();
    for (ItemData& item : items)
        for (int element = 0; element < ElementCount; ++element)
            if (item.name == ElementNames[element])
                elements[element] = &item;
    qualityValues = QualityValues;
    fsaaValues = FsaaValues;
    levelValues = LevelValues;
    lowHighValues = LowHighValues;
}

bool MenuOptionsLayout::onMousePress(const Koro::EventArgs&)
{
    return false;
}

bool MenuOptionsLayout::onMouseDoubleClick(const Koro::EventArgs&)
{
    return false;
}

void MenuOptionsLayout::fadeIn(float duration)
{
    Koro::Application& application = Koro::Application::getInstance();
    settings = application.getSettingsManager();
    MenuLayout::fadeIn(duration);
    if (s_isFirstFadeIn)
    {
        Koro::SoundManagerOAL& sound = Koro::SoundManagerOAL::getInstance();
        settings->set(WindowSizeKey, Koro::toString(application.getWindowSize()), true);
        settings->set(MusicVolumeKey, Koro::toString(sound.getMusicVolume()), true);
        settings->set(EffectVolumeKey, Koro::toString(sound.getEffectVolume()), true);
        settings->set(FullscreenKey, Koro::toString(application.isFullscreen()), true);
    }
    s_isFirstFadeIn = false;
    updateDisplay();
}

bool MenuOptionsLayout::onMouseClick(const Koro::EventArgs& args)
{
    const auto* mouse = dynamic_cast<const Koro::MouseEventArgs*>(&args);
    const unsigned int button = mouse ? mouse->getButton() : Koro::MouseEventArgs::NoButton;
    if (button == Koro::MouseEventArgs::Left || button == Koro::MouseEventArgs::Right)
        for (int element = 0; element < ElementCount; ++element)
            if (elements[element] && elements[element]->window && elements[element]->window == args.getObject())
            {
                onElementClicked(static_cast<Element>(element), button);
                break;
            }
    updateDisplay();
    return false;
}

void MenuOptionsLayout::onElementClicked(Element element, unsigned int button)
{
    if (!settings)
        return;
    const bool forward = button == Koro::MouseEventArgs::Left;
    Koro::SoundManagerOAL& sound = Koro::SoundManagerOAL::getInstance();
    switch (element)
    {
    case Resolution:
        settings->set(WindowSizeKey,
                      stepWindowSize(Koro::Application::getInstance().getSupportedResolutions(),
                                     settings->get(WindowSizeKey), forward),
                      false);
        break;
    case MusicVolume:
    case SoundVolume:
    {
        const char* key = element == MusicVolume ? MusicVolumeKey : EffectVolumeKey;
        settings->set(key, stepVolume(settings->get(key), forward), true);
        break;
    }
    case WindowedMode:
        settings->set(FullscreenKey, settings->get(FullscreenKey) == "true" ? "false" : "true", false);
        break;
    case Apply:
    case Back:
        if (!forward)
            return;
        sound.play(SelectSound);
        if (element == Apply)
            apply();
        else
            cancel();
        return;
    default:
        return;
    }
    sound.play(SelectSound);
}

std::string MenuOptionsLayout::stepWindowSize(const std::vector<std::string>& sizes, const std::string& current,
                                              bool forward)
{
    if (sizes.empty())
        return current;
    auto found = std::find(sizes.begin(), sizes.end(), current);
    if (found == sizes.end())
        return sizes.front();
    if (forward)
        return found + 1 == sizes.end() ? sizes.front() : *(found + 1);
    return found == sizes.begin() ? sizes.back() : *(found - 1);
}

std::string MenuOptionsLayout::stepVolume(const std::string& volume, bool up)
{
    float value = Koro::fromString<float>(volume) + (up ? VolumeStep : -VolumeStep);
    Koro::Math::clampRef(value, 0.0f, 1.0f);
    return Koro::toString(value);
}

void MenuOptionsLayout::apply()
{
    const char* const file = Koro::Application::UserSettingsFileName;
    if (!settings->writeSettingsToFile(file, true, true))
        KORO_LOG_ERROR(std::string("The options could not be stored in '") + file + "'");
    if (!settings->applyAll())
        menus().show("MenuRestartInfo");
    else
        menus().back();
}

void MenuOptionsLayout::cancel()
{
    settings->resetAll();
    menus().back();
}

void MenuOptionsLayout::setText(Element element, const std::string& text)
{
    if (elements[element] && elements[element]->window)
        elements[element]->window->setText(text, true);
}

void MenuOptionsLayout::updateDisplay()
{
    if (!settings)
        return;
    setText(Resolution, settings->get(WindowSizeKey));
    setText(MusicVolume, percentText(settings->get(MusicVolumeKey)));
    setText(SoundVolume, percentText(settings->get(EffectVolumeKey)));
    setText(WindowedMode, menus().getText(settings->get(FullscreenKey) == "false" ? "ID_MENU_ON" : "ID_MENU_OFF"));
}

MenuOptionsLayout::OptionValue MenuOptionsLayout::nextValue(const std::vector<OptionValue>& list,
                                                            const std::string& value)
{
    if (list.empty())
        return {};
    auto found = std::find_if(list.begin(), list.end(), [&](const OptionValue& entry) { return entry.value == value; });
    if (found == list.end() || found + 1 == list.end())
        return list.front();
    return *(found + 1);
}

MenuOptionsLayout::OptionValue MenuOptionsLayout::previousValue(const std::vector<OptionValue>& list,
                                                                const std::string& value)
{
    if (list.empty())
        return {};
    auto found = std::find_if(list.begin(), list.end(), [&](const OptionValue& entry) { return entry.value == value; });
    if (found == list.end() || found == list.begin())
        return list.back();
    return *(found - 1);
}

std::string MenuOptionsLayout::getValueText(const std::vector<OptionValue>& list, const std::string& value)
{
    for (const OptionValue& entry : list)
        if (entry.value == value)
            return menus().getText(entry.textId);
    return value;
}

} // namespace Tumo
