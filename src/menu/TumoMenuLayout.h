#pragma once
/// One menu screen: the items read from its layout file, the GUI elements made for them, and a fade in and out
/// carried by one background element.
///
/// The menu layout manager creates every layout by name, keeps it for the whole run and drives it: the creator
/// reads the file once with `initFromXmlFile`; every showing then runs `load` (the elements), `fadeIn`, and later
/// `fadeOut`, which frees the elements again when it has finished. The end of each fade is announced with
/// "EventFadingInFinished" and "EventFadingOutFinished". While shown, the elements' mouse events run the items'
/// event records (colour, text, image, sound, a line of Lua, a menu function for the manager). Screens derive from
/// it and replace some of the virtual operations. The layout owns its items and their records; the elements belong
/// to the GUI window manager. Main thread only.

#include "KoroPtr.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/ObjectName.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Koro
{
class GUIWindow;
}

namespace Tumo
{

class MenuLayout : public Koro::Object
{
public:
    static const Koro::ObjectName EventFadingInFinished;
    static const Koro::ObjectName EventFadingOutFinished;

    /// The mouse events an item can answer, by the index of their record.
    enum EventIndex
    {
        MouseEnters = 0,
        MouseLeaves,
        MousePress,
        MousePressLeft,
        MousePressRight,
        MouseRelease,
        MouseReleaseLeft,
        MouseReleaseRight,
        MouseClick,
        MouseClickLeft,
        MouseClickRight,
        MouseDoubleClick,
        MouseWheelUp,
        MouseWheelDown,
        EventCount
    };
    /// The index of an event's name in a layout file; names it does not know stand for `MouseEnters`.
    static int eventIndexOf(const std::string& eventName);

    /// What an item does when one mouse event happens to it.
    struct EventData
    {
        std::string image;
        Ogre::ColourValue colour = Ogre::ColourValue::White;
        Koro::ObjectName text;
        std::string sound;
        std::string luaFunc;
        std::string func;
        std::string effectCutscene;
    };

    /// One element of the screen as the file describes it. Copies share the records, which the layout owns.
    struct ItemData
    {
        static constexpr const char* TextType = "GUITextElement";
        static constexpr const char* ImageType = "GUIImageElement";

        /// The element `load` made for the item; null while there is none, and always for another type.
        Koro::GUIWindow* window = nullptr;
        std::string name;
        std::string type;
        std::string image;
        Koro::ObjectName text;
        std::string font;
        std::string parent;
        bool enabled = true;
        bool visible = true;
        bool alwaysOnTop = true;
        bool inheritAlpha = false;
        std::uint32_t horzAlign = 6;
        std::uint32_t vertAlign = 0;
        Ogre::Vector2 position{0.0f, 0.0f};
        Ogre::Vector2 size{1.0f, 1.0f};
        Ogre::ColourValue colour = Ogre::ColourValue::White;
        std::array<EventData*, EventCount> events{};

        void reset() { *this = ItemData(); }
        bool isText() const { return type == TextType; }
        bool isImage() const { return type == ImageType; }
        /// Whether the item is of a type that gets an element.
        bool hasElementType() const { return isText() || isImage(); }
    };

    explicit MenuLayout(const Koro::ObjectDesc& desc);
    ~MenuLayout() override;

    /// Reads the layout file into the items, once: a layout that holds items ignores later calls. A file that is
    /// missing or malformed leaves the layout empty, with the reason logged; a faulty item is logged and skipped.
    virtual void initFromXmlFile(const std::string& fileName);
    /// Requests and sets up the items' elements.
    virtual void load();
    virtual bool onMouseEnters(const Koro::EventArgs& args);
    virtual bool onMouseLeaves(const Koro::EventArgs& args);
    virtual bool onMousePress(const Koro::EventArgs& args);
    virtual bool onMouseRelease(const Koro::EventArgs& args);
    virtual bool onMouseClick(const Koro::EventArgs& args);
    virtual bool onMouseWheelUp(const Koro::EventArgs& args);
    virtual bool onMouseWheelDown(const Koro::EventArgs& args);
    virtual bool onMouseDoubleClick(const Koro::EventArgs& args);
    virtual bool onMouseWheelMoved(const Koro::EventArgs& args);
    virtual void fadeIn(float duration);
    virtual void fadeOut(float duration);
    /// Re-places the elements after a change of window size; the base places nothing.
    virtual void updateLayout();
    virtual void onFadedIn();
    virtual void onFadedOut();
    /// Runs the record of one event of one item; null does nothing.
    virtual void executeEvent(ItemData* item, int eventIndex);
    virtual void resetElements();

