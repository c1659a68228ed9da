// A real save, made on the dock in the middle of play, damaged in every way a file can be: cut at every length and
// with each byte altered, every one is refused and the running game stays as it was; with the body altered and its
// checksum made right again, the readers themselves meet the damage and either refuse the file or load it, without
// a crash or an allocation that the file's size cannot explain.

#include "hud/SamplePlay.h"
#include "save/SavedGameText.h"
#include "save/TumoSaveGameDesc.h"
#include "support/AllocationWatch.h"
#include "support/GameFixture.h"
#include "support/TestSeed.h"

#include "engine/core/Serializer.h"
#include "engine/runtime/Application.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Koro::Testing::describeGame;
using Koro::Testing::GameSession;
using Tumo::TumoApplicationModule;
using Tumo::Testing::clickObject;
using Tumo::Testing::SampleSettleSeconds;
using Tumo::Testing::SampleStep;

constexpr const char* SaveName = "savegame_1.sav";
constexpr const char* DamagedName = "savegame_2.sav";
/// The frame in front of the body: file id, header size, header, body size, checksum.
constexpr std::size_t FrameWordBytes = 4;
constexpr std::size_t HeaderOffset = 2 * FrameWordBytes;
constexpr std::size_t ChecksumOffset = HeaderOffset + Tumo::TumoSaveGameDesc::HeaderSize + FrameWordBytes;
constexpr std::size_t BodyOffset = ChecksumOffset + FrameWordBytes;
constexpr std::size_t BodySizeOffset = ChecksumOffset - FrameWordBytes;
constexpr unsigned int RepairedCases = 100;
constexpr unsigned int MaxMutationsPerCase = 4;
/// No reader needs more at once than a few times the file; a picture of a level re-entered stays far below this.
constexpr std::size_t AllocationCap = 64u << 20;
/// Counts that a damaged file is most likely to hold where a count or a length belongs.
constexpr std::uint32_t TellingWords[] = {0u, 1u, 0x7Fu, 0xFFu, 0xFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};

/// The form of a body that the test serialises for itself; the save's own version decides what goes in.
constexpr unsigned int FingerprintVersion = 1;

TumoApplicationModule& module()
{
    return *TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
}

/// What the player sees of the running game, and all that a save would keep of it, beyond what the display shows
/// (the quests' states, the levels' saved states, the player's own inventory): equal before and after a load only
/// when the load changed nothing.
std::string fingerprint()
{
    Tumo::TumoSaveGameDesc desc;
    desc.initFromGameState();
    Koro::Serializer body(Koro::Serializer::Save);
    desc.serializeSave(body, FingerprintVersion);
    std::string text = describeGame();
    text.append(body.getData().begin(), body.getData().end());
    return text;
}

/// Boots on the dock, finds the anchor, picks up the key and saves; the save's bytes.
std::vector<unsigned char> playAndSave(GameSession& game)
{
    game.advance(SampleSettleSeconds);
    clickObject(game, "anchor");
    clickObject(game, "key");
    game.advance(SampleSettleSeconds);
    EXPECT_TRUE(module().saveGame(SaveName));
    const std::string text = Koro::Testing::readTextFile(game.userDirectory() / "saves" / SaveName);
    return {text.begin(), text.end()};
}

void writeDamaged(const GameSession& game, const std::vector<unsigned char>& bytes)
{
    Koro::Testing::writeTextFile(game.userDirectory() / "saves" / DamagedName, std::string(bytes.begin(), bytes.end()));
}

void putWord(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t word)
{
    for (std::size_t i = 0; i < FrameWordBytes; ++i)
        bytes[at + i] = static_cast<unsigned char>(word >> (8 * i));
}

/// Makes the body size and the checksum fit the body again, so that only the readers can find the damage.
void repairFrame(std::vector<unsigned char>& bytes)
{
    putWord(bytes, BodySizeOffset, static_cast<std::uint32_t>(bytes.size() - BodyOffset));
    std::uint32_t crc = Koro::Serializer::crc32(bytes.data() + HeaderOffset, Tumo::TumoSaveGameDesc::HeaderSize);
    crc = Koro::Serializer::crc32(bytes.data() + BodyOffset, bytes.size() - BodyOffset, crc);
    putWord(bytes, ChecksumOffset, crc);
}

