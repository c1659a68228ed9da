#include "KoroComponentFactory.h"
#include "KoroEventHandler.h"
#include "KoroProperty.h"
#include "KoroSerializerOperators.h"
#include "core/Recorders.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Serializer.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/SceneComponents.h"
#include "support/GameSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using Koro::GameObject;
using Koro::Level;
using Koro::LevelManager;
using Koro::ObjectName;

/// What happened, in order, across the presenter, the level manager's events and the probes.
std::vector<std::string> g_journal;

std::string nameOf(const Level* level)
{
    return level ? level->getLevelName() : "none";
}

std::string mainLevelName()
{
    return nameOf(LevelManager::getInstance().getMainLevel());
}

/// A component that notes when its level has been built and, when its owner fires "EventClicked", makes the
/// level named by its property "Target" the main level, then touches itself and its owner again.
class Probe : public Koro::Component
{
public:
    static ObjectName getComponentTypeName() { return "Probe"; }
    static unsigned int getComponentTypeID() { return 200; }
    static Koro::GenericPropertyConstRef<Probe, ObjectName> TargetProperty;

    explicit Probe(const Koro::ComponentDesc& desc) : Component(desc) { initFromObjectDesc(desc); }

    std::list<Koro::Property*> getPropertyList() const override
    {
        std::list<Koro::Property*> list = Component::getPropertyList();
        list.push_back(&TargetProperty);
        return list;
    }
    void initialize() override
    {
        m_clicked = Koro::connectHandler(*getGameObject(), "EventClicked", this, &Probe::onClicked);
    }
    void deinitialize() override { m_clicked = refs::null; }
    void onLevelLoadFinished(Level*) override
    {
        g_journal.push_back("built " + getGameObject()->getNameAsString() + " main=" + mainLevelName());
    }

    const ObjectName& getTarget() const { return m_target; }
    void setTarget(const ObjectName& target) { m_target = target; }

private:
    bool onClicked(const Koro::EventArgs&)
    {
        LevelManager::getInstance().setMainLevelName(m_target);
        ++m_clicks;
        g_journal.push_back("clicked " + getGameObject()->getNameAsString() + " " + std::to_string(m_clicks));
        return true;
    }

    ObjectName m_target;
    int m_clicks = 0;
    refs::Ptr<Koro::Object::Connection> m_clicked;
};

Koro::GenericPropertyConstRef<Probe, ObjectName> Probe::TargetProperty("Target", &Probe::setTarget, &Probe::getTarget,
                                                                       "Probe", "Editbox", 0.0f, 0.0f, 3);

class RecordingPresenter : public LevelManager::LevelLoadingProgressPresenter
{
public:
    void onLoadingStarted() override { g_journal.push_back("started"); }
    void onLoadingFinished() override { g_journal.push_back("finished"); }
    void onLoadingProgress(float) override {}
    void setLevel(const ObjectName& levelName) override { g_journal.push_back("setLevel " + levelName.toString()); }
};

class TestEnvironment : public Koro::LevelEnvironment
{
public:
    std::string getLevelFolder(const ObjectName&) override { return folder; }
    bool getLoadFromBinaryFiles() override { return binary; }
    Koro::ResourceLoader* getResourceLoader() override { return nullptr; }
    void setupLevelResources(const ObjectName& levelName, const std::string&) override
    {
        setUps.push_back(levelName.toString());
    }

    std::string folder;
    bool binary = false;
    std::vector<std::string> setUps;
};

class ChangeRecorder
{
public:
    bool onAboutToChange(const Koro::EventArgs& args) { return note("about", args); }
    bool onChanged(const Koro::EventArgs& args) { return note("changed", args); }

private:
    static bool note(const char* what, const Koro::EventArgs& args)
    {
        const auto& change = Koro::LevelChangedEventArgs::toSelfType(args);
        g_journal.push_back(std::string(what) + " " + nameOf(change.getOldLevel()) + "->" +
                            nameOf(change.getNewLevel()) + " main=" + mainLevelName());
        return false;
    }
};

/// Notes its owner's name in the journal at every update.
class Ticker : public Koro::Component
{
public:
    static ObjectName getComponentTypeName() { return "Ticker"; }
    static unsigned int getComponentTypeID() { return 201; }

