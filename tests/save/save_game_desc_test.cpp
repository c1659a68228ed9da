#include "save/TumoSaveGameDesc.h"

#include "KoroAssert.h"
#include "KoroSerializerOperators.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Serializer.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/SceneComponents.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using Koro::ObjectName;
using Koro::Serializer;
using Tumo::SaveGameInfo;
using Tumo::TumoSaveGameDesc;

namespace
{

using Bytes = std::vector<unsigned char>;

/// 32-bit numbers as little-endian bytes.
Bytes littleEndian(std::initializer_list<std::uint32_t> numbers)
{
    Bytes bytes;
    for (std::uint32_t number : numbers)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(number >> shift));
    return bytes;
}

SaveGameInfo dated(int year, int month, int day, int hour, int minutes, int seconds)
{
    SaveGameInfo info;
    info.year = year;
    info.month = month;
    info.day = day;
    info.hour = hour;
    info.minutes = minutes;
    info.seconds = seconds;
    return info;
}

struct HeaderCase
{
    const char* what;
    SaveGameInfo info;
    Bytes expected;
};

std::vector<HeaderCase> headerCases()
{
    SaveGameInfo newYearsEve = dated(2010, 12, 31, 23, 59, 59);
    SaveGameInfo mayMorning = dated(2011, 5, 1, 10, 20, 7);
    mayMorning.playTimeInSeconds = 3725;
    mayMorning.mainLevelName = ObjectName::hashOf("dock");
    mayMorning.version = 8;
    mayMorning.reserved = 0xDEADBEEF;
    const Bytes mayBytes = littleEndian({7, 20, 10, 1, 5, 2011, 3725, ObjectName::hashOf("dock"), 8, 0});
    return {
        {"a new save on the last second of 2010",
         newYearsEve,
         {0x3B, 0,    0, 0, 0x3B, 0, 0, 0, 0x17, 0, 0, 0, 0x1F, 0, 0, 0, 0x0C, 0, 0, 0,
          0xDA, 0x07, 0, 0, 0,    0, 0, 0, 0,    0, 0, 0, 9,    0, 0, 0, 0,    0, 0, 0}},
        {"play time, level and an old version; the reserved number is written as 0", mayMorning, mayBytes},
    };
}

/// Records the assertions that fail instead of logging them.
std::vector<std::string> failedAssertions;
bool recordAssertion(int condition, const char*, const std::string& message, int, const std::string&,
                     const std::string&, bool*)
{
    if (!condition)
        failedAssertions.push_back(message);
    return true;
}

/// A description with a value other than the default in every field the body holds.
TumoSaveGameDesc filledDesc()
{
    TumoSaveGameDesc desc;
    desc.timerStartValue = 180.0f;
    desc.hintCount = 2;
    desc.timerValue = 75.5f;
    desc.timerTicking = true;
    desc.textIconEntries[ObjectName("dock")] = {{ObjectName("ID_ANCHOR"), ObjectName("anchor"), true, 1},
                                                {ObjectName("ID_CRATE"), ObjectName("crate"), false, 3}};
    desc.textIconEntries[ObjectName("map")] = {};
    desc.inventoryItems[ObjectName("dock")].push_back(ObjectName("key"));
    desc.cursorItemName = ObjectName("key");
    desc.leftSpeakerImageName = "skipper.png";
    desc.rightSpeakerImageName = "gull.png";
    desc.nextBubbleIsLeft = false;
    desc.searchMaskStates[ObjectName("shipwreck")] = true;
    desc.relaxMode = true;
    desc.mapEnabled = false;
    desc.hintsEnabled = false;
    desc.hintCooldownLeft = 4.5f;
    return desc;
}

