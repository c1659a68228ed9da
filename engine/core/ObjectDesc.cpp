#include "engine/core/ObjectDesc.h"

#include "KoroSerializerOperators.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceLoader.h"
#include "engine/core/Serializer.h"
#include "engine/core/XmlHelper.h"

#include <tinyxml.h>

#include <exception>
#include <sstream>

namespace Koro
{

namespace
{

/// The version handed to `serializeLoad` and `serializeSave` for a description file's body.
constexpr unsigned int BodyVersion = 1;
constexpr unsigned int IndentWidth = 4;
constexpr const char* RootElement = "ObjectDesc";
constexpr const char* PropertiesElement = "Properties";
constexpr const char* PropertyElement = "Property";
constexpr const char* XmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

const unsigned int ObjectDescFileID = ObjectName::hashOf(RootElement);

ResourceLoader* orDefault(ResourceLoader* loader)
{
    return loader ? loader : ResourceLoader::getDefault();
}

/// Parses a file's text into `document` and returns its root element, or null with the reason logged.
TiXmlElement* parseXml(const std::string& file, const std::vector<unsigned char>& data, TiXmlDocument& document)
{
    std::string text(data.begin(), data.end());
    // What the descriptions find wrong in a node can then say which file holds it.
    document.SetValue(file);
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error())
    {
        KORO_LOG_ERROR("Malformed XML in '" + file + "': " + document.ErrorDesc() + " in row " +
                       std::to_string(document.ErrorRow()) + ", column " + std::to_string(document.ErrorCol()));
        return nullptr;
    }
    TiXmlElement* root = document.RootElement();
    if (!root)
        KORO_LOG_ERROR("Malformed XML in '" + file + "': there is no root element");
    return root;
}

} // namespace

bool ObjectDesc::loadFile(const std::string& file, ResourceLoader* loader, std::vector<unsigned char>& data)
{
    loader = orDefault(loader);
    if (!loader->exists(file))
    {
        KORO_LOG_ERROR("Cannot read '" + file + "': the file does not exist");
        return false;
    }
    if (!loader->loadRawData(file, data))
    {
        KORO_LOG_ERROR("Cannot read '" + file + "': the file could not be read");
        return false;
    }
    return true;
}

namespace
{

struct Frame
{
    unsigned int id = 0;
    std::vector<unsigned char> header;
    unsigned int bodySize = 0;
    unsigned int checksum = 0;
};

/// Reads the frame in front of a body and leaves `in` at the body. Throws on a short or damaged frame.
Frame readFrame(Serializer& in)
{
    Frame frame;
    unsigned int headerSize = 0;
    transferAll(in, frame.id, headerSize);
    in.expectItems(headerSize, "a file header");
    frame.header.resize(headerSize);
    in.transfer(frame.header.data(), frame.header.size());
    transferAll(in, frame.bodySize, frame.checksum);
    return frame;
}

/// Why the frame does not fit the description or the body; empty when it does.
std::string checkFrame(const Frame& frame, const Serializer& in, unsigned int expectedID)
{
    if (frame.id != expectedID)
        return "the file header id is " + std::to_string(frame.id) + ", not " + std::to_string(expectedID);
    if (frame.bodySize != in.getRemaining())
        return "the body should have " + std::to_string(frame.bodySize) + " bytes but has " +
               std::to_string(in.getRemaining());
    std::uint32_t crc = Serializer::crc32(frame.header.data(), frame.header.size());
    crc = Serializer::crc32(in.getData().data() + in.getPosition(), in.getRemaining(), crc);
    if (crc != frame.checksum)
        return "the checksum does not match";
    return {};
}

} // namespace

bool ObjectDesc::ms_StoreAsBinFileEnabled = StoreAsBinFileByDefault;

ObjectDesc::ObjectDesc() = default;

ObjectDesc::ObjectDesc(const ObjectName& objectName) : m_objectName(objectName) {}

ObjectDesc::~ObjectDesc() = default;

void ObjectDesc::setToDefault()
{
    clearProperties();
}

void ObjectDesc::serialize(Serializer& serializer, unsigned int)
{
    PropertyMap properties = m_properties;
    transferAll(serializer, m_objectName, m_typeName, properties);
    if (serializer.getMode() != Serializer::Load)
        return;
    // Through `set`, so that a damaged stream that repeats a key cannot leave two entries for it.
    clearProperties();
    for (const auto& [name, text] : properties)
        set(name, text);
}

