// The layout file reader: what an item and its event records take from the file and what they keep by default,
// and what a faulty file or item costs.

#include "MenuTesting.h"

#include "engine/gui/GUIWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Item = Tumo::MenuLayout::ItemData;
using Tumo::MenuLayout;

class LayoutFileTest : public Koro::Testing::GameFixture
{
protected:
    void SetUp() override { boot(MenuTesting::playOptions()); }

    /// A layout of its own, read from a file with that text.
    MenuLayout& read(const std::string& text, const std::string& name = "TestScreen")
    {
        file = MenuTesting::writeLayoutFile(game(), name + ".xml", text);
        MenuLayout* layout = MenuTesting::menus().createMenuLayout(name);
        layout->initFromXmlFile(file);
        return *layout;
    }

    static const Item* item(const MenuLayout& layout, const std::string& name)
    {
        for (const Item& item : layout.getItems())
            if (item.name == name)
                return &item;
        return nullptr;
    }

    std::string file;
};

const char* const FullFile = R"xml(<?xml version="1.0"?>
<menuscreen background_alpha="0.5">
  <wheel_up lua_func="up()"/>
  <items>
    <!-- a comment before the first item -->
    <item name="iFull" type="GUIImageElement" image="a.png" text="ID_A" font="DefaultSmall" parent="Elsewhere"
          color="0.5 0.25 1 0.75" enabled="false" visible="false" always_on_top="false" inherit_alpha="true">
      <position value="640 480"/>
      <size value="0.5 0.25"/>
      <horz_align value="RightAligned"/>
      <vert_align value="BottomAligned"/>
      <events>
        <event name="EventMouseClick" func="first"/>
        <!-- the second record of an event replaces the first -->
        <event name="EventMouseClick" func="second" sound="click.ogg"/>
        <event name="EventMouseMoved" image="b.png" color="1 0 0 1" text="ID_B" lua_func="moved()"/>
        <record name="EventMouseDoubleClick" effect_cutscene="boom"/>
      </events>
    </item>
    <item name="iPlain" type="GUITextElement">
      <position value="0.1 0.2"/>
      <size value="2 1"/>
      <horz_align value="Centre"/>
    </item>
    <button name="iOdd" type="Sprite">
      <position value="0 0"/>
      <size value="1 1"/>
    </button>
  </items>
</menuscreen>
)xml";

