#pragma once
/// The stored form of an object: its name, its type name and a map of property texts, which subclasses extend
/// with fields of their own. A description is read from XML or from its binary form, handed to whoever builds the
/// object, and refilled and written when the object's state is stored. It is owned through `refs::Ptr` or by value
/// and used by one thread at a time.
///
/// XML: a root element named after the kind of description ("ObjectDesc", "Component", ...) with the attributes
/// "name" and "type" and a child "Properties" holding `<Property name="m_Key" value="text"/>` in insertion order.
///
/// Binary file: the file header id, the header size, the header, the body size, the CRC-32 of header and body,
/// then the body written by `serializeSave` (all numbers 32-bit little-endian). The base's body is the object
/// name, the type name and the property map.
///
/// Every file operation answers false, with an error naming the file and the reason in the log, when the file is
/// missing, unreadable, malformed or damaged; the description may then hold part of what was read.

#include "KoroPtr.h"
#include "engine/core/ObjectName.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

class TiXmlDocument;
class TiXmlNode;

namespace Koro
{

class ResourceLoader;
class Serializer;

class ObjectDesc
{
public:
    /// Property name to text, in the order first set.
    using PropertyMap = std::vector<std::pair<ObjectName, std::string>>;

    /// When false, `storeAsBinFile` writes nothing, so that reading XML leaves no binary files behind.
    static bool ms_StoreAsBinFileEnabled;
    /// True, as in a new process.
    static constexpr bool StoreAsBinFileByDefault = true;

    ObjectDesc();
    /// A description of the object with that name, with no type name and no properties.
    explicit ObjectDesc(const ObjectName& objectName);
    ObjectDesc(const ObjectDesc&) = default;
    ObjectDesc& operator=(const ObjectDesc&) = default;

    virtual ~ObjectDesc();
    /// Empties the property map; name and type name stay, since they identify what the description is for.
    virtual void setToDefault();
    /// Transfers the object name, the type name and the property map in either direction.
    virtual void serialize(Serializer& serializer, unsigned int version);
    /// The body of a binary file when reading; `serialize` unless overridden.
    virtual void serializeLoad(Serializer& serializer, unsigned int version);
    /// The body of a binary file when writing; `serialize` unless overridden.
    virtual void serializeSave(Serializer& serializer, unsigned int version);
    /// Reads only the header of a binary file and passes it to `readHeader`.
    virtual bool readHeaderFromFile(const std::string& file, ResourceLoader* loader);
    virtual bool readHeaderFromFile(const std::string& file);
    virtual bool readHeader(const unsigned char* data, unsigned int size);
    /// Writes at most `getHeaderSize()` bytes to `data` and sets `size` to the number written.
    virtual bool writeHeader(unsigned char* data, unsigned int& size);
    virtual unsigned int getHeaderSize() const;
    /// The first four bytes of the binary file, telling the kinds of description apart.
    virtual unsigned int getFileHeaderID() const;
    /// Replaces the property map with the Property children of `node` when it is a "Properties" element, else of
    /// its first "Properties" child.
    virtual void initPropertiesFromXml(TiXmlNode* node);
    virtual void storePropertiesAsXml(std::ostream& out, unsigned int indent);
    virtual void storeAsXml(std::ostream& out, unsigned int indent);
    /// Takes name and type from the root's attributes where present, then the properties.
    virtual void initFromXml(TiXmlNode* root);
    /// Parses the file into `document` and returns its root element, or null with the reason logged.
    virtual TiXmlNode* getXmlRootNode(const std::string& file, TiXmlDocument& document);
    virtual TiXmlNode* getXmlRootNode(const std::string& file, ResourceLoader* loader, TiXmlDocument& document);
    virtual bool isSerializableInOneChunk() const;

    /// The file operations; a null loader stands for `ResourceLoader::getDefault()`.
    bool initFromXmlFile(const std::string& file, ResourceLoader* loader = nullptr);
    bool initFromBinFile(const std::string& file, ResourceLoader* loader = nullptr);
    /// As the two above for a file's bytes read already, with `file` naming it in logged errors. The XML form
    /// parses the plain way, without a kind's own `getXmlRootNode`.
    bool initFromXmlData(const std::string& file, const std::vector<unsigned char>& data);
    bool initFromBinData(const std::string& file, std::vector<unsigned char> data);
    /// Reads the whole file; false with the reason logged.
    static bool loadFile(const std::string& file, ResourceLoader* loader, std::vector<unsigned char>& data);
    bool storeAsBinFile(const std::string& file, ResourceLoader* loader = nullptr);
    bool storeAsXmlFile(const std::string& file, ResourceLoader* loader = nullptr);

    const ObjectName& getObjectName() const { return m_objectName; }
    void setObjectName(const ObjectName& name) { m_objectName = name; }
    const ObjectName& getTypeName() const { return m_typeName; }
    void setTypeName(const ObjectName& name) { m_typeName = name; }

    /// Replaces the text of a property already present, in its place, or appends a new one.
    void set(const ObjectName& name, const std::string& text);
    /// The property's text, empty when absent.
    std::string get(const ObjectName& name) const;
    bool isPropertyPresent(const ObjectName& name) const;
    void clearProperties() { m_properties.clear(); }
    const PropertyMap& getProperties() const { return m_properties; }

protected:
    /// The XML form under a root element of the given name; the kinds of description differ only in that name.
    void storeAsXmlElement(std::ostream& out, unsigned int indent, const char* elementName);
    /// The indentation of one level.
    static std::string indentation(unsigned int indent);

private:
    const std::string* findProperty(const ObjectName& name) const;
    /// Reads a binary file's frame and header, and its body when asked; false with the reason logged.
    bool readBinFile(const std::string& file, ResourceLoader* loader, bool withBody);
    bool readBinData(const std::string& file, std::vector<unsigned char> data, bool withBody);

    ObjectName m_objectName;
    ObjectName m_typeName;
    PropertyMap m_properties;
};

using ObjectDescPtr = refs::Ptr<ObjectDesc>;

} // namespace Koro