void expectSameBody(const TumoSaveGameDesc& expected, const TumoSaveGameDesc& actual)
{
    EXPECT_EQ(actual.hintCount, expected.hintCount);
    EXPECT_EQ(actual.timerValue, expected.timerValue);
    EXPECT_EQ(actual.timerTicking, expected.timerTicking);
    ASSERT_EQ(actual.textIconEntries.size(), expected.textIconEntries.size());
    for (const auto& [level, entries] : expected.textIconEntries)
    {
        ASSERT_TRUE(actual.textIconEntries.count(level)) << level.toString();
        const auto& read = actual.textIconEntries.at(level);
        ASSERT_EQ(read.size(), entries.size()) << level.toString();
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ(read[i].stringID, entries[i].stringID);
            EXPECT_EQ(read[i].objectName, entries[i].objectName);
            EXPECT_EQ(read[i].active, entries[i].active);
            EXPECT_EQ(read[i].count, entries[i].count);
        }
    }
    ASSERT_EQ(actual.inventoryItems.size(), expected.inventoryItems.size());
    for (const auto& [level, items] : expected.inventoryItems)
    {
        const auto& read = actual.inventoryItems.at(level);
        ASSERT_EQ(read.size(), items.size());
        EXPECT_TRUE(std::equal(items.begin(), items.end(), read.begin()));
    }
    EXPECT_EQ(actual.cursorItemName, expected.cursorItemName);
    EXPECT_EQ(actual.leftSpeakerImageName, expected.leftSpeakerImageName);
    EXPECT_EQ(actual.rightSpeakerImageName, expected.rightSpeakerImageName);
    EXPECT_EQ(actual.nextBubbleIsLeft, expected.nextBubbleIsLeft);
    EXPECT_EQ(actual.searchMaskStates, expected.searchMaskStates);
    EXPECT_EQ(actual.relaxMode, expected.relaxMode);
    EXPECT_EQ(actual.mapEnabled, expected.mapEnabled);
    EXPECT_EQ(actual.hintsEnabled, expected.hintsEnabled);
    EXPECT_EQ(actual.hintCooldownLeft, expected.hintCooldownLeft);
}

Bytes bodyOf(TumoSaveGameDesc& desc)
{
    Serializer out(Serializer::Save);
    desc.serialize(out, 1);
    return out.takeData();
}

} // namespace

TEST(SaveGameHeader, HoldsTheTenNumbersLittleEndianAndReadsBack)
{
    for (HeaderCase& c : headerCases())
    {
        SCOPED_TRACE(c.what);
        TumoSaveGameDesc writer;
        writer.saveGameInfo = c.info;
        Bytes header(TumoSaveGameDesc::HeaderSize + 4, 0xAA);
        unsigned int size = 0;
        ASSERT_TRUE(writer.writeHeader(header.data(), size));
        ASSERT_EQ(size, 40u);
        EXPECT_EQ(Bytes(header.begin(), header.begin() + size), c.expected);
        EXPECT_EQ(header[40], 0xAA) << "nothing is written past the header";

        TumoSaveGameDesc reader;
        ASSERT_TRUE(reader.readHeader(c.expected.data(), size));
        const SaveGameInfo& read = reader.saveGameInfo;
        EXPECT_EQ(std::tie(read.year, read.month, read.day, read.hour, read.minutes, read.seconds),
                  std::tie(c.info.year, c.info.month, c.info.day, c.info.hour, c.info.minutes, c.info.seconds));
        EXPECT_EQ(read.playTimeInSeconds, c.info.playTimeInSeconds);
        EXPECT_EQ(read.mainLevelName, c.info.mainLevelName);
        EXPECT_EQ(read.version, c.info.version);
    }
}

TEST(SaveGameHeader, OfAnotherSizeIsRefusedWithTheAssertion)
{
    Koro::AssertHandler before = Koro::setAssertHandler(recordAssertion);
    const Bytes bytes(41, 7);
    for (unsigned int size : {39u, 41u})
    {
        TumoSaveGameDesc reader;
        EXPECT_FALSE(reader.readHeader(bytes.data(), size)) << size;
        EXPECT_EQ(reader.saveGameInfo.seconds, 0) << "nothing is taken from a header of " << size << " bytes";
    }
    Koro::setAssertHandler(before);
    EXPECT_EQ(failedAssertions, std::vector<std::string>(2, "Header Size Mismatch!"));
}