    void connectOnEvents();
    void disconnectEvents();
    void freeElements();
    bool onFadeInFinished(const Koro::EventArgs& args);
    bool onFadeOutFinished(const Koro::EventArgs& args);
    Koro::GUIWindow* getBackground() const { return background; }
    bool isLoaded() const { return loaded; }
    float getBackgroundAlpha() const { return backgroundAlpha; }
    const std::vector<ItemData>& getItems() const { return items; }

    // Element operations, by item name. An unknown name is logged and changes nothing; values go to the item
    // record whether or not the elements exist.
    void animateElementColor(const std::string& name, const Ogre::ColourValue& colour);
    void animateElementAlpha(const std::string& name, float alpha, float duration);
    bool isElementEnabled(const std::string& name);
    bool isElementVisible(const std::string& name);
    void setElementColor(const std::string& name, const Ogre::ColourValue& colour);
    void setElementText(const std::string& name, const Koro::ObjectName& textId);
    void setElementImage(const std::string& name, const std::string& image);
    void setElementAlpha(const std::string& name, float alpha);
    void setElementVisible(const std::string& name, bool visible);
    void setElementEnabled(const std::string& name, bool enabled);
    // The same for one event record of the item; a record the item lacks raises an assertion.
    void setElementLuaFunc(const std::string& name, const std::string& eventName, const std::string& luaFunc);
    void setElementImage(const std::string& name, const std::string& eventName, const std::string& image);
    void setElementColor(const std::string& name, const std::string& eventName, const Ogre::ColourValue& colour);
    void setElementText(const std::string& name, const std::string& eventName, const Koro::ObjectName& textId);
    void setElementAlpha(const std::string& name, const std::string& eventName, float alpha);

    void showText(const std::string& text);

    static bool parseFloat(const char* text, float& value);
    static bool parseString(const char* text, std::string& value);

protected:
    /// The first item whose element is the event's sender, or null.
    ItemData* findItemBySender(const Koro::EventArgs& args);
    ItemData* findItem(const std::string& name);
    /// The item's text in the menus' string table.
    static std::string localisedText(const Koro::ObjectName& id);
    /// Whether the item takes the mouse. While a fade runs its element stays as it is, and the end of a fade-in
    /// applies the choice: an element that took the mouse before the layout's handlers are connected would take the
    /// pointer's entering with none to hear it, and stay unlit under a resting pointer.
    void applyEnabled(ItemData& item, bool enabled);

    bool swallowNextClick = false;
    bool loaded = false;
    std::string wheelUpLuaFunc;
    std::string wheelDownLuaFunc;
    std::string introCutscene;
    std::string extroCutscene;
    std::vector<ItemData> items;
    std::list<refs::Ptr<Connection>> connections;
    Koro::GUIWindow* background = nullptr;
    float backgroundAlpha = 1.0f;
    /// The end of the running fade; replaced by the next fade, so that each fade ends once.
    refs::Ptr<Connection> fadeConnection;

private:
    /// Reads one item element into `item`; false, with the reason logged, for an item that cannot be used.
    bool readItem(const std::string& fileName, const TiXmlElement& element, ItemData& item);
    void readEvents(const std::string& fileName, const TiXmlElement& events, ItemData& item);
    void placeElement(ItemData& item);
    void attachToParent(ItemData& item);
    /// The element operations' look-up: logs the miss under the operation's name and line.
    ItemData* findItemFor(const std::string& name, const char* operation, int line);
    /// The record operations' look-up: the item as above, then the record, whose absence raises the assertion.
    template <int Line, int AssertLine>
    EventData* recordFor(const std::string& name, const std::string& eventName, const char* operation);

    /// Every record read, owned here; the items point into it.
    std::vector<std::unique_ptr<EventData>> records;
};

} // namespace Tumo