/// One random change of the body: a byte, a telling word, a cut or a repeated stretch.
void mutateBody(std::vector<unsigned char>& bytes, std::mt19937& random)
{
    const std::size_t bodySize = bytes.size() - BodyOffset;
    std::uniform_int_distribution<std::size_t> anywhere(BodyOffset, bytes.size() - 1);
    switch (std::uniform_int_distribution<int>(0, 3)(random))
    {
    case 0:
        bytes[anywhere(random)] = static_cast<unsigned char>(random());
        break;
    case 1:
        if (bodySize >= FrameWordBytes)
        {
            const std::size_t at = std::uniform_int_distribution<std::size_t>(BodyOffset, bytes.size() - 4)(random);
            putWord(bytes, at, TellingWords[random() % std::size(TellingWords)]);
        }
        break;
    case 2:
        bytes.resize(anywhere(random));
        break;
    default:
    {
        const std::size_t from = anywhere(random);
        const std::size_t length = std::min<std::size_t>(random() % 64 + 1, bytes.size() - from);
        const std::vector<unsigned char> stretch(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                                 bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(anywhere(random)), stretch.begin(), stretch.end());
        break;
    }
    }
    if (bytes.size() < BodyOffset + 1)
        bytes.resize(BodyOffset + 1);
}

TEST(DamagedSave, EveryCutAndEveryAlteredByteIsRefusedAndTheGameStaysAsItWas)
{
    GameSession game(Tumo::Testing::sampleOptions("dock"));
    const std::vector<unsigned char> save = playAndSave(game);
    ASSERT_GT(save.size(), BodyOffset);
    // What the display shows is compared after each case; all that a save keeps, which takes far longer to gather,
    // after each loop: what a refused load changed stays changed until the end.
    const std::string before = describeGame();
    const std::string whole = fingerprint();
    Koro::Testing::SeededRandom seeded;
    std::mt19937& random = seeded.random;

    unsigned int cases = 0;
    for (std::size_t length = 0; length < save.size(); ++length, ++cases)
    {
        writeDamaged(game,
                     std::vector<unsigned char>(save.begin(), save.begin() + static_cast<std::ptrdiff_t>(length)));
        ASSERT_FALSE(module().loadGame(DamagedName)) << "cut at " << length;
        ASSERT_EQ(describeGame(), before) << "cut at " << length;
    }
    ASSERT_TRUE(fingerprint() == whole) << "a cut save changed the game";
    for (std::size_t at = 0; at < save.size(); ++at, ++cases)
    {
        std::vector<unsigned char> damaged = save;
        damaged[at] = static_cast<unsigned char>(damaged[at] ^ (random() % 255 + 1));
        writeDamaged(game, damaged);
        ASSERT_FALSE(module().loadGame(DamagedName)) << "altered byte " << at;
        ASSERT_EQ(describeGame(), before) << "altered byte " << at;
    }
    ASSERT_TRUE(fingerprint() == whole) << "a save with an altered byte changed the game";
    std::printf("damaged-save cases run: %u\n", cases);
    ASSERT_TRUE(module().loadGame(SaveName)) << "the undamaged save";
}

TEST(DamagedSave, AnAlteredBodyWithARepairedChecksumIsRefusedOrLoaded)
{
    GameSession game(Tumo::Testing::sampleOptions("dock"));
    const std::vector<unsigned char> save = playAndSave(game);
    ASSERT_GT(save.size(), BodyOffset);
    Koro::Testing::SeededRandom seeded;
    std::mt19937& random = seeded.random;

    unsigned int loaded = 0;
    for (unsigned int i = 0; i < RepairedCases; ++i)
    {
        std::vector<unsigned char> damaged = save;
        const unsigned int mutations = random() % MaxMutationsPerCase + 1;
        for (unsigned int m = 0; m < mutations; ++m)
            mutateBody(damaged, random);
        repairFrame(damaged);
        writeDamaged(game, damaged);
        const std::string before = fingerprint();
        bool ok = false;
        const Koro::Testing::Allocations allocations =
            Koro::Testing::watchAllocations([&] { ok = module().loadGame(DamagedName); });
        loaded += ok ? 1 : 0;
        ASSERT_LT(allocations.largest, AllocationCap) << "case " << i;
        // A refusal comes before anything of the game is changed, whichever reader refused.
        if (!ok)
        {
            ASSERT_TRUE(fingerprint() == before) << "case " << i << " was refused after changing the game";
        }
        // A frame or two, so that what a load put in place is also drawn and updated.
        game.advance(SampleStep);
    }
    std::printf("repaired-body cases run: %u, loaded: %u\n", RepairedCases, loaded);
    ASSERT_TRUE(module().loadGame(SaveName)) << "the undamaged save after the damaged ones";
}

} // namespace