    explicit Ticker(const Koro::ComponentDesc& desc) : Component(desc) {}
    void onUpdate(float) override { g_journal.push_back(getGameObject()->getNameAsString()); }
};

std::string objectXml(const std::string& name, const std::string& inside = "", const std::string& attributes = "")
{
    return "<GameObject name=\"" + name + "\"" + attributes + ">" + inside + "</GameObject>";
}

std::string componentXml(const std::string& type, const std::string& properties = "")
{
    return "<Component type=\"" + type + "\"><Properties>" + properties + "</Properties></Component>";
}

std::string propertyXml(const std::string& key, const std::string& value)
{
    return "<Property name=\"" + key + "\" value=\"" + value + "\"/>";
}

class SceneTest : public ::testing::Test
{
protected:
    SceneTest() : log(*logs.getDefaultLog())
    {
        g_journal.clear();
        Koro::registerSceneComponents(provider);
        provider.registerFactory(new Koro::ComponentFactory<Probe>);
        provider.registerFactory(new Koro::ComponentFactory<Ticker>);
        environment.folder = folder.string();
        levels.setLevelEnvironment(&environment);
    }

    std::string pathOf(const std::string& levelName, const char* suffix = ".level.xml") const
    {
        return (folder / (levelName + suffix)).string();
    }
    void writeFile(const std::string& path, const std::string& text) const
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    /// A level whose file holds the given objects.
    Level* makeLevel(const std::string& name, const std::string& objects)
    {
        writeFile(pathOf(name), "<Level name=\"" + name + "\">" + objects + "</Level>");
        return levels.create(ObjectName(name), LevelManager::LevelTypeName);
    }

    Koro::LogManager logs;
    Koro::Testing::LogRecorder log;
    Koro::ComponentProvider provider;
    Koro::Testing::ScratchDirectory scratch;
    std::filesystem::path folder = scratch.path();
    TestEnvironment environment;
    LevelManager levels;
};

TEST_F(SceneTest, ALevelIsBuiltFromItsXmlOrItsBinaryFile)
{
    const std::string objects =
        objectXml("ground", "<Properties>" + propertyXml("m_Position", "1 2 3") + "</Properties>" +
                                componentXml("Entity", propertyXml("m_MaterialName", "stone"))) +
        objectXml("layer", objectXml("sprite",
                                     componentXml("Interaction", propertyXml("m_DescName", "ID_SPRITE") +
                                                                     propertyXml("m_InteractionFlags", "64")) +
                                         objectXml("shine"),
                                     " saveGameBehaviour=\"2\""));
    const std::string spawn = "<Properties>" + propertyXml("m_DefaultPlayerSpawnPosition", "10 0 -5") + "</Properties>";
    const std::string source = (folder / "source.xml").string();
    writeFile(source, "<Level name=\"dock\">" + spawn + objects + "</Level>");

    enum class Form
    {
        Xml,
        XmlWrittenBack,
        Binary
    };
    const std::pair<const char*, Form> forms[] = {
        {"xml", Form::Xml}, {"xml written back", Form::XmlWrittenBack}, {"binary", Form::Binary}};
    for (const auto& [what, form] : forms)
    {
        SCOPED_TRACE(what);
        std::filesystem::remove(pathOf("dock"));
        Koro::LevelDesc desc;
        ASSERT_TRUE(desc.initFromXmlFile(source));
        if (form == Form::Xml)
            std::filesystem::copy_file(source, pathOf("dock"));
        else if (form == Form::XmlWrittenBack)
            ASSERT_TRUE(desc.storeAsXmlFile(pathOf("dock")));
        else
            ASSERT_TRUE(desc.storeAsBinFile(pathOf("dock", ".level.bin")));
        environment.binary = form == Form::Binary;

        Level* dock = levels.create("dock", LevelManager::LevelTypeName);
        ASSERT_TRUE(levels.setMainLevel(dock));
        EXPECT_EQ(levels.getMainLevel(), dock);
        EXPECT_EQ(environment.setUps, std::vector<std::string>{"dock"});
        EXPECT_EQ(dock->getDefaultPlayerSpawnPosition(), Ogre::Vector3(10, 0, -5));

        GameObject* ground = dock->getByName("ground", true);
        EXPECT_EQ(ground->getPosition(), Ogre::Vector3(1, 2, 3));
        ASSERT_TRUE(ground->getComponent<Koro::EntityComponent>(false).isValid());
        EXPECT_EQ(ground->getComponent<Koro::EntityComponent>(false)->getMaterialName(), "stone");

        GameObject* layer = dock->getByName("layer", true);
        GameObject* sprite = dock->getByName("sprite", true);
        GameObject* shine = dock->getByName("shine", true);
        EXPECT_EQ(sprite->getParent(), layer);
        EXPECT_EQ(shine->getParent(), sprite);
        EXPECT_EQ(sprite->getSaveGameBehaviour(), Koro::SaveGameBehaviour::KeepState);
        refs::Ptr<Koro::InteractionComponent> interaction = sprite->getInteractionComponent().lock();
        ASSERT_TRUE(interaction.isValid());
        EXPECT_EQ(interaction->getDescriptiveName(), ObjectName("ID_SPRITE"));
        EXPECT_EQ(interaction->getInteractionFlags(), 64u);

        levels.destroy("dock", true);
        environment.setUps.clear();
    }
}

