#include "support/GameFixture.h"

#include "engine/core/Exception.h"

#include <stdexcept>

namespace Koro::Testing
{

// --- GameFixture ----------------------------------------------------------------------------------------------------

void GameFixture::TearDown()
{
    if (!m_session)
        return;
    m_session->quit();
    m_session.reset();
}

GameSession& GameFixture::boot(GameOptions options)
{
    try
    {
        m_session = std::make_unique<GameSession>(std::move(options));
    }
    catch (const Exception& e)
    {
        throw std::runtime_error("the game did not start: " + e.getFullDescription());
    }
    return *m_session;
}

GameSession& GameFixture::game()
{
    if (!m_session)
        throw std::logic_error("the game has not been booted");
    return *m_session;
}

} // namespace Koro::Testing
