#pragma once
/// Reading of the story's XML files: string tables and quest lists are UTF-8 with texts kept as written, and each
/// kind has one root element, checked against the file before anything is taken from it.

#include <tinyxml.h>

#include <string>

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

} // namespace StoryXml

} // namespace Koro