TEST_F(SceneTest, AChangeOfTheMainLevelRunsInItsOrderAndIsOverWhenTheCallReturns)
{
    Level* a = makeLevel("a", objectXml("a_thing", componentXml("Probe")));
    Level* b = makeLevel("b", objectXml("b_thing", componentXml("Probe")));
    RecordingPresenter presenter;
    ChangeRecorder recorder;
    levels.setLevelLoadingProgressPresenter(&presenter);
    auto connections = {
        Koro::connectHandler(levels, LevelManager::EventMainLevelAboutToChange, &recorder,
                             &ChangeRecorder::onAboutToChange),
        Koro::connectHandler(levels, LevelManager::EventMainLevelChanged, &recorder, &ChangeRecorder::onChanged),
    };
    ASSERT_TRUE(levels.setMainLevel(a));
    GameObject* keeper = a->create("keeper", "GameObject");
    keeper->setOwnedByManager(false);
    g_journal.clear();

    ASSERT_TRUE(levels.setMainLevel(b));
    EXPECT_EQ(g_journal, (std::vector<std::string>{"setLevel b", "started", "about a->b main=a",
                                                   "built b_thing main=none", "changed a->b main=b", "finished"}));
    // The old level destroyed what it owned and let the rest be.
    EXPECT_FALSE(a->has("a_thing"));
    EXPECT_EQ(a->getByName("keeper", false), keeper);

    // Naming the current level builds it anew; each level's resources were set up once.
    g_journal.clear();
    ASSERT_TRUE(levels.setMainLevel(b));
    EXPECT_EQ(g_journal, (std::vector<std::string>{"setLevel b", "started", "about b->b main=b",
                                                   "built b_thing main=none", "changed b->b main=b", "finished"}));
    EXPECT_TRUE(b->has("b_thing"));
    ASSERT_TRUE(levels.setMainLevel(a));
    EXPECT_EQ(environment.setUps, (std::vector<std::string>{"a", "b"}));

    delete keeper;
    EXPECT_FALSE(a->has("keeper"));
}

TEST_F(SceneTest, ObjectsThatKeepTheirStateHaveItOnReturn)
{
    const std::string node = componentXml("SceneNode");
    Level* a = makeLevel("a", objectXml("lamp", node, " saveGameBehaviour=\"2\"") + objectXml("rock", node));
    Level* b = makeLevel("b", "");
    ASSERT_TRUE(levels.setMainLevel(a));

    GameObject* lamp = a->getByName("lamp", true);
    lamp->setBool("Visible", false);
    lamp->setPosition(Ogre::Vector3(5, 0, 0));
    a->getByName("rock", true)->setPosition(Ogre::Vector3(7, 0, 0));
    // An object made while playing comes back too, under its parent.
    GameObject* coin = a->create("coin", "GameObject");
    coin->setSaveGameBehaviour(Koro::SaveGameBehaviour::KeepState);
    coin->addComponent(Koro::ComponentTypeID::Interaction);
    coin->set("DescName", "ID_COIN");
    lamp->addChild(coin);

    ASSERT_TRUE(levels.setMainLevel(b));
    ASSERT_TRUE(levels.setMainLevel(a));
    lamp = a->getByName("lamp", true);
    EXPECT_FALSE(lamp->getBool("Visible"));
    EXPECT_EQ(lamp->getPosition(), Ogre::Vector3(5, 0, 0));
    EXPECT_EQ(a->getByName("rock", true)->getPosition(), Ogre::Vector3::ZERO);
    coin = a->getByName("coin", false);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->get("DescName"), "ID_COIN");
    EXPECT_EQ(coin->getParent(), lamp);
}

