#pragma once
/// The description of one component of a game object: an `ObjectDesc` whose type name is the component's type and
/// whose XML root element is "Component". Component types derive their own descriptions from it, add their fields,
/// and create them through the component factory.

#include "engine/core/ObjectDesc.h"

namespace Koro
{

class ComponentDesc : public ObjectDesc
{
public:
    ComponentDesc();
    ~ComponentDesc() override;

    void setToDefault() override;
    void initPropertiesFromXml(TiXmlNode* node) override;
    void storeAsXml(std::ostream& out, unsigned int indent) override;
};

using ComponentDescPtr = refs::Ptr<ComponentDesc>;

} // namespace Koro
