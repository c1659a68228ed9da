#pragma once
/// Reading of the story's XML files: string tables and quest lists are UTF-8 with texts kept as written, and each
/// kind has one root element, checked against the file before anything is taken from it.

#include "engine/core/ObjectName.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace Koro
{

class ResourceLoader;

namespace StoryXml
{

/// The root element of `file` when it is named `rootName`; null, with the reason logged against the file, when
/// the file cannot be read, is not well-formed XML or has another root. A null loader stands for the default one.
TiXmlElement* parseFile(const std::string& file, ResourceLoader* loader, TiXmlDocument& document, const char* rootName);

/// "'file', row N" for a message about one element, or "row N" when the file is not known.
std::string where(const std::string& file, const TiXmlNode* node);

/// The text children of `element` joined, as written.
std::string textOf(const TiXmlElement* element);

/// The "name" attribute of an entry; invalid, with a warning naming the file and row, when it has none.
ObjectName entryName(const TiXmlElement* element, const std::string& file);

/// Warns that `element` is skipped, being of a kind that does not belong where it stands.
void warnIgnored(const TiXmlElement* element, const std::string& file);

/// Calls `read` with each child element of `parent` named `name`, in order; the others are skipped with a warning.
template <class Read>
void forEachChild(const TiXmlElement* parent, const char* name, const std::string& file, Read read)
{
    for (const TiXmlElement* child = parent->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (child->ValueStr() == name)
            read(child);
        else
            warnIgnored(child, file);
    }
}

/// Every file of the pattern in the resource groups but the save games', by its path where it lies in a folder, each
/// once, in the groups' order.
std::vector<std::string> findResourceFiles(const char* pattern);

} // namespace StoryXml

} // namespace Koro
