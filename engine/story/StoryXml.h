#pragma once
/// Reading of the story's XML files: string tables and quest lists are UTF-8 with texts kept as written, and each
/// kind has one root element, checked against the file before anything is taken from it.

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

/// Every file of the pattern in the resource groups but the save games', by its path where it lies in a folder, each
/// once, in the groups' order.
std::vector<std::string> findResourceFiles(const char* pattern);

} // namespace StoryXml

} // namespace Koro
