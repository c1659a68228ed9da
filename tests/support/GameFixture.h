#pragma once
/// The one fixture of the tests that run the engine and the game: a GoogleTest fixture around a `GameSession`.
/// `boot` in the test (or in a derived fixture's `SetUp`), `game()` afterwards; the session ends in `TearDown`, so
/// that what goes wrong in the end sequence fails the test that caused it.

#include "support/GameSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace Koro::Testing
{

class GameFixture : public ::testing::Test
{
protected:
    void TearDown() override;

    /// Boots the session; a failure to boot fails the test with start-up's message.
    GameSession& boot(GameOptions options = {});
    /// The booted session.
    GameSession& game();

private:
    std::unique_ptr<GameSession> m_session;
};

} // namespace Koro::Testing