TEST(SaveGameHeader, IdIsTheNameHashOfTheGamesText)
{
    TumoSaveGameDesc desc;
    EXPECT_EQ(desc.getFileHeaderID(), ObjectName("Tumo_SaveGame").getName());
    EXPECT_EQ(desc.getHeaderSize(), 40u);
    EXPECT_EQ(desc.getGameName(), "Tumo_SaveGame");
}

TEST(SaveGameBody, OfTheCurrentVersionReadsBackEveryFieldInOrder)
{
    TumoSaveGameDesc saved = filledDesc();
    Serializer in(Serializer::Load, bodyOf(saved));
    TumoSaveGameDesc loaded;
    loaded.serialize(in, 1);
    EXPECT_EQ(in.getRemaining(), 0u);
    expectSameBody(saved, loaded);
    EXPECT_EQ(loaded.timerStartValue, 180.0f);
    EXPECT_TRUE(loaded.textIconEntries.at(ObjectName("map")).empty()) << "an empty list keeps its level";
}

TEST(SaveGameBody, OfVersion8HasNoTimerStartValue)
{
    // The engine's part, then the fields of version 8 one by one, as such a file holds them.
    Koro::SaveGameDesc engine;
    engine.setGameName(TumoSaveGameDesc::GameName);
    Serializer out(Serializer::Save);
    engine.serialize(out, 1);
    TumoSaveGameDesc expected = filledDesc();
    int hints = expected.hintCount;
    float timer = expected.timerValue;
    bool ticking = expected.timerTicking;
    Koro::transferAll(out, hints, timer, ticking, expected.textIconEntries, expected.inventoryItems,
                      expected.cursorItemName, expected.leftSpeakerImageName, expected.rightSpeakerImageName,
                      expected.nextBubbleIsLeft, expected.searchMaskStates, expected.relaxMode,
                      expected.hintCooldownLeft, expected.mapEnabled, expected.hintsEnabled);
    unsigned int soundCount = 1;
    ObjectName level("dock");
    ObjectName music("tide");
    ObjectName ambient("gulls");
    Koro::transferAll(out, soundCount, level, music, ambient);

    TumoSaveGameDesc loaded;
    loaded.saveGameInfo.version = 8;
    Serializer in(Serializer::Load, out.takeData());
    loaded.serialize(in, 1);
    EXPECT_EQ(in.getRemaining(), 0u);
    expectSameBody(expected, loaded);
    EXPECT_EQ(loaded.timerStartValue, TumoSaveGameDesc::OldSaveTimerStartValue);
    EXPECT_EQ(loaded.levelMusic.at(level), music);
    EXPECT_EQ(loaded.levelAmbient.at(level), ambient);
}

TEST(SaveGameBody, WithMoreThan32ItemsForALevelFailsToLoad)
{
    // A default body up to the inventory, which holds 33 items for one level.
    Koro::SaveGameDesc engine;
    engine.setGameName(TumoSaveGameDesc::GameName);
    Serializer out(Serializer::Save);
    engine.serialize(out, 1);
    int hints = 0;
    float timer = 0.0f;
    float timerStart = 0.0f;
    bool ticking = false;
    Tumo::TextIconEntryMap entries;
    Koro::transferAll(out, hints, timer, timerStart, ticking, entries);
    unsigned int levels = 1;
    ObjectName level("dock");
    std::vector<ObjectName> items(33, ObjectName("pebble"));
    Koro::transferAll(out, levels, level, items);
    TumoSaveGameDesc loaded;
    Serializer in(Serializer::Load, out.takeData());
    EXPECT_THROW(loaded.serialize(in, 1), std::exception);
}

TEST(SaveGameApply, WithoutTheDisplayFailsBeforeTheGameChanges)
{
    Koro::LogManager logs;
    Koro::ComponentProvider provider;
    Koro::registerSceneComponents(provider);
    Koro::LevelManager levels;
    Koro::Level* level = levels.create(ObjectName("dock"), Koro::LevelManager::LevelTypeName);
    level->setLoadingFromFile(false);
    const refs::Ptr<Koro::LevelDesc> kept = refs::makePtr<Koro::LevelDesc>(ObjectName("dock"));
    level->setSaveGameLevelDesc(kept);

    // The save names no level, so its engine part alone would make the dock forget its state.
    Koro::AssertHandler before = Koro::setAssertHandler(recordAssertion);
    TumoSaveGameDesc desc;
    EXPECT_THROW(desc.apply(), Koro::Exception);
    Koro::setAssertHandler(before);
    EXPECT_EQ(level->getSaveGameLevelDesc().get(), kept.get());
}

