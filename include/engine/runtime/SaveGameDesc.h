#pragma once
/// The stored form of a running game, as far as the engine holds it: the game's identifying text, the main level,
/// the kept state of every level that has one, the quests' values and the player's inventory. A game derives its
/// own description from this one, adds its fields and the header the file opens with, and hands it out through
/// `ApplicationModule::createSaveGameDesc`.
///
/// The module makes one description per save, load or listing and releases it through its counted pointer. A save
/// calls `initFromGameState`, then `writeHeader` and `serialize` in writing mode; a load calls `isSaveGameLoadable`,
/// `readHeader`, `serialize` in reading mode, `findUnknownLevel` and only then `apply`, so that a file that cannot be
/// taken whole changes nothing. Main thread only.

#include "KoroPtr.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/ObjectName.h"
#include "engine/scene/LevelDesc.h"
#include "engine/story/Quest.h"

#include <string>
#include <vector>

namespace Koro
{

class SaveGameDesc : public ObjectDesc
{
public:
    /// One level's state as a save holds it.
    struct SavedLevel
    {
        ObjectName levelName;
        refs::Ptr<LevelDesc> state;
    };
    using SavedLevelList = std::vector<SavedLevel>;

    SaveGameDesc();
    ~SaveGameDesc() override;

    /// Empties everything but the identifying text.
    void setToDefault() override;
    /// The base's name, type and properties, then the identifying text, the main level, the saved levels with their
    /// states, the quests' values and the player's items. Loading throws when the stored identifying text is not
    /// the description's: the save is another game's.
    void serialize(Serializer& serializer, unsigned int version) override;

    /// Fills the description from the running game: the main level's objects as they are now, the other levels'
    /// kept states. Changes nothing in the game, since listing the saves calls it too.
    virtual void initFromGameState();
    /// Puts the state just read into the running game: every level's state (levels the save does not name forget
    /// theirs), the quests, the player's items, then the main level, which is built anew from its saved state; a
    /// save without a main level leaves the level as it is. False, with the reason logged, when the main level
    /// could not be entered.
    virtual bool apply();
    /// Whether the file holds a game this description can load; the base reads its header.
    virtual bool isSaveGameLoadable(const std::string& file, ResourceLoader* loader);
    virtual bool isSaveGameLoadable(const std::string& file);

    /// The name of the first level the description names that the level manager does not know; empty when all are
    /// known.
    std::string findUnknownLevel() const;

    const std::string& getGameName() const { return m_gameName; }
    void setGameName(const std::string& name) { m_gameName = name; }
    const ObjectName& getMainLevelName() const { return m_mainLevelName; }
    void setMainLevelName(const ObjectName& name) { m_mainLevelName = name; }
    SavedLevelList& getSavedLevels() { return m_savedLevels; }
    const SavedLevelList& getSavedLevels() const { return m_savedLevels; }
    QuestManagerDesc& getQuestState() { return m_questState; }
    std::vector<ObjectName>& getPlayerItems() { return m_playerItems; }

private:
    /// Tells the game's files apart from another game's that use the same engine.
    std::string m_gameName;
    ObjectName m_mainLevelName;
    SavedLevelList m_savedLevels;
    QuestManagerDesc m_questState;
    std::vector<ObjectName> m_playerItems;
};

} // namespace Koro
