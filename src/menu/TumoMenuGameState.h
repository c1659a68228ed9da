#pragma once
/// The game state "TumoMenu" that hosts the menus.
///
/// The application module registers its factory and creates it at start-up; the game-state manager owns it. It is
/// pushed by name (at the end of start-up, by Escape, by the heads-up display's menu button, by the menu layout
/// manager) and pops itself at the end of its closing fade, which the manager starts with `beginClose`; a close asked
/// for while another state lies over it (a change of level) ends it as soon as it is on top again. While it is
/// active the game objects' clock stands still, the menu music plays in place of the level's, the character
/// "menu_mary" of the main level looks at a dummy that follows the mouse, and Escape means "back". Opening and
/// closing are framed by a fade of the game-state manager's background plate; after the opening the first menu
/// fades in: the in-game menu while a game runs, else the title menu. Main thread only.

#include "KoroPtr.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"
#include "engine/runtime/GameState.h"

namespace Koro
{
class ActorControllerComponent;
class GameObject;
class GUIWindow;
} // namespace Koro

namespace Tumo
{

class TumoMenuGameState : public Koro::GameState
{
public:
    /// The steps of the plate fade.
    enum FadeState
    {
        Idle = 0,
        OpeningPlateDown = 1,
        OpeningPlateUp = 2,
        ClosingPlateDown = 3,
        ClosingPlateUp = 4
    };

    explicit TumoMenuGameState(const Koro::TaskDesc& desc);
    ~TumoMenuGameState() override;

    void onUpdate(float seconds) override;
    void onActivate() override;
    void onDeactivate(Koro::GameState* next) override;

    /// Starts the closing fade, which ends by popping the state; under another state, the state goes once it is on
    /// top again, without opening anew.
    void beginClose();
    /// Whether the state is on the game-state stack, on top or under others.
    bool isOnStack() const;
    void setState(int state) { fadeState = state; }
    int getState() const { return fadeState; }
    /// Shows the first menu: "MenuIngame" while a game runs, else "MenuStart".
    void showMenu();
    /// Fits the picture behind the menus to the reference area again after a change of window size.
    void updateLayout();

    bool onMouseMoved(const Koro::EventArgs& args);
    bool onKeyPressed(const Koro::EventArgs& args);

private:
    void setUpBackgroundImage();
    void placeBackgroundImage();
    void setUpCursorDummy();
    void setUpMenuCharacter();
    void switchToMenuMusic();
    /// One step of the plate towards `target` (0 or 1); true when the plate has reached it.
    bool advancePlate(float seconds, float direction);

    Koro::GameObject* cursorDummy = nullptr;
    refs::Ptr<Koro::Object::Connection> mouseMovedConnection;
    refs::Ptr<Koro::Object::Connection> keyPressedConnection;
    bool cameraPushed = false;
    /// Set by the activation that opens the menu; the deactivation that follows undoes the opening.
    bool opened = false;
    /// A close was asked for and the state has not left the stack yet.
    bool closeAsked = false;
    int fadeState = Idle;
    refs::WeakPtr<Koro::ActorControllerComponent> menuCharacter;
    Koro::GUIWindow* backgroundImage = nullptr;
    Koro::ObjectName savedMusic;
    Koro::ObjectName savedAmbient;
};

} // namespace Tumo