TEST_F(LayoutFileTest, AnItemTakesWhatTheFileGivesAndTheDefaultsForTheRest)
{
    MenuLayout& layout = read(FullFile);
    ASSERT_EQ(layout.getItems().size(), 3u);
    EXPECT_FLOAT_EQ(layout.getBackgroundAlpha(), 0.5f);
    EXPECT_TRUE(layout.getBackground()->isFillEnabled());

    const Item* full = item(layout, "iFull");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->type, "GUIImageElement");
    EXPECT_EQ(full->image, "a.png");
    EXPECT_EQ(full->text, Koro::ObjectName("ID_A"));
    EXPECT_EQ(full->font, "Cheboyga-20");
    EXPECT_EQ(full->parent, "Elsewhere");
    EXPECT_EQ(full->colour, Ogre::ColourValue(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_FALSE(full->enabled);
    EXPECT_FALSE(full->visible);
    EXPECT_FALSE(full->alwaysOnTop);
    EXPECT_TRUE(full->inheritAlpha);
    EXPECT_EQ(full->position, Ogre::Vector2(640.0f, 480.0f));
    EXPECT_EQ(full->size, Ogre::Vector2(0.5f, 0.25f));
    EXPECT_EQ(full->horzAlign, 1u);
    EXPECT_EQ(full->vertAlign, 2u);

    // The plain item after it starts from the defaults, not from what the item before held.
    const Item* plain = item(layout, "iPlain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->text.isValid());
    EXPECT_TRUE(plain->image.empty());
    EXPECT_TRUE(plain->font.empty());
    EXPECT_TRUE(plain->enabled && plain->visible && plain->alwaysOnTop);
    EXPECT_FALSE(plain->inheritAlpha);
    EXPECT_EQ(plain->colour, Ogre::ColourValue::White);
    EXPECT_EQ(plain->horzAlign, 6u) << "an alignment the table lacks keeps the default";
    EXPECT_EQ(plain->vertAlign, 0u);
    for (const Tumo::MenuLayout::EventData* record : plain->events)
        EXPECT_EQ(record, nullptr);

    // Whatever its element name, a node after the first item is an item; an unknown type stays without element.
    const Item* odd = item(layout, "iOdd");
    ASSERT_NE(odd, nullptr);
    EXPECT_FALSE(odd->hasElementType());
}

TEST_F(LayoutFileTest, EventRecordsTakeTheItemsImageAndColourUnlessTheyGiveTheirOwn)
{
    const Item* full = item(read(FullFile), "iFull");
    ASSERT_NE(full, nullptr);

    const auto* click = full->events[MenuLayout::MouseClick];
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->func, "second");
    EXPECT_EQ(click->sound, "click.ogg");
    EXPECT_EQ(click->image, "a.png");
    EXPECT_EQ(click->colour, full->colour);
    EXPECT_FALSE(click->text.isValid());

    // A name the table lacks stands for the mouse entering.
    const auto* moved = full->events[MenuLayout::MouseEnters];
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->image, "b.png");
    EXPECT_EQ(moved->colour, Ogre::ColourValue(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(moved->text, Koro::ObjectName("ID_B"));
    EXPECT_EQ(moved->luaFunc, "moved()");

    const auto* doubleClick = full->events[MenuLayout::MouseDoubleClick];
    ASSERT_NE(doubleClick, nullptr);
    EXPECT_EQ(doubleClick->effectCutscene, "boom");
}

TEST_F(LayoutFileTest, TheSpecialFontNamesStandForTheGameFonts)
{
    struct Case
    {
        const char* font;
        std::string expected;
    };
    const Case cases[] = {
        {"DefaultSmall", "Cheboyga-20"},
        {"DefaultBig", Koro::GUIWindow::getDefaultFont()},
        {"DefaultMenu", Koro::GUIWindow::getDefaultFont()},
        {"Veracruz-32", "Veracruz-32"},
    };
    std::string text = "<menuscreen><items>";
    for (const Case& c : cases)
        text += std::string("<item name=\"") + c.font + "\" type=\"GUITextElement\" font=\"" + c.font +
                "\"><position value=\"0 0\"/><size value=\"1 1\"/></item>";
    text += "</items></menuscreen>";
    const MenuLayout& layout = read(text);
    for (const Case& c : cases)
    {
        const Item* found = item(layout, c.font);
        ASSERT_NE(found, nullptr) << c.font;
        EXPECT_EQ(found->font, c.expected) << c.font;
    }
}

TEST_F(LayoutFileTest, AFileIsReadOnce)
{
    MenuLayout& layout = read(FullFile);
    layout.initFromXmlFile(
        MenuTesting::writeLayoutFile(game(), "Other.xml",
                                     "<menuscreen><items><item name=\"x\" type=\"GUITextElement\">"
                                     "<position value=\"0 0\"/><size value=\"1 1\"/></item></items></menuscreen>"));
    EXPECT_EQ(layout.getItems().size(), 3u);
    EXPECT_EQ(item(layout, "x"), nullptr);
}

TEST_F(LayoutFileTest, AFaultyFileIsLoggedWithItsNameAndLeavesTheLayoutEmpty)
{
    struct Case
    {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"<menuscreen>\n<items>\n  <item name=\"a\"\n</items>", "The error occurred in row 4, column 1."},
        {"<screen><items/></screen>", "It has no root element 'menuscreen'."},
        {"<menuscreen/>", "Its 'menuscreen' has no 'items'."},
        {"<menuscreen><items/></menuscreen>", "Its 'items' give no item that can be read."},
        {"<menuscreen><items><item type=\"GUIImageElement\"/></items></menuscreen>",
         "Its 'items' give no item that can be read."},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string name = "Faulty" + std::to_string(index++);
        const MenuLayout& layout = read(c.text, name);
        EXPECT_TRUE(layout.getItems().empty()) << name;
        EXPECT_TRUE(game().logContains("Could not load XML file '" + file + "'.")) << name;
        EXPECT_TRUE(game().logContains(c.reason)) << name;
    }

    MenuLayout* missing = MenuTesting::menus().createMenuLayout("Missing");
    missing->initFromXmlFile("NoSuchScreen.xml");
    EXPECT_TRUE(missing->getItems().empty());
    EXPECT_TRUE(game().logContains("Could not load XML file 'NoSuchScreen.xml'.\nThe file is missing"));
}

TEST_F(LayoutFileTest, AFaultyItemOrRecordIsLoggedAndLeftOutAndTheRestIsRead)
{
    const MenuLayout& layout = read(R"xml(<menuscreen><items>
        <item type="GUITextElement"><position value="0 0"/><size value="1 1"/></item>
        <item name="iNoSize" type="GUITextElement"><position value="0 0"/></item>
        <item name="iGood" type="GUITextElement"><position value="0 0"/><size value="1 1"/>
          <events><event func="nameless"/><event name="EventMouseLeaves" func="back"/></events></item>
      </items></menuscreen>)xml");
    ASSERT_EQ(layout.getItems().size(), 1u);
    const Item& good = layout.getItems().front();
    EXPECT_EQ(good.name, "iGood");
    EXPECT_EQ(good.events[MenuLayout::MouseEnters], nullptr);
    ASSERT_NE(good.events[MenuLayout::MouseLeaves], nullptr);
    EXPECT_EQ(good.events[MenuLayout::MouseLeaves]->func, "back");
    for (const char* reason : {"has an item without a name in row 2", "gives the item 'iNoSize' no 'size' value",
                               "gives the item 'iGood' an event without a name"})
        EXPECT_TRUE(game().logContains(reason)) << reason;
}

} // namespace
