// The search mask: nine window-sized tiles placed at the pointer, a see-through picture in the middle and black
// around it, so that the 3 x 3 block covers the window wherever the pointer is.

#include "TumoApplicationModule.h"
#include "TumoSharedNames.h"
#include "hud/TumoInterface.h"

#include "KoroEventHandler.h"
#include "engine/core/StringUtil.h"
#include "engine/gui/Cursor.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/InputEventArgs.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/LevelManager.h"

#include <OgreColourValue.h>

namespace Tumo
{

namespace
{

const Koro::ObjectName CentreTileName("Tumo/SearchMask");
const char* const CentreTileImage = "search_mask.png";

/// In front of the level's sprites, behind the display and the side borders.
constexpr int SearchMaskLayer = 33;
/// The display's own scale, computed from the window.
constexpr float HudComputedScale = 0.0f;
constexpr int MouseMovedPriority = 0;

/// Every tile is as large as the whole window.
const Koro::UVector2 TileSize(Koro::UDim(1.0f, 0.0f), Koro::UDim(1.0f, 0.0f));

} // namespace

/// The pivot is the point of the tile, in fractions of its size, that sits on the pointer.
struct TumoApplicationModule::SearchMaskTile
{
    const char* name;
    Koro::GUIWindow* TumoApplicationModule::*field;
    float pivotX;
    float pivotY;
};

/// Clockwise from the upper left; the tiles are built, placed, hidden and freed in this order.
const TumoApplicationModule::SearchMaskTile TumoApplicationModule::SearchMaskTiles[SearchMaskTileCount] = {
    {"Tumo/SearchMaskUpLf", &TumoApplicationModule::searchMaskUpLf, 1.5f, 1.5f},
    {"Tumo/SearchMaskUp", &TumoApplicationModule::searchMaskUp, 0.5f, 1.5f},
    {"Tumo/SearchMaskUpRi", &TumoApplicationModule::searchMaskUpRi, -0.5f, 1.5f},
    {"Tumo/SearchMaskRi", &TumoApplicationModule::searchMaskRi, -0.5f, 0.5f},
    {"Tumo/SearchMaskLoRi", &TumoApplicationModule::searchMaskLoRi, -0.5f, -0.5f},
    {"Tumo/SearchMaskLo", &TumoApplicationModule::searchMaskLo, 0.5f, -0.5f},
    {"Tumo/SearchMaskLoLf", &TumoApplicationModule::searchMaskLoLf, 1.5f, -0.5f},
    {"Tumo/SearchMaskLf", &TumoApplicationModule::searchMaskLf, 1.5f, 0.5f},
};

void TumoApplicationModule::setSearchMaskEnabled(bool enabled)
{
    searchMaskStates[Koro::LevelManager::getInstance().getMainLevelName()] = enabled;
    if (!enabled)
    {
        searchMaskMouseConnection = refs::null;
        if (!searchMaskWindow)
            return;
        Koro::GUIWindowManager& windows = Koro::GUIWindowManager::getInstance();
        searchMaskWindow->hide();
        windows.freeImageElement(CentreTileName);
        searchMaskWindow = nullptr;
        for (const SearchMaskTile& tile : SearchMaskTiles)
            (this->*tile.field)->hide();
        for (const SearchMaskTile& tile : SearchMaskTiles)
            windows.freeImageElement(Koro::ObjectName(tile.name));
        for (const SearchMaskTile& tile : SearchMaskTiles)
            this->*tile.field = nullptr;
        return;
    }

    Koro::GUIWindowManager& windows = Koro::GUIWindowManager::getInstance();
    if (!searchMaskWindow)
    {
        searchMaskWindow = windows.requestImageElement(CentreTileName);
        for (const SearchMaskTile& tile : SearchMaskTiles)
        {
            Koro::GUIWindow* window = windows.requestImageElement(Koro::ObjectName(tile.name));
            this->*tile.field = window;
            window->setLayer(SearchMaskLayer);
            window->setImage(Koro::StringUtil::STRING_EMPTY);
            window->setColour(Ogre::ColourValue::Black);
            window->setFillEnabled(true);
            window->setFrameEnabled(false);
            window->setPivot(Koro::UVector2(Koro::UDim(tile.pivotX, 0.0f), Koro::UDim(tile.pivotY, 0.0f)));
            window->setAlwaysOnTop(true);
            window->setSize(TileSize);
            window->show();
        }
    }
    searchMaskWindow->setLayer(SearchMaskLayer);
    searchMaskWindow->centrePivot();
    searchMaskWindow->setEnabled(false);
    searchMaskWindow->setAlwaysOnTop(true);
    searchMaskWindow->setSize(TileSize);
    searchMaskWindow->setVisible(true);
    searchMaskWindow->setImage(CentreTileImage);
    searchMaskWindow->setFrameEnabled(false);
    searchMaskWindow->setFillEnabled(false);

    searchMaskMouseConnection = refs::null;
    refs::Ptr<Koro::EventHandlerBase> handler =
        Koro::createEventHandler(this, &TumoApplicationModule::onSearchMaskMouseMoved);
    searchMaskMouseConnection = Koro::InputSystem::getInstance().connect(Koro::InputSystem::EventMouseMoved, handler,
                                                                         MouseMovedPriority, true, false, nullptr);
    placeSearchMask(Koro::Cursor::getInstance().getPosition());

    if (Interface* hud = Interface::getInstancePtr())
        hud->init(HudComputedScale);
    windows.requestImageElement(LeftBorderName)->moveToFront();
    windows.requestImageElement(RightBorderName)->moveToFront();
}

bool TumoApplicationModule::getSearchMaskEnabled() const
{
    const auto found = searchMaskStates.find(Koro::LevelManager::getInstance().getMainLevelName());
    return found != searchMaskStates.end() && found->second;
}

void TumoApplicationModule::setSearchMaskStates(const std::map<Koro::ObjectName, bool>& states)
{
    searchMaskStates = states;
    updateScreenLayout();
}

bool TumoApplicationModule::onSearchMaskMouseMoved(const Koro::EventArgs& args)
{
    placeSearchMask(static_cast<const Koro::MouseEventArgs&>(args).getPosition());
    return false;
}

void TumoApplicationModule::placeSearchMask(const Koro::USize& pointer)
{
    const Koro::UVector2 position(Koro::UDim(pointer.relX(), 0.0f), Koro::UDim(pointer.relY(), 0.0f));
    searchMaskWindow->setPosition(position);
    for (const SearchMaskTile& tile : SearchMaskTiles)
        (this->*tile.field)->setPosition(position);
}

} // namespace Tumo
