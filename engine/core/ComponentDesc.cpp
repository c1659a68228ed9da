#include "engine/core/ComponentDesc.h"

namespace Koro
{

namespace
{

constexpr const char* RootElement = "Component";

} // namespace

ComponentDesc::ComponentDesc() = default;

ComponentDesc::~ComponentDesc() = default;

void ComponentDesc::setToDefault()
{
    ObjectDesc::setToDefault();
}

void ComponentDesc::initPropertiesFromXml(TiXmlNode* node)
{
    ObjectDesc::initPropertiesFromXml(node);
}

void ComponentDesc::storeAsXml(std::ostream& out, unsigned int indent)
{
    storeAsXmlElement(out, indent, RootElement);
}

} // namespace Koro