TEST_F(SceneTest, AGivenStateOutranksTheLevelBeingLeftAndAnEmptyOneForgets)
{
    Level* a = makeLevel("a", objectXml("lamp", componentXml("SceneNode"), " saveGameBehaviour=\"2\""));
    Level* b = makeLevel("b", "");
    ASSERT_TRUE(levels.setMainLevel(a));
    a->getByName("lamp", true)->setBool("Visible", false);
    refs::Ptr<Koro::LevelDesc> saved = a->createSaveGameLevelDesc();
    a->getByName("lamp", true)->setBool("Visible", true);

    // A loaded game's state: leaving the level to reload it must not overwrite it.
    a->setSaveGameLevelDesc(saved);
    ASSERT_TRUE(levels.setMainLevel(a));
    EXPECT_FALSE(a->getByName("lamp", true)->getBool("Visible"));

    a->setSaveGameLevelDesc(refs::null);
    ASSERT_TRUE(levels.setMainLevel(b));
    ASSERT_TRUE(levels.setMainLevel(a));
    EXPECT_TRUE(a->getByName("lamp", true)->getBool("Visible"));
}

TEST_F(SceneTest, AHandlerOfAnObjectOfTheOldLevelMayChangeTheLevel)
{
    Level* a = makeLevel("a", objectXml("button", componentXml("Probe", propertyXml("m_Target", "b"))));
    Level* b = makeLevel("b", objectXml("door", componentXml("Probe", propertyXml("m_Target", "a"))));
    ASSERT_TRUE(levels.setMainLevel(a));
    g_journal.clear();

    // The button and its probe go while the probe's handler runs; the handler goes on with both.
    a->getByName("button", true)->fire("EventClicked");
    EXPECT_EQ(levels.getMainLevel(), b);
    EXPECT_FALSE(a->has("button"));
    EXPECT_EQ(g_journal, (std::vector<std::string>{"built door main=none", "clicked button 1"}));

    b->getByName("door", true)->fire("EventClicked");
    EXPECT_EQ(levels.getMainLevel(), a);
    EXPECT_TRUE(a->has("button"));
}

TEST_F(SceneTest, AChangeAskedForDuringAChangeFollowsItBeforeTheCallReturns)
{
    Level* a = makeLevel("a", "");
    makeLevel("b", objectXml("b_thing", componentXml("Probe")));
    makeLevel("c", objectXml("c_thing", componentXml("Probe")));
    ASSERT_TRUE(levels.setMainLevel(a));

    struct Redirect
    {
        bool onChanged(const Koro::EventArgs& args)
        {
            const auto& change = Koro::LevelChangedEventArgs::toSelfType(args);
            g_journal.push_back("changed to " + nameOf(change.getNewLevel()));
            if (change.getNewLevel()->getName() == ObjectName("b"))
            {
                EXPECT_TRUE(LevelManager::getInstance().setMainLevelName("c"));
            }
            return false;
        }
    } redirect;
    auto connection =
        Koro::connectHandler(levels, LevelManager::EventMainLevelChanged, &redirect, &Redirect::onChanged);
    g_journal.clear();

    ASSERT_TRUE(levels.setMainLevelName("b"));
    EXPECT_EQ(levels.getMainLevelName(), ObjectName("c"));
    EXPECT_EQ(g_journal, (std::vector<std::string>{"built b_thing main=none", "changed to b", "built c_thing main=none",
                                                   "changed to c"}));
}