void ObjectDesc::serializeLoad(Serializer& serializer, unsigned int version)
{
    serialize(serializer, version);
}

void ObjectDesc::serializeSave(Serializer& serializer, unsigned int version)
{
    serialize(serializer, version);
}

bool ObjectDesc::readHeaderFromFile(const std::string& file, ResourceLoader* loader)
{
    return readBinFile(file, loader, false);
}

bool ObjectDesc::readHeaderFromFile(const std::string& file)
{
    return readHeaderFromFile(file, nullptr);
}

bool ObjectDesc::readHeader(const unsigned char*, unsigned int)
{
    return true;
}

bool ObjectDesc::writeHeader(unsigned char*, unsigned int& size)
{
    size = 0;
    return true;
}

unsigned int ObjectDesc::getHeaderSize() const
{
    return 0;
}

unsigned int ObjectDesc::getFileHeaderID() const
{
    return ObjectDescFileID;
}

void ObjectDesc::initPropertiesFromXml(TiXmlNode* node)
{
    clearProperties();
    if (!node)
        return;
    TiXmlElement* properties = node->ToElement();
    if (!properties || properties->ValueStr() != PropertiesElement)
        properties = node->FirstChildElement(PropertiesElement);
    if (!properties)
        return;
    for (TiXmlElement* property = properties->FirstChildElement(PropertyElement); property;
         property = property->NextSiblingElement(PropertyElement))
    {
        ObjectName name;
        if (!XmlHelper::getAttributeObjectName(property, "name", name) || !name.isValid())
        {
            KORO_LOG_WARNING("Ignoring a property without a name in " + XmlHelper::placeOf(property));
            continue;
        }
        std::string text;
        XmlHelper::getAttributeString(property, "value", text);
        set(name, text);
    }
}

void ObjectDesc::storePropertiesAsXml(std::ostream& out, unsigned int indent)
{
    const std::string pad = indentation(indent);
    const std::string itemPad = indentation(indent + 1);
    out << pad << '<' << PropertiesElement << ">\n";
    for (const auto& [name, text] : m_properties)
        out << itemPad << '<' << PropertyElement << " name=\"" << XmlHelper::escape(name.toString()) << "\" value=\""
            << XmlHelper::escape(text) << "\"/>\n";
    out << pad << "</" << PropertiesElement << ">\n";
}

void ObjectDesc::storeAsXml(std::ostream& out, unsigned int indent)
{
    storeAsXmlElement(out, indent, RootElement);
}

void ObjectDesc::storeAsXmlElement(std::ostream& out, unsigned int indent, const char* elementName)
{
    const std::string pad = indentation(indent);
    out << pad << '<' << elementName << " name=\"" << XmlHelper::escape(m_objectName.toString()) << "\" type=\""
        << XmlHelper::escape(m_typeName.toString()) << "\">\n";
    storePropertiesAsXml(out, indent + 1);
    out << pad << "</" << elementName << ">\n";
}

std::string ObjectDesc::indentation(unsigned int indent)
{
    return std::string(indent * IndentWidth, ' ');
}

void ObjectDesc::initFromXml(TiXmlNode* root)
{
    if (!root)
        return;
    const TiXmlElement* element = root->ToElement();
    XmlHelper::getAttributeObjectName(element, "name", m_objectName);
    XmlHelper::getAttributeObjectName(element, "type", m_typeName);
    initPropertiesFromXml(root);
}

TiXmlNode* ObjectDesc::getXmlRootNode(const std::string& file, TiXmlDocument& document)
{
    return getXmlRootNode(file, nullptr, document);
}

TiXmlNode* ObjectDesc::getXmlRootNode(const std::string& file, ResourceLoader* loader, TiXmlDocument& document)
{
    std::vector<unsigned char> data;
    if (!loadFile(file, loader, data))
        return nullptr;
    return parseXml(file, data, document);
}

bool ObjectDesc::isSerializableInOneChunk() const
{
    return true;
}

bool ObjectDesc::initFromXmlFile(const std::string& file, ResourceLoader* loader)
{
    TiXmlDocument document;
    TiXmlNode* root = getXmlRootNode(file, loader, document);
    if (!root)
        return false;
    initFromXml(root);
    return true;
}

