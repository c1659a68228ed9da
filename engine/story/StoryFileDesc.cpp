#include "engine/story/StoryFileDesc.h"

#include "engine/core/Log.h"
#include "engine/core/XmlHelper.h"
#include "story/StoryXml.h"

#include <tinyxml.h>

namespace Koro
{

StoryFileDesc::StoryFileDesc(const char* rootElement, bool named) : m_rootElement(rootElement), m_named(named) {}

StoryFileDesc::~StoryFileDesc() = default;

unsigned int StoryFileDesc::getFileHeaderID() const
{
    return ObjectName::hashOf(m_rootElement);
}

TiXmlNode* StoryFileDesc::getXmlRootNode(const std::string& file, ResourceLoader* loader, TiXmlDocument& document)
{
    m_sourceFile = file;
    return StoryXml::parseFile(file, loader, document, m_rootElement);
}

const TiXmlElement* StoryFileDesc::beginXml(TiXmlNode* root, const char* what)
{
    setToDefault();
    if (m_named)
        setObjectName(ObjectName::EMPTY);
    const TiXmlElement* element = root ? root->ToElement() : nullptr;
    if (!element || element->ValueStr() != m_rootElement)
    {
        KORO_LOG_ERROR(StoryXml::where(m_sourceFile, root) + ": not " + what);
        return nullptr;
    }
    if (m_named)
    {
        ObjectName name;
        XmlHelper::getAttributeObjectName(element, "name", name);
        setObjectName(name);
    }
    return element;
}

} // namespace Koro
