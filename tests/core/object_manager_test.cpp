#include "KoroObjectManager.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectDesc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using Koro::ObjectDesc;
using Koro::ObjectName;

/// A managed object that answers the type name it was described with.
class Widget : public Koro::Object
{
public:
    static inline int destroyed = 0;

    explicit Widget(const ObjectDesc& desc) : Object(desc.getObjectName()), m_typeName(desc.getTypeName()) {}
    ~Widget() override { ++destroyed; }

    const ObjectName& getTypeName() const override { return m_typeName; }

private:
    ObjectName m_typeName;
};

class Gadget : public Widget
{
public:
    using Widget::Widget;
};

using WidgetManager = Koro::ObjectManager<ObjectName, Widget, refs::Ptr<Widget>, ObjectDesc, refs::Null>;
using RawWidgetManager = Koro::ObjectManager<ObjectName, Widget, Widget*, ObjectDesc, Widget*>;

/// Records what it is asked to destroy and how often factories die.
template <class Manager, class T> class CountingFactory : public Manager::template SpecializedFactory<T>
{
public:
    static inline int deleted = 0;

    explicit CountingFactory(const ObjectName& typeName, std::vector<std::string>* destroyedNames = nullptr)
        : Manager::template SpecializedFactory<T>(typeName), m_destroyedNames(destroyedNames)
    {
    }
    ~CountingFactory() override { ++deleted; }

    void destroy(refs::Ptr<Widget> object) override
    {
        record(object.get());
        Manager::Factory::destroy(object);
    }
    void destroy(Widget* object) override
    {
        record(object);
        Manager::Factory::destroy(object);
    }

private:
    void record(Widget* object)
    {
        if (m_destroyedNames)
            m_destroyedNames->push_back(this->getTypeName().toString() + ":" + object->getName().toString());
    }

    std::vector<std::string>* m_destroyedNames;
};

template <class P> class RecordingListener : public Koro::ObjectManagerListener<P>
{
public:
    RecordingListener(std::string tag, std::vector<std::string>& log) : m_tag(std::move(tag)), m_log(log) {}

    void objectCreated(P object) override { note("created", object); }
    void objectAdded(P object) override { note("added", object); }
    void objectRemoved(P object) override { note("removed", object); }
    void objectDestroyed(P object) override { note("destroyed", object); }
    void objectChanged(P object) override { note("changed", object); }

private:
    void note(const char* what, const P& object)
    {
        m_log.push_back(m_tag + " " + what + " " + object->getName().toString());
    }

    std::string m_tag;
    std::vector<std::string>& m_log;
};

ObjectDesc describe(const char* name, const char* typeName)
{
    ObjectDesc desc;
    desc.setObjectName(name);
    desc.setTypeName(typeName);
    return desc;
}

class ObjectManagerTest : public ::testing::Test
{
protected:
    using Factory = CountingFactory<WidgetManager, Widget>;

    void SetUp() override
    {
        Widget::destroyed = 0;
        Factory::deleted = 0;
        WidgetManager::registerObjectFactory(new Factory("Widget", &destroyedNames));
    }
    void TearDown() override
    {
        for (const char* typeName : {"Widget", "Gadget"})
        {
            if (WidgetManager::getFactory(typeName, false))
                WidgetManager::removeObjectFactory(typeName);
        }
    }

    std::vector<std::string> destroyedNames;
};

TEST_F(ObjectManagerTest, CreatesThroughTheRegisteredFactoryAndStoresByName)
{
    WidgetManager manager;
    refs::Ptr<Widget> widget = manager.create("Lamp", "Widget");

    ASSERT_TRUE(widget.isValid());
    EXPECT_EQ(widget->getName(), ObjectName("Lamp"));
    EXPECT_TRUE(manager.has("Lamp"));
    EXPECT_FALSE(manager.has("Chair"));
    EXPECT_FALSE(manager.has(ObjectName()));
    EXPECT_EQ(manager.getByName("Lamp", true), widget);
    EXPECT_TRUE(manager.getByName("Chair", false).isNull());
    EXPECT_TRUE(manager.getByName(ObjectName(), false).isNull());
    EXPECT_EQ(manager.getObjectMap().size(), 1u);
}