bool ObjectDesc::initFromBinFile(const std::string& file, ResourceLoader* loader)
{
    return readBinFile(file, loader, true);
}

bool ObjectDesc::initFromXmlData(const std::string& file, const std::vector<unsigned char>& data)
{
    TiXmlDocument document;
    TiXmlNode* root = parseXml(file, data, document);
    if (!root)
        return false;
    initFromXml(root);
    return true;
}

bool ObjectDesc::initFromBinData(const std::string& file, std::vector<unsigned char> data)
{
    return readBinData(file, std::move(data), true);
}

bool ObjectDesc::readBinFile(const std::string& file, ResourceLoader* loader, bool withBody)
{
    std::vector<unsigned char> data;
    if (!loadFile(file, loader, data))
        return false;
    return readBinData(file, std::move(data), withBody);
}

bool ObjectDesc::readBinData(const std::string& file, std::vector<unsigned char> data, bool withBody)
{
    std::string problem;
    try
    {
        Serializer in(Serializer::Load, std::move(data));
        Frame frame = readFrame(in);
        problem = checkFrame(frame, in, getFileHeaderID());
        if (problem.empty() && !readHeader(frame.header.data(), static_cast<unsigned int>(frame.header.size())))
            problem = "the header was refused";
        if (problem.empty() && withBody)
        {
            serializeLoad(in, BodyVersion);
            if (in.getRemaining() != 0)
                problem = std::to_string(in.getRemaining()) + " bytes of the body were not read";
        }
    }
    catch (const std::exception& e)
    {
        problem = e.what();
    }
    if (problem.empty())
        return true;
    KORO_LOG_ERROR((withBody ? "Cannot read '" : "Cannot read the header of '") + file + "': " + problem);
    return false;
}

bool ObjectDesc::storeAsBinFile(const std::string& file, ResourceLoader* loader)
{
    if (!ms_StoreAsBinFileEnabled)
        return true;
    std::vector<unsigned char> header(getHeaderSize());
    unsigned int headerSize = static_cast<unsigned int>(header.size());
    unsigned int bodySize = 0;
    Serializer body(Serializer::Save);
    try
    {
        if (!writeHeader(header.data(), headerSize) || headerSize > header.size())
        {
            KORO_LOG_ERROR("Cannot write '" + file + "': the header could not be written");
            return false;
        }
        header.resize(headerSize);
        serializeSave(body, BodyVersion);
        bodySize = Serializer::countOf(body.getSize());
    }
    catch (const std::exception& e)
    {
        KORO_LOG_ERROR("Cannot write '" + file + "': " + e.what());
        return false;
    }
    std::uint32_t crc = Serializer::crc32(header.data(), header.size());
    crc = Serializer::crc32(body.getData().data(), body.getSize(), crc);

    Serializer out(Serializer::Save);
    unsigned int id = getFileHeaderID();
    transferAll(out, id, headerSize);
    out.transfer(header.data(), header.size());
    transferAll(out, bodySize, crc);
    std::vector<unsigned char> bytes = out.takeData();
    bytes.insert(bytes.end(), body.getData().begin(), body.getData().end());
    return orDefault(loader)->storeRawData(file, bytes);
}

bool ObjectDesc::storeAsXmlFile(const std::string& file, ResourceLoader* loader)
{
    std::ostringstream out;
    try
    {
        out << XmlDeclaration;
        storeAsXml(out, 0);
    }
    catch (const std::exception& e)
    {
        KORO_LOG_ERROR("Cannot write '" + file + "': " + e.what());
        return false;
    }
    const std::string text = out.str();
    return orDefault(loader)->storeRawData(file, std::vector<unsigned char>(text.begin(), text.end()));
}

void ObjectDesc::set(const ObjectName& name, const std::string& text)
{
    for (auto& [key, value] : m_properties)
    {
        if (key == name)
        {
            value = text;
            return;
        }
    }
    m_properties.emplace_back(name, text);
}

std::string ObjectDesc::get(const ObjectName& name) const
{
    const std::string* text = findProperty(name);
    return text ? *text : std::string();
}

bool ObjectDesc::isPropertyPresent(const ObjectName& name) const
{
    return findProperty(name) != nullptr;
}

const std::string* ObjectDesc::findProperty(const ObjectName& name) const
{
    for (const auto& [key, value] : m_properties)
        if (key == name)
            return &value;
    return nullptr;
}

} // namespace Koro
