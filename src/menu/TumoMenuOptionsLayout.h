#pragma once
/// The options screen: window size, full screen or windowed, music and effect volume. Left and right clicks step a
/// value forwards and backwards in the engine's settings manager; "iApply" applies the changes and writes them to
/// "settings-user.ini", "iBack" drops them.
///
/// The menu function "showOptionsMenu" creates it on first use and reads its file; the menu layout manager keeps
/// it. The live values are copied into the settings on the first showing of the run only, so later showings show
/// what the settings hold. The screen answers clicks only; presses and double clicks of its file do not run.

#include "menu/TumoMenuLayout.h"

#include <array>
#include <string>
#include <vector>

namespace Koro
{
class SettingsManager;
}

namespace Tumo
{

class MenuOptionsLayout : public MenuLayout
{
public:
    /// One entry of a list of choices: its label's string id and its text in the settings.
    struct OptionValue
    {
        Koro::ObjectName textId;
        std::string value;
    };

    /// The elements the screen knows, in the order a click is matched.
    enum Element
    {
        Resolution,
        MusicVolume,
        SoundVolume,
        WindowedMode,
        Apply,
        Back,
        Fsaa,
        GeneralDetail,
        FullscreenFx,
        TextureDetail,
        Brightness,
        SpeechVolume,
        Subtitle,
        ElementCount
    };

    explicit MenuOptionsLayout(const Koro::ObjectDesc& desc);
    ~MenuOptionsLayout() override;

    void load() override;
    bool onMousePress(const Koro::EventArgs& args) override;
    bool onMouseClick(const Koro::EventArgs& args) override;
    bool onMouseDoubleClick(const Koro::EventArgs& args) override;
    void fadeIn(float duration) override;

    /// Shows the settings' values on the four value elements.
    void updateDisplay();
    /// Writes the settings file, then applies; shows the restart notice when a change needs a restart, else goes back.
    void apply();
    /// Drops the changes and goes back.
    void cancel();

    /// The entry after (before) the one of that value, wrapping round; the first (last) one for a value none has.
    static OptionValue nextValue(const std::vector<OptionValue>& list, const std::string& value);
    static OptionValue previousValue(const std::vector<OptionValue>& list, const std::string& value);
    /// The label of the entry of that value, or the value itself.
    static std::string getValueText(const std::vector<OptionValue>& list, const std::string& value);
    /// The window size after (`forward`) or before the current one in the supported list; the current one for an
    /// empty list.
    static std::string stepWindowSize(const std::vector<std::string>& sizes, const std::string& current, bool forward);
    /// A volume text moved by one step and kept within 0 and 1.
    static std::string stepVolume(const std::string& volume, bool up);

    const std::vector<OptionValue>& getFsaaValues() const { return fsaaValues; }

private:
    void onElementClicked(Element element, unsigned int button);
    void setText(Element element, const std::string& text);

    Koro::SettingsManager* settings = nullptr;
    std::array<ItemData*, ElementCount> elements{};
    std::vector<OptionValue> qualityValues;
    std::vector<OptionValue> fsaaValues;
    std::vector<OptionValue> levelValues;
    std::vector<OptionValue> lowHighValues;

    /// Whether the live values have yet to be copied into the settings; once per run, not per screen.
    static bool s_isFirstFadeIn;
};

} // namespace Tumo