TEST_F(SceneTest, AHandlerThatThrowsDuringAChangeLeavesTheManagerReadyForTheNext)
{
    Level* a = makeLevel("a", "");
    Level* b = makeLevel("b", objectXml("b_thing"));
    ASSERT_TRUE(levels.setMainLevel(a));
    struct Thrower
    {
        bool onAboutToChange(const Koro::EventArgs&)
        {
            if (armed)
                throw std::runtime_error("the handler failed");
            return false;
        }
        bool armed = true;
    } thrower;
    auto connection =
        Koro::connectHandler(levels, LevelManager::EventMainLevelAboutToChange, &thrower, &Thrower::onAboutToChange);

    EXPECT_THROW(levels.setMainLevel(b), std::runtime_error);
    EXPECT_FALSE(levels.isChangingMainLevel());
    thrower.armed = false;
    ASSERT_TRUE(levels.setMainLevel(b));
    EXPECT_EQ(levels.getMainLevel(), b);
    EXPECT_TRUE(b->has("b_thing"));
}

/// Writes a binary level file whose body claims more objects than it has bytes, with a correct frame.
std::string levelFileWithHugeCount()
{
    Koro::Serializer body(Koro::Serializer::Save);
    ObjectName name("bad");
    ObjectName type("Level");
    Koro::ObjectDesc::PropertyMap properties;
    unsigned int objects = 0x7fffffff;
    Koro::transferAll(body, name, type, properties, objects);
    Koro::Serializer file(Koro::Serializer::Save);
    unsigned int id = ObjectName::hashOf("LevelDesc");
    unsigned int headerSize = 0;
    unsigned int bodySize = static_cast<unsigned int>(body.getSize());
    unsigned int crc = Koro::Serializer::crc32(body.getData().data(), body.getSize());
    Koro::transferAll(file, id, headerSize, bodySize, crc);
    std::string bytes(file.getData().begin(), file.getData().end());
    return bytes + std::string(body.getData().begin(), body.getData().end());
}

TEST_F(SceneTest, ALevelWhoseFileCannotBeReadIsRefusedAndTheMainLevelStays)
{
    std::string deep = "<GameObject name=\"leaf\"/>";
    for (unsigned int i = 0; i <= Koro::GameObjectDesc::MaxTreeDepth; ++i)
        deep = objectXml("n" + std::to_string(i), deep);
    struct Case
    {
        const char* what;
        bool binary;
        std::string content;
    };
    const Case cases[] = {
        {"missing", false, ""},
        {"malformed", false, "<Level><GameObject name=\"x\"></Level>"},
        {"too deep", false, "<Level>" + deep + "</Level>"},
        {"short binary", true, "\x01\x02\x03"},
        {"count beyond the bytes", true, levelFileWithHugeCount()},
    };

    Level* home = makeLevel("home", objectXml("chair"));
    ASSERT_TRUE(levels.setMainLevel(home));
    RecordingPresenter presenter;
    levels.setLevelLoadingProgressPresenter(&presenter);
    Level* bad = levels.create("bad", LevelManager::LevelTypeName);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        environment.binary = c.binary;
        std::filesystem::remove(pathOf("bad"));
        std::filesystem::remove(pathOf("bad", ".level.bin"));
        if (c.content.size() > 0)
            writeFile(pathOf("bad", c.binary ? ".level.bin" : ".level.xml"), c.content);
        log.messages.clear();
        g_journal.clear();

        EXPECT_FALSE(levels.setMainLevel(bad));
        EXPECT_EQ(levels.getMainLevel(), home);
        EXPECT_TRUE(home->has("chair"));
        EXPECT_TRUE(g_journal.empty());
        EXPECT_TRUE(log.logged(Koro::LogLevel::Error, "The level 'bad' cannot be read; the main level stays 'home'"));
    }
}

