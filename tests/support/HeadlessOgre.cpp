#include "HeadlessOgre.h"

#include <OgreLogManager.h>
#include <OgreRoot.h>

namespace Koro::Testing
{

HeadlessOgre::HeadlessOgre() : m_log(std::make_unique<Ogre::LogManager>())
{
    // Into the log manager only: neither a file nor the console.
    m_log->createLog("Ogre", true, false, true);
    m_root = std::make_unique<Ogre::Root>("", "", "");
}

HeadlessOgre::~HeadlessOgre()
{
    m_root.reset();
}

} // namespace Koro::Testing
