#pragma once
/// OGRE's root and log manager without a render window: enough for the resource system, for the tests of an
/// application that is made but not run. Made before the application, which reads it, and ended after it.

#include <memory>

namespace Ogre
{
class LogManager;
class Root;
} // namespace Ogre

namespace Koro::Testing
{

class HeadlessOgre
{
public:
    HeadlessOgre();
    HeadlessOgre(const HeadlessOgre&) = delete;
    HeadlessOgre& operator=(const HeadlessOgre&) = delete;
    ~HeadlessOgre();

private:
    std::unique_ptr<Ogre::LogManager> m_log;
    std::unique_ptr<Ogre::Root> m_root;
};

} // namespace Koro::Testing
