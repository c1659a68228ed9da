#pragma once
/// The base of the story's descriptions that each come from a file of their own: emote presets, quest lists,
/// conversations, cutscenes and string tables. Each kind has one root element, whose name is also the id in its
/// binary file's header. `getXmlRootNode` parses the file, refuses another root and remembers the file for the
/// messages about its entries; a subclass's `initFromXml` then starts with `beginXml` and reads the root's children.

#include "engine/core/ObjectDesc.h"

#include <string>

class TiXmlElement;

namespace Koro
{

class StoryFileDesc : public ObjectDesc
{
public:
    ~StoryFileDesc() override;

    unsigned int getFileHeaderID() const override;
    /// Refuses, with the reason logged against the file, a root that is not the kind's.
    TiXmlNode* getXmlRootNode(const std::string& file, ResourceLoader* loader, TiXmlDocument& document) override;
    using ObjectDesc::getXmlRootNode;

protected:
    /// `rootElement` is a literal that names the kind; with `named`, the root's "name" attribute is the object name.
    StoryFileDesc(const char* rootElement, bool named);
    StoryFileDesc(const StoryFileDesc&) = default;
    StoryFileDesc& operator=(const StoryFileDesc&) = default;

    /// Puts the defaults back (and, for a named kind, an empty name) and returns `root` as the kind's root element,
    /// its name taken; null, with an error that the file is not `what` ("a quest list"), for anything else.
    const TiXmlElement* beginXml(TiXmlNode* root, const char* what);
    /// The file being read, for the messages about its entries; empty when not known.
    const std::string& sourceFile() const { return m_sourceFile; }

private:
    const char* m_rootElement;
    bool m_named;
    std::string m_sourceFile;
};

} // namespace Koro
