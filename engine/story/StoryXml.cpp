#include "story/StoryXml.h"

#include "engine/core/Log.h"
#include "engine/core/ResourceLoader.h"
#include "engine/core/XmlHelper.h"
#include "engine/runtime/Application.h"

#include <OgreArchive.h>
#include <OgreResourceGroupManager.h>

#include <filesystem>
#include <set>
#include <vector>

namespace Koro
{

namespace StoryXml
{

namespace
{

constexpr const char* FolderLocation = "FileSystem";

/// Turns off TinyXML's process-wide folding of blanks for as long as it lives, and puts the previous choice back.
class KeptBlanks
{
public:
    KeptBlanks() : m_condensed(TiXmlBase::IsWhiteSpaceCondensed()) { TiXmlBase::SetCondenseWhiteSpace(false); }
    ~KeptBlanks() { TiXmlBase::SetCondenseWhiteSpace(m_condensed); }
    KeptBlanks(const KeptBlanks&) = delete;
    KeptBlanks& operator=(const KeptBlanks&) = delete;

private:
    bool m_condensed;
};

} // namespace

TiXmlElement* parseFile(const std::string& file, ResourceLoader* loader, TiXmlDocument& document, const char* rootName)
{
    if (!loader)
        loader = ResourceLoader::getDefault();
    std::vector<unsigned char> data;
    if (!loader->exists(file))
    {
        KORO_LOG_ERROR("Cannot read '" + file + "': the file does not exist");
        return nullptr;
    }
    if (!loader->loadRawData(file, data))
    {
        KORO_LOG_ERROR("Cannot read '" + file + "': the file could not be read");
        return nullptr;
    }
    const std::string text(data.begin(), data.end());
    {
        KeptBlanks keptBlanks;
        // Told UTF-8 outright: undeclared, TinyXML would turn character references above 255 into single bytes.
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    }
    if (document.Error())
    {
        KORO_LOG_ERROR("Malformed XML in '" + file + "': " + document.ErrorDesc() + " in row " +
                       std::to_string(document.ErrorRow()) + ", column " + std::to_string(document.ErrorCol()));
        return nullptr;
    }
    TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != rootName)
    {
        KORO_LOG_ERROR("Malformed XML in '" + file + "': the root element should be \"" + rootName + "\"");
        return nullptr;
    }
    return root;
}

std::string where(const std::string& file, const TiXmlNode* node)
{
    const std::string row = "row " + std::to_string(node ? node->Row() : 0);
    return file.empty() ? row : "'" + file + "', " + row;
}

ObjectName entryName(const TiXmlElement* element, const std::string& file)
{
    ObjectName name;
    if (!XmlHelper::getAttributeObjectName(element, "name", name) || !name.isValid())
        KORO_LOG_WARNING(where(file, element) + ": ignoring a \"" + element->ValueStr() + "\" without a name");
    return name;
}

void warnIgnored(const TiXmlElement* element, const std::string& file)
{
    KORO_LOG_WARNING(where(file, element) + ": ignoring the element \"" + element->ValueStr() + "\"");
}

std::string textOf(const TiXmlElement* element)
{
    std::string text;
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling())
        if (const TiXmlText* part = child->ToText())
            text += part->ValueStr();
    return text;
}

std::vector<std::string> findResourceFiles(const char* pattern)
{
    std::vector<std::string> files;
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (!groups)
        return files;
    std::set<std::string> seen;
    for (const std::string& group : groups->getResourceGroups())
    {
        if (group == Application::SaveResourceGroup)
            continue;
        const Ogre::FileInfoListPtr found = groups->findResourceFileInfo(group, pattern);
        for (const Ogre::FileInfo& info : *found)
        {
            const bool inFolder = info.archive && info.archive->getType() == FolderLocation;
            const std::string path =
                inFolder ? (std::filesystem::path(info.archive->getName()) / info.filename).string() : info.filename;
            if (seen.insert(path).second)
                files.push_back(path);
        }
    }
    return files;
}

} // namespace StoryXml

} // namespace Koro
