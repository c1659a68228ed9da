// Jigsaw pieces in the running game: a piece's rotation is the choice among its four picture files, each written
// here as the same picture turned, so that the picture shown can be told from its size.

#include "app/GameDirectory.h"
#include "sprites/TumoSpriteInteractionComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/PixelBuffer.h"
#include "engine/scene/LevelManager.h"
#include "support/GameFixture.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

using Tumo::SpriteInteractionComponent;
using Tumo::Testing::GameDirectory;

constexpr unsigned int Long = 40;
constexpr unsigned int Short = 20;
constexpr const char* Level = "dock";

/// The files of a piece, from unrotated through a quarter, half and three quarters of a turn.
std::vector<std::string> turnsOf(const std::string& base)
{
    return {base + ".png", base + "_90.png", base + "_180.png", base + "_270.png"};
}

/// The picture turned by the given number of quarters, clockwise.
Koro::PixelBuffer turned(const Koro::PixelBuffer& picture, unsigned int quarters)
{
    Koro::PixelBuffer result = picture;
    for (unsigned int q = 0; q < quarters; ++q)
    {
        Koro::PixelBuffer next;
        next.resize(result.height, result.width);
        for (unsigned int y = 0; y < result.height; ++y)
            for (unsigned int x = 0; x < result.width; ++x)
                std::copy_n(result.at(x, y), Koro::PixelBuffer::BytesPerPixel, next.at(result.height - 1 - y, x));
        result = next;
    }
    return result;
}

std::string spriteObject(const std::string& name, const std::string& image)
{
    return "<GameObject name=\"" + name + "\" type=\"GameObject\"><Component type=\"SpriteInteraction\"><Properties>" +
           "<Property name=\"m_SpriteImageFile\" value=\"" + image + "\"/></Properties></Component></GameObject>";
}

class JigsawTest : public Koro::Testing::GameFixture
{
protected:
    void SetUp() override
    {
        const Koro::PixelBuffer picture = Koro::Testing::patternPicture(Long, Short);
        // "piece_b" lacks its half turn; "jigsaw_board" takes part in the jigsaw but is no piece.
        for (const auto& [base, missing] : {std::pair<std::string, int>{"piece_a", -1}, {"piece_b", 2}, {"board", -1}})
        {
            const std::vector<std::string> files = turnsOf(base);
            for (unsigned int quarters = 0; quarters < files.size(); ++quarters)
                if (int(quarters) != missing)
                    Koro::Testing::writeTextFile(m_game.levelFolder(Level) / files[quarters],
                                                 Koro::Testing::encodePng(turned(picture, quarters)));
        }
        m_game.addLevel(Level, spriteObject("item_jigsaw_a", "piece_a.png") +
                                   spriteObject("item_jigsaw_b", "piece_b.png") +
                                   spriteObject("jigsaw_board", "board.png"));
        boot(m_game.options({{"game_mode", "None"}, {"starting_level", Level}}));
    }

    /// The sprite of the main level's object; the owner keeps it alive. Throws, failing the test, without one.
    static SpriteInteractionComponent& sprite(const char* owner)
    {
        Koro::GameObject* object = Koro::LevelManager::getInstance().getGameObjectByName(Koro::ObjectName(owner));
        SpriteInteractionComponent* component =
            object ? object->getComponent<SpriteInteractionComponent>(false).get() : nullptr;
        if (!component)
            throw std::runtime_error(std::string("no sprite on ") + owner);
        return *component;
    }

    /// Expects the file, on the element too, and the picture of that file, from its size.
    static void expectShowing(const SpriteInteractionComponent& piece, const std::string& file, unsigned int quarters)
    {
        EXPECT_EQ(piece.getSpriteImageFile(), file);
        ASSERT_NE(piece.getWindow(), nullptr);
        EXPECT_EQ(piece.getWindow()->getImage(), file);
        const Koro::UVector2 size = piece.getNativeTextureSize();
        const bool upright = quarters % 2 == 1;
        EXPECT_EQ(size.x.pixels, upright ? Short : Long) << file;
        EXPECT_EQ(size.y.pixels, upright ? Long : Short) << file;
    }

    static unsigned int quartersOf(const std::vector<std::string>& files, const std::string& file)
    {
        const auto at = std::find(files.begin(), files.end(), file);
        EXPECT_NE(at, files.end()) << file;
        return static_cast<unsigned int>(at - files.begin());
    }

private:
    GameDirectory m_game{{Level}};
};

TEST_F(JigsawTest, FourQuarterTurnsBringAPieceBackToWhereItStarted)
{
    SpriteInteractionComponent& piece = sprite("item_jigsaw_a");
    const std::vector<std::string> files = turnsOf("piece_a");
    const unsigned int start = quartersOf(files, piece.getSpriteImageFile());
    for (unsigned int turn = 1; turn <= files.size(); ++turn)
    {
        piece.rotateJigsawPiece();
        const unsigned int quarters = (start + turn) % files.size();
        expectShowing(piece, files[quarters], quarters);
    }
}

TEST_F(JigsawTest, AMissingTurnLeavesThePieceAsItWas)
{
    SpriteInteractionComponent& piece = sprite("item_jigsaw_b");
    const std::vector<std::string> files = turnsOf("piece_b");
    for (unsigned int turn = 0; turn < files.size() && piece.getSpriteImageFile() != files[1]; ++turn)
        piece.rotateJigsawPiece();
    expectShowing(piece, files[1], 1);

    piece.rotateJigsawPiece();
    expectShowing(piece, files[1], 1);
}

TEST_F(JigsawTest, ARandomTurnIsOneOfThePicturesThatExist)
{
    Koro::Math::setRandomSeed(7);
    constexpr int Draws = 40;
    for (const auto& [owner, base, existing] :
         {std::tuple<const char*, const char*, std::set<unsigned int>>{"item_jigsaw_a", "piece_a", {0, 1, 2, 3}},
          {"item_jigsaw_b", "piece_b", {0, 1, 3}}})
    {
        SpriteInteractionComponent& piece = sprite(owner);
        const std::vector<std::string> files = turnsOf(base);
        std::set<unsigned int> seen;
        for (int draw = 0; draw < Draws; ++draw)
        {
            piece.randomizeJigsawRotation();
            const unsigned int quarters = quartersOf(files, piece.getSpriteImageFile());
            expectShowing(piece, files[quarters], quarters);
            seen.insert(quarters);
        }
        EXPECT_EQ(seen, existing) << owner;
    }
}

TEST_F(JigsawTest, ASpriteThatIsNoPieceNeverTurns)
{
    SpriteInteractionComponent& board = sprite("jigsaw_board");
    expectShowing(board, "board.png", 0);
    board.rotateJigsawPiece();
    expectShowing(board, "board.png", 0);
}

} // namespace
