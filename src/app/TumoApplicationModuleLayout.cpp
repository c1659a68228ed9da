#include "TumoApplicationModule.h"
#include "TumoSharedNames.h"
#include "hud/TumoInterface.h"
#include "menu/TumoMenuLayoutManager.h"
#include "sprites/TumoAlphaMask.h"
#include "sprites/TumoSpriteInteractionComponent.h"
#include "sprites/TumoSpriteLayerComponent.h"

#include "KoroStringConverter.h"
#include "engine/core/Math.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"

#include <algorithm>
#include <fstream>

namespace Tumo
{

float g_GuiScale = 1.0f;
float g_GuiScaleX = 1.0f;
float g_GuiScaleY = 1.0f;
Koro::UVector2 g_GuiOffset{Koro::UDim(0.0f, 0.0f), Koro::UDim(0.0f, 0.0f)};

namespace
{

/// The layout centres the reference area in the window at a uniform scale.
constexpr float ReferenceWidth = TumoApplicationModule::ScreenLayout::ReferenceWidth;
constexpr float ReferenceHeight = TumoApplicationModule::ScreenLayout::ReferenceHeight;
/// Narrower margins beside the reference area stay uncovered; wider ones get the side borders.
constexpr float BorderlessMarginPixels = 100.0f;

constexpr const char* LeftBorderImage = "background_bar_left.png";
constexpr const char* RightBorderImage = "background_bar_right.png";

bool isListed(const std::vector<std::string>& modes, const std::string& mode)
{
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

bool canOpen(const std::string& file)
{
    return std::ifstream(file).is_open();
}

Koro::Rect2D desktopSize()
{
    const Koro::Platform* platform = Koro::Platform::getInstancePtr();
    return platform ? platform->getDesktopSize() : Koro::Rect2D();
}

/// Calls the action on every live component of class T in the level, in the level's order.
template <class T, class Action> void forEachComponent(const Koro::Level& level, Action action)
{
    for (const refs::WeakPtr<Koro::Component>& component : level.getComponents(T::getComponentTypeID()))
    {
        if (T* typed = dynamic_cast<T*>(component.get()))
            action(*typed);
    }
}

/// A layer covers the reference area from its top-left corner, at its picture's size times the scale, wherever it
/// was placed before. The size is its picture's by now; a layer without a picture keeps its size, which scaled at
/// every layout would grow or shrink without end.
void layOutSpriteLayer(SpriteLayerComponent& layer)
{
    if (pictureFileSize(layer.getSpriteImageFile()))
    {
        const Koro::UVector2& size = layer.getSpriteSize();
        layer.setSpriteSize({{0.0f, size.x.pixels * g_GuiScale}, {0.0f, size.y.pixels * g_GuiScale}});
    }
    layer.setSpritePosition({{0.0f, g_GuiOffset.x.pixels}, {0.0f, g_GuiOffset.y.pixels}});
}

void layOutSideBorders(const TumoApplicationModule::SideBorders& borders)
{
    Koro::GUIWindowManager& windows = Koro::GUIWindowManager::getInstance();
    Koro::GUIWindow* left = windows.requestImageElement(LeftBorderName);
    Koro::GUIWindow* right = windows.requestImageElement(RightBorderName);
    left->hide();
    right->hide();
    if (!borders.shown)
        return;

    left->setLayer(DrawingLayer::SideBorders);
    right->setLayer(DrawingLayer::SideBorders);
    left->setPosition(borders.leftPosition);
    left->setImage(LeftBorderImage);
    left->setSize(borders.size);
    right->setImage(RightBorderImage);
    right->setPosition(borders.rightPosition);
    right->setSize(borders.size);
    right->setAlwaysOnTop(true);

    left->setEnabled(false);
    left->setFrameEnabled(false);
    left->setFillEnabled(false);
    left->setAlwaysOnTop(true);
    left->moveToFront();
    left->show();
    right->setEnabled(false);
    right->setFrameEnabled(false);
    right->setFillEnabled(false);
    right->moveToFront();
    right->show();
}

} // namespace

std::optional<TumoApplicationModule::ScreenLayout>
TumoApplicationModule::computeScreenLayout(const Koro::Rect2D& windowSize)
{
    if (windowSize.width == 0 || windowSize.height == 0)
        return std::nullopt;
    const float width = static_cast<float>(windowSize.width);
    const float height = static_cast<float>(windowSize.height);
    const float scaleX = width / ReferenceWidth;
    const float scaleY = height / ReferenceHeight;

    ScreenLayout layout{Koro::Math::getMin(scaleX, scaleY), 1.0f, 1.0f, {}};
    if (scaleY < scaleX)
        layout.scaleX = scaleY / scaleX;
    else if (scaleX < scaleY)
        layout.scaleY = scaleX / scaleY;
    if (ReferenceWidth * layout.scale < width)
        layout.offset.x.pixels = (width - ReferenceWidth * layout.scale) * 0.5f;
    if (ReferenceHeight * layout.scale < height)
        layout.offset.y.pixels = (height - ReferenceHeight * layout.scale) * 0.5f;
    return layout;
}

TumoApplicationModule::SideBorders TumoApplicationModule::computeSideBorders(const ScreenLayout& layout)
{
    const float margin = layout.offset.x.pixels;
    const float top = layout.offset.y.pixels;
    return {
        margin > BorderlessMarginPixels * layout.scale,
        {Koro::UDim(0.0f, margin), Koro::UDim(0.0f, ReferenceHeight * layout.scale)},
        {Koro::UDim(0.0f, 0.0f), Koro::UDim(0.0f, top)},
        {Koro::UDim(1.0f, -margin), Koro::UDim(0.0f, top)},
    };
}

void TumoApplicationModule::updateScreenLayout()
{
    const Koro::Level* level = Koro::LevelManager::getInstance().getMainLevel();
    if (!level)
        return;
    forEachComponent<SpriteLayerComponent>(*level,
                                           [](SpriteLayerComponent& layer) { layer.resizeToNativeTextureSize(); });
    forEachComponent<SpriteInteractionComponent>(*level, [](SpriteInteractionComponent& sprite)
                                                 { sprite.resizeToNativeTextureSize(); });
    // A minimised window keeps the last values; what is laid out meanwhile uses them.
    if (const std::optional<ScreenLayout> layout = computeScreenLayout(application->getWindowSize()))
    {
        g_GuiScale = layout->scale;
        g_GuiScaleX = layout->scaleX;
        g_GuiScaleY = layout->scaleY;
        g_GuiOffset = layout->offset;
    }
    forEachComponent<SpriteLayerComponent>(*level, layOutSpriteLayer);
    forEachComponent<SpriteInteractionComponent>(*level,
                                                 [](SpriteInteractionComponent& sprite)
                                                 {
                                                     sprite.reapplySpriteSize();
                                                     sprite.updateWindowPosition();
                                                 });
    // The display shows or hides the side borders by its own rule; the border step after it decides.
    if (Interface* hud = Interface::getInstancePtr())
        hud->init(g_GuiScale);
    layOutSpeakers();
    layOutSideBorders(computeSideBorders({g_GuiScale, g_GuiScaleX, g_GuiScaleY, g_GuiOffset}));
    // A level seen for the first time gets its entry, off, here.
    setSearchMaskEnabled(getSearchMaskEnabled());
}

bool TumoApplicationModule::onWindowSizeChanged(const Koro::EventArgs&)
{
    updateScreenLayout();
    if (MenuLayoutManager* menus = MenuLayoutManager::getInstancePtr())
        menus->updateLayout();
    return false;
}

void TumoApplicationModule::onVideoModeListCreated(std::vector<std::string>& modes)
{
    if (modes.empty())
    {
        KORO_LOG_ERROR("No supported video modes found!");
        return;
    }
    const Koro::Rect2D desktop = desktopSize();
    const Koro::Rect2D window = application->getWindowSize();
    std::string desired = Koro::toString(window.width) + "x" + Koro::toString(window.height);
    bool supported = !application->isFullscreen() || isListed(modes, desired);

    const std::string settingsFile = application->getUserSettingsFile();
    const bool firstStart =
        !canOpen("./" + settingsFile) && !canOpen(application->getUserDirectory() + "/" + settingsFile);
    if (firstStart)
    {
        desired =
            Koro::toString(static_cast<int>(desktop.width)) + "x" + Koro::toString(static_cast<int>(desktop.height));
        if (isListed(modes, desired))
        {
            application->setWindowSize(desktop);
            supported = true;
        }
    }
    if (supported)
        return;

    const Koro::Rect2D fallBack = Koro::fromString<Koro::Rect2D>(modes.front());
    if (fallBack.width == 0 || fallBack.height == 0)
    {
        KORO_LOG_ERROR("Desired resolution '" + desired + "' not supported, and the first video mode '" +
                       modes.front() + "' cannot be read");
        return;
    }
    KORO_LOG_WARNING("Desired resolution '" + desired + "' not supported. Falling back to '" + modes.front() + "'");
    application->setWindowSize(fallBack);
    resolutionFellBack = true;
}

bool TumoApplicationModule::onValidateWindowSize(const Koro::Rect2D& size)
{
    if (!resolutionFellBack)
        return true;
    KORO_LOG_WARNING("Ignoring window resize request (" + Koro::toString(size));
    return false;
}

} // namespace Tumo