TEST_F(SceneTest, ALevelEnteredAgainIsBuiltFromItsFileAsItIsNow)
{
    Level* home = makeLevel("home", objectXml("chair"));
    Level* dock = makeLevel("dock", objectXml("crate"));
    const struct
    {
        const char* what;
        std::string content;
        /// The object the level then holds; empty when the file is refused.
        const char* object;
        bool sameDescription;
    } steps[] = {
        {"first entry", "", "crate", false},
        {"the same file", "", "crate", true},
        {"a changed file", "<Level name=\"dock\">" + objectXml("barrel") + "</Level>", "barrel", false},
        {"a file broken meanwhile", "<Level name=\"dock\"><GameObject name=\"x\"></Level>", nullptr, false},
        {"the first file again", "<Level name=\"dock\">" + objectXml("crate") + "</Level>", "crate", false},
    };
    refs::Ptr<Koro::LevelDesc> before;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(levels.setMainLevel(home));
        if (!step.content.empty())
            writeFile(pathOf("dock"), step.content);
        const refs::Ptr<Koro::LevelDesc> read = dock->readLevelDesc(&environment);
        EXPECT_EQ(read.isValid() && read.get() == before.get(), step.sameDescription);
        EXPECT_EQ(levels.setMainLevel(dock), step.object != nullptr);
        if (step.object)
        {
            EXPECT_EQ(levels.getMainLevel(), dock);
            EXPECT_TRUE(dock->has(step.object));
            EXPECT_EQ(dock->getObjectMap().size(), 1u);
        }
        else
            EXPECT_EQ(levels.getMainLevel(), home);
        before = read;
    }
}

TEST_F(SceneTest, ACameraComingIntoALevelWithoutAnActiveOneBecomesActive)
{
    Level* a = makeLevel("a", objectXml("filmed", componentXml("Camera")));
    Level* b = makeLevel("b", objectXml("ground"));
    ASSERT_TRUE(levels.setMainLevel(a));
    EXPECT_EQ(levels.getActiveCamera(), a->getByName("filmed", true));

    ASSERT_TRUE(levels.setMainLevel(b));
    EXPECT_EQ(levels.getActiveCamera(), nullptr);
    // A camera made in code becomes active once it has its camera component; a second one waits on the stack.
    GameObject* first = b->create("first", "GameObject");
    first->setOwnedByManager(false);
    EXPECT_EQ(b->getActiveCamera(), nullptr);
    first->addComponent(Koro::ComponentTypeID::Camera);
    EXPECT_EQ(b->getActiveCamera(), first);
    GameObject* second = b->create("second", "GameObject");
    second->addComponent(Koro::ComponentTypeID::Camera);
    EXPECT_EQ(b->getActiveCamera(), first);
    EXPECT_TRUE(b->pushCameraName("second"));
    EXPECT_FALSE(b->pushCameraName("nobody"));
    EXPECT_EQ(b->getActiveCamera(), second);
    EXPECT_EQ(b->popCamera(true), second);
    EXPECT_EQ(b->getCameraStack().size(), 1u);

    // A camera that leaves takes itself off the stack, and becomes active in a level without one.
    b->remove("first");
    EXPECT_EQ(b->getActiveCamera(), nullptr);
    a->add("first", first);
    EXPECT_EQ(a->getActiveCamera(), first);
    delete first;
    EXPECT_EQ(a->getActiveCamera(), nullptr);

    // Only a level's own object can be its active camera: the stack would not hear of another one leaving.
    GameObject* elsewhere = a->create("elsewhere", "GameObject");
    b->setActiveCamera(elsewhere);
    EXPECT_EQ(b->getActiveCamera(), nullptr);
    EXPECT_TRUE(log.logged(Koro::LogLevel::Error, "elsewhere"));
    b->setActiveCamera(second);
    second->setPosition(Ogre::Vector3(100, 0, 50));
    EXPECT_EQ(b->pickWorldPosition(Ogre::Vector2(0.5f, 0.5f)), Ogre::Vector3(100, 0, 50));
    EXPECT_EQ(b->pickWorldPosition(Ogre::Vector2(0.0f, 1.0f)), Ogre::Vector3(100 - 640, 0, 50 + 480));
    EXPECT_EQ(b->pickWorldPosition(Ogre::Vector2(1.5f, 0.5f)), Ogre::Vector3::ZERO);
}

