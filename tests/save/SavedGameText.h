#pragma once
// The state of a running game that a save should bring back, as text, so that two moments or two processes can be
// compared.

#include "TumoApplicationModule.h"
#include "hud/TumoInterface.h"
#include "hud/TumoMultiChoicePresenter.h"
#include "sprites/TumoSpriteInteractionComponent.h"

#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Application.h"
#include "engine/scene/LevelManager.h"
#include "engine/sound/SoundManagerOAL.h"

#include <sstream>
#include <string>

namespace Koro::Testing
{

/// Everything a save should bring back, as text, so that two processes can compare what they see.
inline std::string describeGame()
{
    std::ostringstream out;
    const Koro::LevelManager& levels = Koro::LevelManager::getInstance();
    Tumo::TumoApplicationModule& module =
        *Tumo::TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    out << "main level " << levels.getMainLevelName().toString() << '\n';
    for (const auto& [level, entries] : Tumo::Interface::getInstance().textIconEntries)
    {
        out << "list of " << level.toString() << ':';
        for (const Tumo::TextIconEntry& entry : entries)
            out << ' ' << entry.stringID.toString() << '/' << entry.objectName.toString() << '/' << entry.active << '/'
                << entry.count;
        out << '\n';
    }
    for (const auto& [level, items] : Tumo::Interface::getInstance().inventories)
    {
        out << "inventory of " << level.toString() << ':';
        for (const ObjectName& item : items)
            out << ' ' << item.toString();
        out << '\n';
    }
    out << "in hand " << Tumo::Interface::getInstance().getCursorItemName().toString() << '\n';
    out << "timer " << Tumo::Interface::getInstance().getTimerValue() << " from "
        << Tumo::Interface::getInstance().getTimerStartValue() << " ticking "
        << Tumo::Interface::getInstance().isTimerTicking() << '\n';
    out << "hints " << Tumo::Interface::getInstance().getHintCount() << " enabled "
        << Tumo::Interface::getInstance().getHintsEnabled() << " map " << Tumo::Interface::getInstance().getMapEnabled()
        << '\n';
    out << "speakers " << module.getLeftSpeakerImageName() << ' ' << module.getRightSpeakerImageName()
        << " next bubble left " << Tumo::MultiChoicePresenter::getInstance().isNextBubbleLeft() << '\n';
    out << "relax " << module.isRelaxMode() << " play time " << module.getPlayTimeInSeconds() << '\n';
    for (const auto& [level, on] : module.getSearchMaskStates())
        out << "mask of " << level.toString() << ' ' << on << '\n';
    out << "mask shown "
        << (Koro::Application::getInstance().getGUIWindowManager()->getByName(Koro::ObjectName("Tumo/SearchMask"),
                                                                              false) != nullptr)
        << '\n';
    for (const auto& [level, music] : module.getLevelMusicMap())
        if (music.isValid())
            out << "music of " << level.toString() << ' ' << music.toString() << '\n';
    out << "playing " << Koro::SoundManagerOAL::getInstance().getCurrentMusicName().toString() << '\n';
    for (const auto& [name, object] : levels.getMainLevel()->getObjectMap())
        if (object->getComponent<Tumo::SpriteInteractionComponent>(false).isValid())
            out << "object " << name.toString() << " active " << object->isActive() << '\n';
    return out.str();
}

} // namespace Koro::Testing
