#include "KoroProperty.h"
#include "KoroSerializerOperators.h"
#include "engine/core/ComponentDesc.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/ResourceLoader.h"
#include "engine/core/Serializer.h"
#include "engine/core/XmlHelper.h"

#include "support/ResourceFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace
{

namespace fs = std::filesystem;
using namespace Koro;
using Testing::Bytes;

/// A text with blanks at both ends and every character that XML treats specially.
const std::string AwkwardText = "  a \"quoted\" <tag> & 'apostrophe'\n\tsecond line  ";

/// A description with a header and a body of its own, as the kinds of description that extend the base have.
class ShelfDesc : public ObjectDesc
{
public:
    static constexpr unsigned int HeaderSize = 8;

    unsigned int version = 0;
    unsigned int itemCount = 0;
    std::list<std::string> items;

    void serialize(Serializer& s, unsigned int v) override
    {
        ObjectDesc::serialize(s, v);
        transferAll(s, items);
    }
    bool readHeader(const unsigned char* data, unsigned int size) override
    {
        if (size != HeaderSize)
            return false;
        Serializer in(Serializer::Load, Bytes(data, data + size));
        transferAll(in, version, itemCount);
        return true;
    }
    bool writeHeader(unsigned char* data, unsigned int& size) override
    {
        Serializer out(Serializer::Save);
        itemCount = static_cast<unsigned int>(items.size());
        transferAll(out, version, itemCount);
        std::copy(out.getData().begin(), out.getData().end(), data);
        size = static_cast<unsigned int>(out.getSize());
        return true;
    }
    unsigned int getHeaderSize() const override { return HeaderSize; }
    unsigned int getFileHeaderID() const override { return ObjectName::hashOf("Shelf"); }
};

class DescFiles : public Testing::ResourceFolderTest
{
protected:
    std::string path(const std::string& name) const { return (m_folder / name).string(); }
    /// Whether one logged error names the file and contains the reason.
    bool errorLogged(const std::string& file, const std::string& reason) const
    {
        return Testing::LogMessages::count(m_log.errors, {file, reason}) > 0;
    }
    std::vector<std::string> fileNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static void fill(ObjectDesc& desc)
    {
        desc.setObjectName("Lamp01");
        desc.setTypeName("SpriteInteraction");
        desc.set("m_SpriteImageFile", "lamp.png");
        desc.set("m_SpriteAlpha", "0.5");
        desc.set("m_Text", AwkwardText);
        desc.set("m_Empty", "");
    }
    static void expectFilled(const ObjectDesc& desc)
    {
        EXPECT_EQ(desc.getObjectName(), ObjectName("Lamp01"));
        EXPECT_EQ(desc.getTypeName(), ObjectName("SpriteInteraction"));
        const ObjectDesc::PropertyMap expected = {{ObjectName("m_SpriteImageFile"), "lamp.png"},
                                                  {ObjectName("m_SpriteAlpha"), "0.5"},
                                                  {ObjectName("m_Text"), AwkwardText},
                                                  {ObjectName("m_Empty"), ""}};
        EXPECT_EQ(desc.getProperties(), expected);
    }
};

TEST_F(DescFiles, XmlFileRoundTripKeepsNamesAndPropertiesInOrder)
{
    struct Case
    {
        std::function<std::unique_ptr<ObjectDesc>()> make;
        const char* rootElement;
    };
    const Case cases[] = {
        {[] { return std::make_unique<ObjectDesc>(); }, "ObjectDesc"},
        {[] { return std::make_unique<ComponentDesc>(); }, "Component"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<ObjectDesc> written = c.make();
        fill(*written);
        ASSERT_TRUE(written->storeAsXmlFile("lamp.xml")) << c.rootElement;

        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(path("lamp.xml").c_str())) << document.ErrorDesc();
        const TiXmlElement* root = document.RootElement();
        EXPECT_EQ(root->ValueStr(), c.rootElement);
        EXPECT_STREQ(root->Attribute("name"), "Lamp01");
        EXPECT_STREQ(root->Attribute("type"), "SpriteInteraction");
        const TiXmlElement* first = root->FirstChildElement("Properties")->FirstChildElement("Property");
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->Attribute("name"), "m_SpriteImageFile");

        std::unique_ptr<ObjectDesc> read = c.make();
        read->set("m_Stale", "gone");
        ASSERT_TRUE(read->initFromXmlFile("lamp.xml")) << c.rootElement;
        expectFilled(*read);
    }
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(DescFiles, BinaryFileRoundTripThroughHeaderAndBody)
{
    ShelfDesc written;
    fill(written);
    written.version = 9;
    written.items = {"key", "", "rope with blanks"};
    ASSERT_TRUE(written.storeAsBinFile("shelf.bin"));
    EXPECT_EQ(fileNames(), std::vector<std::string>{"shelf.bin"}) << "the temporary file was left behind";

    ShelfDesc header;
    ASSERT_TRUE(header.readHeaderFromFile("shelf.bin"));
    EXPECT_EQ(header.version, 9u);
    EXPECT_EQ(header.itemCount, 3u);
    EXPECT_TRUE(header.items.empty());

    ShelfDesc read;
    read.items = {"stale"};
    ASSERT_TRUE(read.initFromBinFile("shelf.bin"));
    expectFilled(read);
    EXPECT_EQ(read.version, 9u);
    EXPECT_EQ(read.items, written.items);

    ObjectDesc plain;
    fill(plain);
    ASSERT_TRUE(plain.storeAsBinFile("plain.bin"));
    ObjectDesc plainRead;
    ASSERT_TRUE(plainRead.initFromBinFile("plain.bin"));
    expectFilled(plainRead);
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(DescFiles, DisabledBinaryStoreWritesNothingAndSucceeds)
{
    ObjectDesc desc;
    fill(desc);
    ObjectDesc::ms_StoreAsBinFileEnabled = false;
    EXPECT_TRUE(desc.storeAsBinFile("lamp.bin"));
    EXPECT_TRUE(fileNames().empty());
}

TEST_F(DescFiles, UnreadableFilesGiveFalseAndALoggedReason)
{
    ShelfDesc shelf;
    fill(shelf);
    shelf.items = {"key"};
    ASSERT_TRUE(shelf.storeAsBinFile("good.bin"));
    const Bytes good = readFile("good.bin");
    ASSERT_FALSE(good.empty());
    Bytes flipped(good.begin(), good.end() - 1);
    flipped.push_back(static_cast<unsigned char>(good.back() ^ 0x01));
    Bytes longer = good;
    longer.push_back(0);

    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        std::function<bool()> read;
        const char* reason;
    };
    auto xml = [] { return ObjectDesc().initFromXmlFile("case.xml"); };
    auto shelfBin = [] { return ShelfDesc().initFromBinFile("case.bin"); };
    const Case cases[] = {
        {"missing XML", [] {}, xml, "does not exist"},
        {"missing binary", [] {}, shelfBin, "does not exist"},
        {"missing header", [] {}, [] { return ShelfDesc().readHeaderFromFile("case.bin"); }, "does not exist"},
        {"unclosed element", [&] { writeFile("case.xml", "<ObjectDesc name=\"a\">\n<Properties>\n"); }, xml, "row"},
        {"empty XML", [&] { writeFile("case.xml", ""); }, xml, "Malformed XML"},
        {"flipped byte", [&] { writeFile("case.bin", flipped); }, shelfBin, "checksum"},
        {"extra byte", [&] { writeFile("case.bin", longer); }, shelfBin, "body"},
        {"other kind", [&] { writeFile("case.bin", good); }, [] { return ObjectDesc().initFromBinFile("case.bin"); },
         "header id"},
    };
    for (const Case& c : cases)
    {
        fs::remove(path("case.xml"));
        fs::remove(path("case.bin"));
        m_log.errors.clear();
        c.prepare();
        EXPECT_FALSE(c.read()) << c.what;
        EXPECT_TRUE(errorLogged("case.", c.reason)) << c.what << ": " << ::testing::PrintToString(m_log.errors);
    }

    for (std::size_t size = 0; size < good.size(); ++size)
    {
        writeFile("case.bin", Bytes(good.begin(), good.begin() + size));
        m_log.errors.clear();
        EXPECT_FALSE(ShelfDesc().initFromBinFile("case.bin")) << size << " bytes";
        EXPECT_TRUE(errorLogged("case.bin", "")) << size << " bytes";
    }
}

TEST_F(DescFiles, PropertiesAreReadFromTheElementOrItsParent)
{
    TiXmlDocument document;
    document.Parse("<Component name=\"c\" type=\"SpriteLayer\">"
                   "<Properties><Property name=\"m_LayerZValue\" value=\"3\"/><Property value=\"x\"/>"
                   "<Other name=\"m_Ignored\" value=\"1\"/><Property name=\"m_Visible\"/></Properties>"
                   "</Component>");
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    TiXmlElement* root = document.RootElement();
    const ObjectDesc::PropertyMap expected = {{ObjectName("m_LayerZValue"), "3"}, {ObjectName("m_Visible"), ""}};

    for (TiXmlNode* node : {static_cast<TiXmlNode*>(root), root->FirstChild("Properties")})
    {
        ComponentDesc desc;
        desc.set("m_Stale", "1");
        m_log.warnings.clear();
        desc.initPropertiesFromXml(node);
        EXPECT_EQ(desc.getProperties(), expected);
        EXPECT_EQ(m_log.warnings.size(), 1u) << "the property without a name";
    }
}

TEST_F(DescFiles, WhatAReadSkipsIsLoggedWithTheFileAndTheRow)
{
    writeFile("lamp.xml", "<GameObject name=\"lamp\" saveGameBehaviour=\"-1\">\n"
                          "  <Properties>\n"
                          "    <Property value=\"x\"/>\n"
                          "  </Properties>\n"
                          "</GameObject>\n");
    GameObjectDesc desc;
    m_log.warnings.clear();
    ASSERT_TRUE(desc.initFromXmlFile("lamp.xml", &m_loader));
    ASSERT_EQ(m_log.warnings.size(), 2u);
    for (const char* expected : {"negative save-game behaviour of 'lamp' in 'lamp.xml', row 1",
                                 "property without a name in 'lamp.xml', row 3"})
        EXPECT_TRUE(std::any_of(m_log.warnings.begin(), m_log.warnings.end(),
                                [expected](const std::string& text)
                                { return text.find(expected) != std::string::npos; }))
            << expected;
}

class Lamp : public Object
{
public:
    static GenericPropertyConstRef<Lamp, std::string> ImageProperty;
    static GenericProperty<Lamp, float> AlphaProperty;

    explicit Lamp(const ObjectName& name) : Object(name) {}
    const ObjectName& getTypeName() const override
    {
        static const ObjectName type("Lamp");
        return type;
    }
    std::list<Property*> getPropertyList() const override
    {
        std::list<Property*> list = Object::getPropertyList();
        list.push_back(&ImageProperty);
        list.push_back(&AlphaProperty);
        return list;
    }

    void setImage(const std::string& image) { m_image = image; }
    const std::string& getImage() const { return m_image; }
    void setAlpha(float alpha) { m_alpha = alpha; }
    float getAlpha() const { return m_alpha; }

private:
    std::string m_image;
    float m_alpha = 1.0f;
};

GenericPropertyConstRef<Lamp, std::string> Lamp::ImageProperty("Image", &Lamp::setImage, &Lamp::getImage, "Lamp",
                                                               "FileChooser", 0, 0, 3);
GenericProperty<Lamp, float> Lamp::AlphaProperty("Alpha", &Lamp::setAlpha, &Lamp::getAlpha, "Lamp", "Slider", 0, 1, 3);

TEST_F(DescFiles, ObjectsStoreTheirPropertiesUnderPrefixedKeys)
{
    Lamp lamp("Lamp01");
    lamp.setImage(AwkwardText);
    lamp.setAlpha(0.25f);

    refs::Ptr<ObjectDesc> desc = lamp.createDesc();
    EXPECT_EQ(desc->getObjectName(), ObjectName("Lamp01"));
    EXPECT_EQ(desc->getTypeName(), ObjectName("Lamp"));
    EXPECT_TRUE(desc->getProperties().empty());
    lamp.saveToObjectDesc(*desc);
    const ObjectDesc::PropertyMap expected = {{ObjectName("m_Image"), AwkwardText}, {ObjectName("m_Alpha"), "0.25"}};
    EXPECT_EQ(desc->getProperties(), expected);

    // Through a file, so that the text of every property survives the stored form.
    ASSERT_TRUE(desc->storeAsXmlFile("lamp.xml"));
    ObjectDesc read;
    ASSERT_TRUE(read.initFromXmlFile("lamp.xml"));
    Lamp copy("Lamp02");
    copy.initFromObjectDesc(read);
    EXPECT_EQ(copy.getImage(), AwkwardText);
    EXPECT_EQ(copy.getAlpha(), 0.25f);

    ObjectDesc bare;
    bare.set("Alpha", "0.75");
    bare.set("m_Unknown", "1");
    copy.initFromObjectDesc(bare);
    EXPECT_EQ(copy.getAlpha(), 0.75f);
    EXPECT_EQ(copy.getImage(), AwkwardText) << "a property absent from the description keeps its value";
}

TEST_F(DescFiles, LoaderSearchesFoldersInOrderAndStoresOverTheTarget)
{
    const fs::path second = m_folder / "second";
    fs::create_directory(second);
    FileResourceLoader loader({(m_folder / "first").string(), second.string(), m_folder.string()});
    writeFile("shared.txt", "outer");
    writeFile("second/shared.txt", "inner");

    Bytes data;
    ASSERT_TRUE(loader.loadRawData("shared.txt", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "inner");
    EXPECT_FALSE(loader.exists("nothing.txt"));
    EXPECT_FALSE(loader.loadRawData("nothing.txt", data));
    EXPECT_TRUE(data.empty());

    // A relative path is stored in the first folder, which does not exist: the store fails and says why.
    EXPECT_FALSE(loader.storeRawData("shared.txt", Bytes{'x'}));
    EXPECT_TRUE(errorLogged("shared.txt", "No such file"));

    ASSERT_TRUE(loader.storeRawData(path("shared.txt"), Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(readFile("shared.txt"), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"second", "shared.txt"}));
}

TEST(XmlHelper, AttributesReadAsTypedValues)
{
    TiXmlDocument document;
    document.Parse("<e f=\" 2.5 \" i=\"-7\" bad=\"3x\" t=\"TRUE\" z=\"0\" n=\"Lamp\" s=\"  two  \"/>");
    const TiXmlElement* e = document.RootElement();

    float f = 0;
    int i = 0;
    bool b = false;
    ObjectName n;
    std::string s;
    EXPECT_TRUE(XmlHelper::getAttributeFloat(e, "f", f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(XmlHelper::getAttributeInt(e, "i", i));
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(XmlHelper::getAttributeBool(e, "t", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(XmlHelper::getAttributeBool(e, "z", b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(XmlHelper::getAttributeObjectName(e, "n", n));
    EXPECT_EQ(n, ObjectName("Lamp"));
    EXPECT_TRUE(XmlHelper::getAttributeString(e, "s", s));
    EXPECT_EQ(s, "  two  ");

    // Text that is not a value, an absent attribute and a null element all leave the output alone.
    i = 42;
    EXPECT_FALSE(XmlHelper::getAttributeInt(e, "bad", i));
    EXPECT_FALSE(XmlHelper::getAttributeFloat(e, "bad", f));
    EXPECT_FALSE(XmlHelper::getAttributeBool(e, "bad", b));
    EXPECT_FALSE(XmlHelper::getAttributeInt(e, "missing", i));
    EXPECT_FALSE(XmlHelper::getAttributeString(nullptr, "s", s));
    EXPECT_EQ(i, 42);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(s, "  two  ");
}

} // namespace