TEST_F(ObjectManagerTest, EveryFailureThrowsItsOwnException)
{
    WidgetManager manager;
    manager.create("Lamp", "Widget");
    // The object's own name differs from the key it is stored under, so the conflict must name both.
    manager.add("Desk", refs::makePtr<Widget>(describe("Bureau", "Widget")));

    const std::string create = WidgetManager::sourceName("create");
    const std::string noFactory = ": There is no Factory registered for the requested type 'Gadget'";
    struct Case
    {
        const char* what;
        std::function<void()> call;
        unsigned int classNumber;
        std::string description;
        unsigned int line;
        unsigned int number;
    };
    const Case cases[] = {
        {"unknown type", [&] { manager.create("Sofa", "Gadget"); }, Koro::Exception::ClassNumber, create + noFactory,
         240, 5},
        {"duplicate name", [&] { manager.create("Desk", "Widget"); }, Koro::DuplicateObjectNameException::ClassNumber,
         "Object Name already existing: 'Desk'. Conflicts with object named 'Bureau'. ", 255, 5},
        {"empty name looked up", [&] { manager.getByName(ObjectName(), true); },
         Koro::UnknownObjectException::ClassNumber, "You won't find an empty named object...", 323, 1},
        {"unknown name looked up", [&] { manager.getByName("Sofa", true); }, Koro::UnknownObjectException::ClassNumber,
         "There is no object named 'Sofa'", 336, 1},
        {"from a file", [&] { manager.createFromXmlFile("widgets.xml"); }, Koro::Exception::ClassNumber,
         "This manager does not support creating objects from files.", 566, 1},
        {"unknown factory removed", [] { WidgetManager::removeObjectFactory("Gadget"); },
         Koro::UnknownObjectException::ClassNumber, WidgetManager::sourceName("removeObjectFactory") + noFactory, 534,
         5},
        {"unknown factory looked up", [] { WidgetManager::getFactory("Gadget", true); },
         Koro::UnknownObjectException::ClassNumber, WidgetManager::sourceName("getFactory") + noFactory, 739, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        try
        {
            c.call();
            ADD_FAILURE() << "no exception";
        }
        catch (const Koro::Exception& error)
        {
            EXPECT_EQ(error.getClassNumber(), c.classNumber);
            EXPECT_EQ(error.getDescription(), c.description);
            EXPECT_EQ(error.getLine(), c.line);
            EXPECT_EQ(error.getNumber(), c.number);
            EXPECT_EQ(error.getFile(), "include\\KoroObjectManager");
        }
    }
    // Failed creations registered nothing.
    EXPECT_EQ(manager.getObjectMap().size(), 2u);
    EXPECT_EQ(create, "Koro::ObjectManager<class Koro::ObjectName,class (anonymous namespace)::Widget,class "
                      "refs::Ptr<(anonymous namespace)::Widget>,class Koro::ObjectDesc,enum refs::Null>::create");
}

TEST(ObjectFactoryTest, TheBaseFactoryImplementsNothingButDestruction)
{
    using Factory = Koro::ObjectFactory<ObjectName, Koro::Object, ObjectDesc>;
    Factory factory("Object");
    const std::string source =
        "Koro::ObjectFactory<class Koro::ObjectName,class Koro::Object,class Koro::ObjectDesc>::";
    refs::Ptr<Koro::Object> shared;
    Koro::Object* raw = nullptr;
    refs::Ptr<ObjectDesc> sharedDesc;
    ObjectDesc* rawDesc = nullptr;
    struct Case
    {
        std::function<void()> call;
        std::string source;
        unsigned int line;
    };
    const Case cases[] = {
        {[&] { factory.create(ObjectDesc(), shared); }, source + "create", 50},
        {[&] { factory.create(ObjectDesc(), raw); }, source + "create", 45},
        {[&] { factory.createDesc(sharedDesc); }, source + "createDesc", 79},
        {[&] { factory.createDesc(rawDesc); }, source + "createDesc", 74},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        try
        {
            c.call();
            ADD_FAILURE() << "no exception";
        }
        catch (const Koro::Exception& error)
        {
            EXPECT_EQ(error.getDescription(), "Not implemented!");
            EXPECT_EQ(error.getSource(), c.source);
            EXPECT_EQ(error.getLine(), c.line);
            EXPECT_EQ(error.getNumber(), 0u);
        }
    }
    // Destruction works on what others made; raw pointers are deleted, shared ones released.
    factory.destroy(new Koro::Object("Raw"));
    factory.destroyDesc(new ObjectDesc);
    factory.destroy(static_cast<Koro::Object*>(nullptr));
    refs::Ptr<Koro::Object> kept = refs::makePtr<Koro::Object>(ObjectName("Kept"));
    factory.destroy(kept);
    EXPECT_EQ(kept.getCounter()->strong.load(), 1);
}

TEST_F(ObjectManagerTest, ListenersHearEveryChangeInOrder)
{
    std::vector<std::string> log;
    RecordingListener<refs::Ptr<Widget>> first("1", log);
    RecordingListener<refs::Ptr<Widget>> second("2", log);
    RecordingListener<refs::Ptr<Widget>> removed("x", log);
    {
        WidgetManager manager;
        manager.addListener(&first);
        manager.addListener(&removed);
        manager.addListener(&second);
        manager.removeListener(&removed);

        manager.create("Lamp", "Widget")->setOwnedByManager(true);
        manager.add("Desk", refs::makePtr<Widget>(describe("Desk", "Widget")));
        manager.remove("Desk");
        manager.remove("Desk");
        EXPECT_TRUE(manager.destroy("Lamp", false));
        EXPECT_FALSE(manager.destroy("Lamp", false));
        manager.notifyChanged(refs::makePtr<Widget>(describe("Shelf", "Widget")));
    }
    const std::vector<std::string> expected = {
        "1 created Lamp",   "2 created Lamp",   "1 added Desk",    "2 added Desk",
        "1 removed Desk",   "2 removed Desk",   "1 removed Lamp",  "2 removed Lamp",
        "1 destroyed Lamp", "2 destroyed Lamp", "1 changed Shelf", "2 changed Shelf",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(destroyedNames, std::vector<std::string>{"Widget:Lamp"});
}

TEST_F(ObjectManagerTest, RegisteringUnderATakenTypeNameDeletesTheOldFactory)
{
    Factory* first = static_cast<Factory*>(WidgetManager::getFactory("Widget", true));
    WidgetManager::registerObjectFactory(first);
    EXPECT_EQ(Factory::deleted, 0);
    EXPECT_EQ(WidgetManager::getFirstFactory(), first);

    std::vector<std::string> secondLog;
    auto* second = new Factory("Widget", &secondLog);
    WidgetManager::registerObjectFactory(second);
    EXPECT_EQ(Factory::deleted, 1);
    EXPECT_EQ(WidgetManager::getFactory("Widget", false), second);

    WidgetManager::removeObjectFactory("Widget");
    EXPECT_EQ(Factory::deleted, 2);
    EXPECT_EQ(WidgetManager::getFactory("Widget", false), nullptr);
    EXPECT_THROW(WidgetManager::getFirstFactory(), Koro::Exception);
}

TEST_F(ObjectManagerTest, DestroyLeavesObjectsOfOthersUnlessForced)
{
    WidgetManager::registerObjectFactory(new CountingFactory<WidgetManager, Gadget>("Gadget", &destroyedNames));
    WidgetManager manager;
    manager.create("Lamp", "Widget");
    manager.create("Radio", "Gadget");

    EXPECT_FALSE(manager.destroy("Lamp", false));
    EXPECT_TRUE(manager.has("Lamp"));
    EXPECT_FALSE(manager.destroy("Chair", true));
    EXPECT_TRUE(destroyedNames.empty());

    EXPECT_TRUE(manager.destroy("Lamp", true));
    EXPECT_TRUE(manager.destroy("Radio", true));
    EXPECT_FALSE(manager.has("Lamp"));
    // Each object goes to the factory of its own type.
    EXPECT_EQ(destroyedNames, (std::vector<std::string>{"Widget:Lamp", "Gadget:Radio"}));
    EXPECT_EQ(Widget::destroyed, 2);
}

TEST_F(ObjectManagerTest, DestroyAllPassesOnlyOwnedObjectsToTheFactoryUnlessForced)
{
    refs::Ptr<Widget> foreign;
    {
        WidgetManager manager;
        manager.create("Lamp", "Widget")->setOwnedByManager(true);
        foreign = manager.create("Desk", "Widget");
        manager.destroyAll(false);
        EXPECT_TRUE(manager.getObjectMap().empty());
        EXPECT_EQ(destroyedNames, std::vector<std::string>{"Widget:Lamp"});

        manager.add("Desk", foreign);
        destroyedNames.clear();
        manager.destroyAll(true);
        EXPECT_EQ(destroyedNames, std::vector<std::string>{"Widget:Desk"});
    }
    EXPECT_EQ(Widget::destroyed, 1);
    EXPECT_TRUE(foreign.isValid());
}

TEST_F(ObjectManagerTest, RawPointerManagerDeletesOwnedObjectsThroughTheFactory)
{
    RawWidgetManager::registerObjectFactory(new CountingFactory<RawWidgetManager, Widget>("Widget", &destroyedNames));
    Widget* foreign = nullptr;
    {
        RawWidgetManager manager;
        Widget* lamp = manager.create("Lamp", "Widget");
        ASSERT_NE(lamp, nullptr);
        lamp->setOwnedByManager(true);
        manager.create("Desk", "Widget")->setOwnedByManager(true);
        foreign = manager.create("Shelf", "Widget");
        EXPECT_EQ(manager.getByName("Lamp", false), lamp);
        EXPECT_EQ(manager.getByName("Chair", false), nullptr);

        EXPECT_TRUE(manager.destroy("Lamp", false));
        EXPECT_EQ(Widget::destroyed, 1);
    }
    // The destructor deleted the owned one left and dropped the foreign one.
    EXPECT_EQ(Widget::destroyed, 2);
    EXPECT_EQ(destroyedNames, (std::vector<std::string>{"Widget:Lamp", "Widget:Desk"}));
    delete foreign;
    RawWidgetManager::removeObjectFactory("Widget");
}

TEST_F(ObjectManagerTest, AnObjectWithoutANameIsRefused)
{
    WidgetManager manager;
    EXPECT_THROW(manager.create(ObjectName(), "Widget"), Koro::Exception);
    manager.add(ObjectName(), refs::makePtr<Widget>(describe("Lamp", "Widget")));
    manager.add("Lamp", refs::Ptr<Widget>());
    EXPECT_TRUE(manager.getObjectMap().empty());
}

} // namespace