TEST(SaveGameXml, CarriesTheHeaderNumbersAsInfoProperties)
{
    TumoSaveGameDesc writer;
    writer.saveGameInfo = dated(2011, 5, 1, 10, 0, 7);
    writer.saveGameInfo.playTimeInSeconds = 4000000000u;
    writer.saveGameInfo.mainLevelName = ObjectName::hashOf("shipwreck");
    std::ostringstream xml;
    writer.storePropertiesAsXml(xml, 0);
    const std::vector<std::string> keys = {"info.year",
                                           "info.month",
                                           "info.day",
                                           "info.hour",
                                           "info.minutes",
                                           "info.seconds",
                                           "info.playTimeInSeconds",
                                           "info.mainLevelName"};
    std::size_t at = 0;
    for (const std::string& key : keys)
    {
        const std::size_t found = xml.str().find("\"" + key + "\"", at);
        ASSERT_NE(found, std::string::npos) << key << " in order in " << xml.str();
        at = found;
    }
    EXPECT_NE(xml.str().find("value=\"4000000000\""), std::string::npos);
    EXPECT_EQ(xml.str().find("version"), std::string::npos);

    TiXmlDocument document;
    document.Parse(xml.str().c_str());
    TumoSaveGameDesc reader;
    reader.saveGameInfo.version = 8;
    reader.hintCount = 5;
    reader.initPropertiesFromXml(document.RootElement());
    const SaveGameInfo& read = reader.saveGameInfo;
    EXPECT_EQ(std::tie(read.year, read.month, read.day, read.hour, read.minutes, read.seconds),
              std::make_tuple(2011, 5, 1, 10, 0, 7));
    EXPECT_EQ(read.playTimeInSeconds, 4000000000u);
    EXPECT_EQ(read.mainLevelName, ObjectName::hashOf("shipwreck"));
    EXPECT_EQ(read.version, 8u) << "the XML form has no version";
    EXPECT_EQ(reader.hintCount, 0) << "reading XML starts from the defaults";
}

TEST(SaveGameInfoOrder, IsNewestFirstAndCopiesEveryField)
{
    struct Case
    {
        const char* what;
        SaveGameInfo newer;
        SaveGameInfo older;
    };
    const Case cases[] = {
        {"a second apart", dated(2011, 5, 1, 10, 0, 0), dated(2011, 5, 1, 9, 59, 59)},
        {"the year before the month", dated(2012, 1, 1, 0, 0, 0), dated(2011, 12, 31, 23, 59, 59)},
        {"the day before the hour", dated(2011, 5, 2, 0, 0, 0), dated(2011, 5, 1, 23, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.newer < c.older);
        EXPECT_FALSE(c.older < c.newer);
        EXPECT_FALSE(c.newer < c.newer) << "the same second is equivalent";
    }

    std::vector<SaveGameInfo> list;
    for (int i = 0; i < 3; ++i)
    {
        SaveGameInfo info = dated(2011, 5, 1 + i, 12, 0, 0);
        info.fileName = "savegame_" + std::to_string(i + 1) + ".sav";
        info.levelName = i == 1 ? "shipwreck" : "dock";
        info.version = 8 + i % 2;
        info.playTimeInSeconds = 100u * i;
        list.push_back(info);
    }
    std::sort(list.begin(), list.end());
    for (int i = 0; i < 3; ++i)
    {
        const SaveGameInfo& info = list[i];
        const int original = 2 - i;
        EXPECT_EQ(info.day, 1 + original);
        EXPECT_EQ(info.fileName, "savegame_" + std::to_string(original + 1) + ".sav");
        EXPECT_EQ(info.levelName, original == 1 ? "shipwreck" : "dock");
        EXPECT_EQ(info.version, 8u + original % 2);
        EXPECT_EQ(info.playTimeInSeconds, 100u * original);
    }
}
