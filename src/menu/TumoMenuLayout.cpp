#include "menu/TumoMenuLayout.h"
#include "TumoSharedNames.h"

#include "menu/TumoMenuLayoutManager.h"

#include "KoroEventHandler.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/InputEventArgs.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Application.h"
#include "engine/script/ScriptInterpreter.h"
#include "engine/sound/SoundManagerOAL.h"

#include <OgreRenderWindow.h>

namespace Tumo
{

const Koro::ObjectName MenuLayout::EventFadingInFinished("EventFadingInFinished");
const Koro::ObjectName MenuLayout::EventFadingOutFinished("EventFadingOutFinished");

namespace
{

/// The seconds of the colour and alpha changes of an item's events.
constexpr float EventAnimationSeconds = 0.25f;
constexpr unsigned int LinearAnimation = 0;
/// A position or size with a component above this is in pixels, else relative to the parent.
constexpr float RelativeLimit = 2.0f;
/// Pixel sizes in layout files are for a screen of this height.
constexpr float DesignScreenHeight = 768.0f;
constexpr const char* SoundSuffix = ".ogg";

/// The shared picture behind the menus, by layout; every other layout shows the sub-menu picture.
constexpr std::pair<const char*, const char*> BackgroundPictures[] = {
    {"MenuStart", "menu_background.png"},
    {"MenuIngame", "menu_background.png"},
    {"MenuCredits", "screen_credits.png"},
};
constexpr const char* SubMenuPicture = "screen_start_submenu.png";

bool isPixelValue(const Ogre::Vector2& value)
{
    return value.x > RelativeLimit || value.y > RelativeLimit;
}

Koro::GUIWindowManager& windows()
{
    return Koro::GUIWindowManager::getInstance();
}

float renderWindowHeight()
{
    Koro::Application* application = Koro::Application::getInstancePtr();
    if (!application)
        return DesignScreenHeight;
    if (Ogre::RenderWindow* window = application->getRenderWindow())
        return static_cast<float>(window->getHeight());
    return static_cast<float>(application->getWindowSize().height);
}

void setInheritsAlpha(Koro::GUIWindow* window, bool inherits)
{
    if (window && window->hasObjectProperty(Koro::GUIWindow::InheritsAlphaProperty.getName()))
        window->setBool(Koro::GUIWindow::InheritsAlphaProperty.getName(), inherits);
}

/// Text elements change colour smoothly where they can.
void animateTextColour(Koro::GUIWindow& window, const Ogre::ColourValue& colour)
{
    if (window.hasObjectProperty(Koro::GUIWindow::TextColourProperty.getName()))
        window.animate(Koro::GUIWindow::TextColourProperty.getName(), colour, EventAnimationSeconds, LinearAnimation);
    else
        window.setTextColour(colour);
}

/// An image element shows its picture, or without one a plain rectangle in its colour.
void applyImageOrFill(Koro::GUIWindow& window, const std::string& image)
{
    if (!image.empty())
    {
        window.setImage(image);
        window.setFillEnabled(false);
    }
    else
        window.setFillEnabled(true);
}

} // namespace

MenuLayout::MenuLayout(const Koro::ObjectDesc& desc) : Koro::Object(desc.getObjectName())
{
    background = windows().create(desc.getObjectName(), Koro::GUIWindow::ImageElementType);
    background->setSize(Koro::UVector2({1.0f, 0.0f}, {1.0f, 0.0f}));
    background->setPosition(Koro::UVector2({0.0f, 0.0f}, {0.0f, 0.0f}));
    background->setFrameEnabled(false);
    background->setFillEnabled(false);
    background->hide();
    background->setAlwaysOnTop(true);
    addEvent(EventFadingInFinished);
    addEvent(EventFadingOutFinished);
}

MenuLayout::~MenuLayout()
{
    fadeConnection = refs::null;
    if (Koro::GUIWindowManager::getInstancePtr())
        freeElements();
    else
        disconnectEvents();
}

std::string MenuLayout::localisedText(const Koro::ObjectName& id)
{
    if (MenuLayoutManager* manager = MenuLayoutManager::getInstancePtr())
        return manager->getText(id);
    return id.toString();
}

void MenuLayout::load()
{
    for (ItemData& item : items)
    {
        if (item.isText())
        {
            item.window = windows().requestTextElement(item.name, true);
            placeElement(item);
            Koro::GUIWindow& window = *item.window;
            window.setHorizontalAlignment(item.horzAlign);
            window.setVerticalAlignment(item.vertAlign);
            window.setTextColour(item.colour);
            window.setAlpha(1.0f);
            if (item.text.isValid())
                window.setText(localisedText(item.text), true);
            window.setFont(item.font.empty() ? Koro::GUIWindow::getDefaultFont() : item.font);
            window.moveToFront();
            window.setAlwaysOnTop(item.alwaysOnTop);
            window.setEnabled(item.enabled);
            window.setVisible(item.visible);
            window.setFillEnabled(false);
            attachToParent(item);
            window.setFrameEnabled(false);
        }
        else if (item.isImage())
        {
            item.window = windows().requestImageElement(item.name);
            placeElement(item);
            Koro::GUIWindow& window = *item.window;
            window.setAlpha(item.colour.a);
            window.setFrameEnabled(false);
            if (!item.image.empty())
            {
                window.setImage(item.image);
                window.setFillEnabled(false);
            }
            else
            {
                window.setFillEnabled(true);
                window.setColour(item.colour);
                window.setImage("");
            }
            window.moveToFront();
            window.setAlwaysOnTop(item.alwaysOnTop);
            window.setEnabled(item.enabled);
            window.setVisible(item.visible);
            attachToParent(item);
        }
    }
    loaded = true;
}

void MenuLayout::placeElement(ItemData& item)
{
    Koro::GUIWindow& window = *item.window;
    if (isPixelValue(item.position))
        window.setPixelPosition(item.position);
    else
        window.setPosition(item.position);
    if (isPixelValue(item.size))
    {
        const float scale = renderWindowHeight() / DesignScreenHeight;
        window.setSize(Koro::UVector2({0.0f, item.size.x * scale}, {0.0f, item.size.y * scale}));
    }
    else
        window.setSize(item.size);
}

void MenuLayout::attachToParent(ItemData& item)
{
    if (background && item.parent.empty())
    {
        item.window->setParent(background);
        return;
    }
    setInheritsAlpha(item.window, item.inheritAlpha);
    Koro::GUIWindow* parent = windows().getByName(item.parent, false);
    if (!parent)
        parent = windows().requestImageElement(item.parent);
    item.window->setParent(parent);
}

void MenuLayout::freeElements()
{
    for (ItemData& item : items)
    {
        if (item.isText())
            windows().freeTextElement(item.name);
        else if (item.isImage())
            windows().freeImageElement(item.name);
        else
            continue;
        item.window = nullptr;
    }
    disconnectEvents();
    loaded = false;
}

void MenuLayout::disconnectEvents()
{
    connections.clear();
}

void MenuLayout::connectOnEvents()
{
    using Handler = bool (MenuLayout::*)(const Koro::EventArgs&);
    // Each handler calls the virtual operation, so that a screen's own replacement is the one that runs.
    static const std::pair<const Koro::ObjectName*, Handler> ElementEvents[] = {
        {&Koro::GUIWindow::EventMouseEnters, &MenuLayout::onMouseEnters},
        {&Koro::GUIWindow::EventMouseLeaves, &MenuLayout::onMouseLeaves},
        {&Koro::GUIWindow::EventMousePress, &MenuLayout::onMousePress},
        {&Koro::GUIWindow::EventMouseRelease, &MenuLayout::onMouseRelease},
        {&Koro::GUIWindow::EventMouseClick, &MenuLayout::onMouseClick},
        {&Koro::GUIWindow::EventMouseDoubleClick, &MenuLayout::onMouseDoubleClick},
        {&Koro::GUIWindow::EventMouseWheelUp, &MenuLayout::onMouseWheelUp},
        {&Koro::GUIWindow::EventMouseWheelDown, &MenuLayout::onMouseWheelDown},
    };

    disconnectEvents();
    for (ItemData& item : items)
    {
        if (!item.hasElementType())
            continue;
        if (!item.window)
        {
            Koro::logMessage("Tumo::MenuLayout::connectOnEvents", 548, Koro::LogLevel::Error,
                             "Element '" + item.name + "' is not existing");
            continue;
        }
        for (const auto& [event, handler] : ElementEvents)
            connections.push_back(Koro::connectHandler(*item.window, *event, this, handler, 0, true, false));
    }
    connections.push_back(Koro::connectHandler(Koro::InputSystem::getInstance(),
                                               Koro::InputSystem::EventMouseWheelMoved, this,
                                               &MenuLayout::onMouseWheelMoved, 0, true, false));
}

MenuLayout::ItemData* MenuLayout::findItemBySender(const Koro::EventArgs& args)
{
    Koro::Object* sender = args.getObject();
    if (!sender)
        return nullptr;
    for (ItemData& item : items)
        if (item.window && item.window == sender)
            return &item;
    return nullptr;
}

MenuLayout::ItemData* MenuLayout::findItem(const std::string& name)
{
    for (ItemData& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

namespace
{
unsigned int buttonOf(const Koro::EventArgs& args)
{
    const auto* mouse = dynamic_cast<const Koro::MouseEventArgs*>(&args);
    return mouse ? mouse->getButton() : Koro::MouseEventArgs::NoButton;
}
} // namespace

bool MenuLayout::onMouseEnters(const Koro::EventArgs& args)
{
    if (ItemData* item = findItemBySender(args))
        executeEvent(item, MouseEnters);
    return false;
}

bool MenuLayout::onMouseLeaves(const Koro::EventArgs& args)
{
    ItemData* item = findItemBySender(args);
    if (item && item->enabled && item->window->isEnabled())
        executeEvent(item, MouseLeaves);
    return false;
}

bool MenuLayout::onMousePress(const Koro::EventArgs& args)
{
    ItemData* item = findItemBySender(args);
    if (!item)
        return false;
    executeEvent(item, MousePress);
    const unsigned int button = buttonOf(args);
    if (button == Koro::MouseEventArgs::Left)
        executeEvent(item, MousePressLeft);
    else if (button == Koro::MouseEventArgs::Right)
        executeEvent(item, MousePressRight);
    return false;
}

bool MenuLayout::onMouseRelease(const Koro::EventArgs&)
{
    return false;
}

bool MenuLayout::onMouseClick(const Koro::EventArgs& args)
{
    if (swallowNextClick)
    {
        swallowNextClick = false;
        return false;
    }
    ItemData* item = findItemBySender(args);
    if (!item)
        return false;
    executeEvent(item, MouseClick);
    const unsigned int button = buttonOf(args);
    if (button == Koro::MouseEventArgs::Left)
        executeEvent(item, MouseClickLeft);
    else if (button == Koro::MouseEventArgs::Right)
        executeEvent(item, MouseClickRight);
    return false;
}

bool MenuLayout::onMouseWheelUp(const Koro::EventArgs&)
{
    return false;
}

bool MenuLayout::onMouseWheelDown(const Koro::EventArgs&)
{
    return false;
}

bool MenuLayout::onMouseDoubleClick(const Koro::EventArgs& args)
{
    // The click that ends every double click would run the item's click a second time.
    swallowNextClick = true;
    if (ItemData* item = findItemBySender(args))
        executeEvent(item, MouseDoubleClick);
    return false;
}

bool MenuLayout::onMouseWheelMoved(const Koro::EventArgs&)
{
    return false;
}

void MenuLayout::executeEvent(ItemData* item, int eventIndex)
{
    if (!item || !item->window || eventIndex < 0 || eventIndex >= EventCount)
        return;
    Koro::GUIWindow& window = *item->window;
    const EventData* record = item->events[eventIndex];
    if (item->isText())
    {
        animateTextColour(window, record ? record->colour : item->colour);
        const Koro::ObjectName& text = record ? record->text : item->text;
        if (text.isValid())
            window.setText(localisedText(text), true);
        if (!record)
            return;
    }
    else if (item->isImage())
    {
        if (!record)
            return;
        window.animate(Koro::GUIWindow::AlphaProperty.getName(), record->colour.a, EventAnimationSeconds,
                       LinearAnimation);
        window.setColour(record->colour);
        applyImageOrFill(window, record->image);
    }
    else
        return;

    if (!record->sound.empty())
    {
        std::string sound = record->sound;
        if (Koro::StringUtil::endsWith(sound, SoundSuffix))
            sound = Koro::StringUtil::removeSubstring(sound, SoundSuffix);
        if (Koro::SoundManagerOAL* sounds = Koro::SoundManagerOAL::getInstancePtr())
            sounds->play(sound);
    }
    if (!record->luaFunc.empty())
        if (Koro::Application* application = Koro::Application::getInstancePtr())
            if (Koro::ScriptInterpreter* interpreter = application->getScriptInterpreter())
                interpreter->executeString(record->luaFunc, nullptr);
    // Last, since the menu function may show another layout or end the game.
    if (!record->func.empty())
        if (MenuLayoutManager* manager = MenuLayoutManager::getInstancePtr())
            manager->executeEventFunction(record->func);
}

void MenuLayout::fadeIn(float duration)
{
    Koro::GUIWindow* picture = windows().requestImageElement(MenuBackgroundImage);
    const char* image = SubMenuPicture;
    for (const auto& [layout, file] : BackgroundPictures)
        if (getName() == Koro::ObjectName(layout))
            image = file;
    picture->setImage(image);

    background->setEnabled(true);
    background->moveToFront();
    if (background->getAlpha() == backgroundAlpha)
    {
        // Nothing to animate: the layout is shown at once, and must answer the mouse all the same.
        onFadeInFinished(Koro::EventArgs(this));
        return;
    }
    for (ItemData& item : items)
    {
        if (!item.window)
            continue;
        setInheritsAlpha(item.window, true);
        item.window->setEnabled(false);
    }
    background->animate(Koro::GUIWindow::AlphaProperty.getName(), backgroundAlpha, duration, LinearAnimation);
    // A fade started again replaces the one before, so its end is announced once.
    fadeConnection = Koro::connectHandler(*background, Koro::Object::EventAnimationFinished, this,
                                          &MenuLayout::onFadeInFinished, 0, true, true);
}

bool MenuLayout::onFadeInFinished(const Koro::EventArgs&)
{
    fadeConnection = refs::null;
    for (ItemData& item : items)
    {
        if (!item.window)
            continue;
        if (!item.inheritAlpha)
            setInheritsAlpha(item.window, false);
        item.window->setEnabled(item.enabled);
    }
    connectOnEvents();
    background->moveToFront();
    onFadedIn();
    fire(EventFadingInFinished);
    return false;
}

void MenuLayout::fadeOut(float duration)
{
    background->setEnabled(false);
    for (ItemData& item : items)
        setInheritsAlpha(item.window, true);
    if (background->getAlpha() == 0.0f)
    {
        // Already invisible: the elements still go, or they would stay under the next screen.
        onFadeOutFinished(Koro::EventArgs(this));
        return;
    }
    background->animate(Koro::GUIWindow::AlphaProperty.getName(), 0.0f, duration, LinearAnimation);
    fadeConnection = Koro::connectHandler(*background, Koro::Object::EventAnimationFinished, this,
                                          &MenuLayout::onFadeOutFinished, 0, true, true);
    disconnectEvents();
}

bool MenuLayout::onFadeOutFinished(const Koro::EventArgs&)
{
    fadeConnection = refs::null;
    freeElements();
    onFadedOut();
    fire(EventFadingOutFinished);
    return false;
}

void MenuLayout::updateLayout() {}

void MenuLayout::onFadedIn() {}

void MenuLayout::onFadedOut() {}

void MenuLayout::resetElements()
{
    for (ItemData& item : items)
    {
        if (!item.window)
            continue;
        Koro::GUIWindow& window = *item.window;
        window.setPosition(item.position);
        window.setSize(item.size);
        if (item.isText())
        {
            window.setHorizontalAlignment(item.horzAlign);
            window.setVerticalAlignment(item.vertAlign);
            window.setTextColour(item.colour);
            if (item.text.isValid())
                window.setText(localisedText(item.text), true);
            window.setFont(item.font.empty() ? Koro::GUIWindow::getDefaultFont() : item.font);
        }
        else
        {
            window.setImage(item.image);
            window.setColour(item.colour);
            window.setFillEnabled(item.image.empty());
        }
        window.moveToFront();
        window.setAlwaysOnTop(true);
        window.setEnabled(item.enabled);
        window.setVisible(item.visible);
        if (background)
            window.setParent(background);
    }
}

void MenuLayout::showText(const std::string& text)
{
    if (Koro::Application* application = Koro::Application::getInstancePtr())
        application->showText(text, 3.0f);
}

} // namespace Tumo