TEST_F(SceneTest, TheComponentsOfALevelStayRightAsObjectsAndComponentsComeAndGo)
{
    const std::string interaction = componentXml("Interaction");
    Level* a = makeLevel("a", objectXml("one", interaction) + objectXml("two", interaction) + objectXml("plain"));
    Level* b = makeLevel("b", "");
    ASSERT_TRUE(levels.setMainLevel(a));
    const auto owners = [&](Level* level)
    {
        std::vector<std::string> names;
        for (const refs::WeakPtr<Koro::Component>& component : level->getComponents(Koro::ComponentTypeID::Interaction))
            names.push_back(component.isValid() ? component->getGameObject()->getNameAsString() : "expired");
        return names;
    };
    struct Removals
    {
        bool onRemoved(const Koro::EventArgs& args)
        {
            names.push_back(Koro::GameObjectEventArgs::toSelfType(args).getGameObject()->getNameAsString());
            return false;
        }
        std::vector<std::string> names;
    } removals;
    auto connection =
        Koro::connectHandler(*a, Koro::GameObjectManager::EventGameObjectRemoved, &removals, &Removals::onRemoved);
    EXPECT_EQ(owners(a), (std::vector<std::string>{"one", "two"}));

    GameObject* plain = a->getByName("plain", true);
    plain->addComponent(Koro::ComponentTypeID::Interaction);
    EXPECT_EQ(owners(a), (std::vector<std::string>{"one", "two", "plain"}));
    a->getByName("one", true)->removeComponent(Koro::ComponentTypeID::Interaction);
    EXPECT_EQ(owners(a), (std::vector<std::string>{"two", "plain"}));

    // Moving an object moves its components; destroying one takes them at once, inside a dispatch or not.
    a->remove("plain");
    b->add("plain", plain);
    EXPECT_EQ(owners(a), std::vector<std::string>{"two"});
    EXPECT_EQ(owners(b), std::vector<std::string>{"plain"});
    Koro::Object::destroy(a->getByName("two", true));
    EXPECT_TRUE(owners(a).empty());
    EXPECT_EQ(a->getGameObjectsHaving("Interaction").size(), 0u);
    EXPECT_EQ(b->getGameObjectsHaving("Interaction"), std::list<GameObject*>{plain});
    EXPECT_EQ(removals.names, (std::vector<std::string>{"plain", "two"}));
    b->destroyObject(plain);
    EXPECT_EQ(plain, nullptr);
    EXPECT_TRUE(owners(b).empty());
}

TEST_F(SceneTest, ObjectsUpdateByPriorityAsTheyComeGoAndChange)
{
    const std::string ticker = componentXml("Ticker");
    Level* level = makeLevel("a", objectXml("one", ticker) + objectXml("two", ticker) + objectXml("three", ticker));
    ASSERT_TRUE(levels.setMainLevel(level));
    const ObjectName clock = level->getByName("one", true)->getClockName();
    const auto frame = [&]
    {
        g_journal.clear();
        levels.update(clock, 0.1f);
        return g_journal;
    };
    level->getByName("one", true)->setPriority(3);
    level->getByName("two", true)->setPriority(1);
    level->getByName("three", true)->setPriority(2);
    EXPECT_EQ(frame(), (std::vector<std::string>{"two", "three", "one"}));
    EXPECT_EQ(frame(), (std::vector<std::string>{"two", "three", "one"}));

    // Each change between frames shows in the next one.
    level->getByName("one", true)->setPriority(0);
    EXPECT_EQ(frame(), (std::vector<std::string>{"one", "two", "three"}));
    level->getByName("two", true)->setClockName("ElsewhereClock");
    EXPECT_EQ(frame(), (std::vector<std::string>{"one", "three"}));
    GameObject* four = levels.getMainLevel()->createObject("four", Koro::GameObjectManager::GameObjectTypeName);
    level->add("four", four);
    four->addComponent(Ticker::getComponentTypeID());
    four->setPriority(1);
    EXPECT_EQ(frame(), (std::vector<std::string>{"one", "four", "three"}));
    Koro::Object::destroy(level->getByName("one", true));
    EXPECT_EQ(frame(), (std::vector<std::string>{"four", "three"}));
}

} // namespace
