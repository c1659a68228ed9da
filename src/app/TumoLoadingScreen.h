#pragma once
/// The game's loading screen: a black plate, the level's picture and the localised text "ID_LOADING" over the
/// centred reference area while the level manager changes the main level.
///
/// The application module creates the one instance at start-up and hands it to the level manager, which calls
/// `setLevel` with the level about to load, then `onLoadingStarted`, loads, and calls `onLoadingFinished`. For the
/// duration the presenter keeps the game state "LevelChange" on the stack. While a game runs it fades the screen
/// in and out, running the engine's frames itself; with no game running (start-up, a game loaded from the title
/// menu) it shows the picture and the text at once and leaves them for the menus to take away. Main thread only.

#include "engine/scene/LevelManager.h"

#include <string>

namespace Tumo
{

class LevelLoadingPresenter : public Koro::LevelManager::LevelLoadingProgressPresenter
{
public:
    /// The picture shown when a level has none of its own.
    static const char* const DefaultImage;

    LevelLoadingPresenter();
    ~LevelLoadingPresenter() override;

    void onLoadingStarted() override;
    void onLoadingFinished() override;
    void onLoadingProgress(float fraction) override;
    /// Chooses the picture: the level's name followed by ".dds" when the default group holds it.
    void setLevel(const Koro::ObjectName& levelName) override;

    const std::string& getLoadingImageName() const { return loadingImageName; }

private:
    std::string loadingImageName;
};

} // namespace Tumo
