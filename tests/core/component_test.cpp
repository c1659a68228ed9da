#include "KoroComponentFactory.h"
#include "KoroEventHandler.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentDesc.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

using Koro::Component;
using Koro::ComponentDesc;
using Koro::GameObject;
using Koro::ObjectName;

class SpriteDesc : public ComponentDesc
{
};

class LayerDesc : public ComponentDesc
{
};

/// Remembers its owner as the constructor saw it and counts its initialisations. It leaves its id to its factory.
class Sprite : public Component
{
public:
    using DescType = SpriteDesc;
    static ObjectName getComponentTypeName() { return "Sprite"; }
    static unsigned int getComponentTypeID() { return 128; }

    explicit Sprite(const ComponentDesc& desc) : Component(desc), ownerWhenBuilt(getGameObject()) {}

    void initialize() override { ++initialized; }
    void deinitialize() override { ++deinitialized; }

    GameObject* ownerWhenBuilt;
    int initialized = 0;
    int deinitialized = 0;
};

class Layer : public Component
{
public:
    using DescType = LayerDesc;
    static ObjectName getComponentTypeName() { return "Layer"; }
    static unsigned int getComponentTypeID() { return 129; }

    explicit Layer(const ComponentDesc& desc) : Component(desc) {}
    unsigned int getTypeID() const override { return getComponentTypeID(); }
};

/// Claims a sprite's id without being a sprite.
class Impostor : public Component
{
public:
    explicit Impostor(const ComponentDesc& desc) : Component(desc) {}
    unsigned int getTypeID() const override { return Sprite::getComponentTypeID(); }
};

class Faulty : public Component
{
public:
    static ObjectName getComponentTypeName() { return "Faulty"; }
    static unsigned int getComponentTypeID() { return 7; }

    explicit Faulty(const ComponentDesc& desc) : Component(desc) { throw std::runtime_error("broken"); }
};

template <class T> class CountedFactory : public Koro::ComponentFactory<T>
{
public:
    static inline int deleted = 0;
    ~CountedFactory() override { ++deleted; }
};

ComponentDesc describe(const char* name, const char* typeName)
{
    ComponentDesc desc;
    desc.setObjectName(name);
    desc.setTypeName(typeName);
    return desc;
}

TEST(ComponentFactoryTest, FactoriesNameTheirTypeAndMakeTheirOwnDescriptions)
{
    Koro::ComponentFactory<Sprite> sprites;
    Koro::ComponentFactory<Layer> layers;
    struct Case
    {
        Koro::ComponentFactoryBase& factory;
        const char* typeName;
        unsigned int typeID;
        std::function<bool(ComponentDesc*)> isOwnDesc;
        const std::type_info& componentClass;
    };
    const Case cases[] = {
        {sprites, "Sprite", 128, [](ComponentDesc* d) { return dynamic_cast<SpriteDesc*>(d) != nullptr; },
         typeid(Sprite)},
        {layers, "Layer", 129, [](ComponentDesc* d) { return dynamic_cast<LayerDesc*>(d) != nullptr; }, typeid(Layer)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typeName);
        EXPECT_EQ(c.factory.getTypeName(), ObjectName(c.typeName));
        EXPECT_EQ(c.factory.getTypeID(), c.typeID);

        refs::Ptr<ComponentDesc> shared;
        c.factory.createDesc(shared);
        EXPECT_TRUE(c.isOwnDesc(shared.get()));
        ComponentDesc* raw = nullptr;
        c.factory.createDesc(raw);
        EXPECT_TRUE(c.isOwnDesc(raw));
        delete raw;

        refs::Ptr<Component> component = c.factory.createComponent(describe("Thing", c.typeName));
        ASSERT_TRUE(component.isValid());
        EXPECT_EQ(typeid(*component), c.componentClass);
        EXPECT_EQ(component->getName(), ObjectName("Thing"));
        EXPECT_EQ(component.getCounter()->strong.load(), 1);
    }
}

TEST(ComponentFactoryTest, AConstructorThatThrowsLeavesNothingBehind)
{
    Koro::ComponentProvider provider;
    provider.registerFactory(new Koro::ComponentFactory<Faulty>);
    GameObject owner("Owner");
    EXPECT_THROW(owner.createComponent(describe("Broken", "Faulty")), std::runtime_error);
    EXPECT_TRUE(owner.getComponents().empty());
    // The construction scope ended with the exception: a component built later has no stale owner.
    refs::Ptr<Sprite> loose = refs::makePtr<Sprite>(describe("Loose", "Sprite"));
    EXPECT_EQ(loose->getGameObject(), nullptr);
}

TEST(ComponentProviderTest, BuildsComponentsThatKnowTheirOwnerFromTheConstructorOn)
{
    Koro::ComponentProvider provider;
    provider.registerFactory(new Koro::ComponentFactory<Sprite>);
    provider.registerFactory(new Koro::ComponentFactory<Layer>);
    GameObject owner("Owner");

    refs::Ptr<Component> component = owner.createComponent(describe("Face", "Sprite"));
    ASSERT_TRUE(component.isValid());
    auto* sprite = dynamic_cast<Sprite*>(component.get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->ownerWhenBuilt, &owner);
    EXPECT_EQ(sprite->getGameObject(), &owner);
    EXPECT_EQ(sprite->initialized, 1);
    EXPECT_EQ(sprite->getTypeID(), 128u);
    EXPECT_EQ(sprite->getTypeName(), ObjectName("Sprite"));
    EXPECT_TRUE(owner.hasComponent(128));

    refs::Ptr<ComponentDesc> desc = provider.createDesc("Layer");
    ASSERT_NE(dynamic_cast<LayerDesc*>(desc.get()), nullptr);
    EXPECT_EQ(desc->getTypeName(), ObjectName("Layer"));
    EXPECT_EQ(provider.getFactoryByID(129), provider.getFactory("Layer"));

    // Unknown types are reported and give nothing.
    EXPECT_TRUE(provider.createDesc("Ghost").isNull());
    EXPECT_TRUE(owner.createComponent(describe("Boo", "Ghost")).isNull());
    EXPECT_EQ(provider.getFactory("Ghost"), nullptr);
    EXPECT_EQ(provider.getFactoryByID(3), nullptr);
    EXPECT_EQ(owner.getComponents().size(), 1u);
}

TEST(ComponentProviderTest, RegisteringATakenTypeNameDeletesTheOldFactory)
{
    CountedFactory<Sprite>::deleted = 0;
    {
        Koro::ComponentProvider provider;
        auto* first = new CountedFactory<Sprite>;
        provider.registerFactory(first);
        provider.registerFactory(first);
        EXPECT_EQ(CountedFactory<Sprite>::deleted, 0);

        auto* second = new CountedFactory<Sprite>;
        provider.registerFactory(second);
        EXPECT_EQ(CountedFactory<Sprite>::deleted, 1);
        EXPECT_EQ(provider.getFactory("Sprite"), second);
        EXPECT_EQ(provider.getFactoryByID(128), second);
    }
    EXPECT_EQ(CountedFactory<Sprite>::deleted, 2);
}

TEST(GameObjectTest, GetComponentFindsOnlyTheRequestedClass)
{
    GameObject owner("Owner");
    EXPECT_TRUE(owner.getComponent<Sprite>(false).isNull());

    refs::Ptr<Component> impostor = refs::makePtr<Impostor>(describe("Fake", "Impostor"));
    owner.addComponent(impostor);
    EXPECT_TRUE(owner.getComponent<Sprite>(false).isNull());
    // A failed conversion takes no count: the owner and this test hold the impostor.
    EXPECT_EQ(impostor.getCounter()->strong.load(), 2);

    // A component of the same id takes the impostor's place.
    Koro::ComponentProvider provider;
    provider.registerFactory(new Koro::ComponentFactory<Sprite>);
    refs::Ptr<Sprite> sprite =
        refs::staticPtrCast<Sprite>(provider.createComponent(describe("Face", "Sprite"), nullptr));
    owner.addComponent(sprite);
    EXPECT_EQ(impostor->getGameObject(), nullptr);
    EXPECT_EQ(impostor.getCounter()->strong.load(), 1);
    EXPECT_EQ(owner.getComponent<Sprite>(false), sprite);

    GameObject child("Child");
    owner.addChild(&child);
    refs::Ptr<Layer> layer = refs::makePtr<Layer>(describe("Back", "Layer"));
    child.addComponent(layer);
    EXPECT_TRUE(owner.getComponent<Layer>(false).isNull());
    EXPECT_EQ(owner.getComponent<Layer>(true), layer);
}

TEST(GameObjectTest, RemovingAComponentDeinitialisesItAndEndsItsOwnership)
{
    refs::Ptr<Sprite> sprite;
    Koro::ComponentProvider provider;
    provider.registerFactory(new Koro::ComponentFactory<Sprite>);
    provider.registerFactory(new Koro::ComponentFactory<Layer>);
    {
        GameObject owner("Owner");
        sprite = refs::staticPtrCast<Sprite>(owner.createComponent(describe("Face", "Sprite")));
        refs::Ptr<Component> layer = owner.createComponent(describe("Back", "Layer"));

        EXPECT_FALSE(owner.removeComponent(3));
        EXPECT_TRUE(owner.removeComponent(128));
        EXPECT_EQ(sprite->deinitialized, 1);
        EXPECT_EQ(sprite->getGameObject(), nullptr);
        EXPECT_FALSE(owner.hasComponent(128));
        EXPECT_TRUE(owner.getComponentByID(128, true).isNull());

        owner.addComponent(sprite);
        EXPECT_EQ(sprite->initialized, 2);
        EXPECT_EQ(sprite->getGameObject(), &owner);
        ASSERT_EQ(owner.getComponents().size(), 2u);
        EXPECT_EQ(owner.getComponents()[0], layer);
    }
    // The dying owner let go of it properly.
    EXPECT_EQ(sprite->deinitialized, 2);
    EXPECT_EQ(sprite->getGameObject(), nullptr);
    EXPECT_EQ(sprite.getCounter()->strong.load(), 1);
}

class TreeRecorder
{
public:
    bool onChildAdded(const Koro::EventArgs& args)
    {
        const auto& event = Koro::GameObjectEventArgs::toSelfType(args);
        events.push_back(event.getObject()->getName().toString() + "+" + event.getGameObject()->getName().toString());
        return false;
    }
    bool onActivated(const Koro::EventArgs& args)
    {
        events.push_back("on " + Koro::GameObjectEventArgs::toSelfType(args).getGameObject()->getName().toString());
        return false;
    }
    bool onDeactivated(const Koro::EventArgs& args)
    {
        events.push_back("off " + Koro::GameObjectEventArgs::toSelfType(args).getGameObject()->getName().toString());
        return false;
    }

    std::vector<std::string> events;
};

TEST(GameObjectTest, ChildrenFormATreeThatSurvivesEitherSideDying)
{
    TreeRecorder recorder;
    GameObject root("Root");
    GameObject branch("Branch");
    auto connections = {
        Koro::connectHandler(root, GameObject::EventChildAdded, &recorder, &TreeRecorder::onChildAdded),
        Koro::connectHandler(branch, GameObject::EventChildAdded, &recorder, &TreeRecorder::onChildAdded),
    };
    auto* leaf = new GameObject("Leaf");
    auto* twig = new GameObject("Twig");

    EXPECT_TRUE(root.addChild(&branch));
    EXPECT_TRUE(root.addChild(leaf));
    EXPECT_TRUE(root.addChild(twig));
    // Moving a child takes it from its former parent.
    EXPECT_TRUE(branch.addChild(leaf));
    EXPECT_EQ(leaf->getParent(), &branch);
    // No object may contain itself.
    EXPECT_FALSE(leaf->addChild(&root));
    EXPECT_FALSE(branch.addChild(&branch));
    EXPECT_FALSE(root.addChild(nullptr));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Root+Branch", "Root+Leaf", "Root+Twig", "Branch+Leaf"}));

    std::vector<GameObject*> children;
    for (auto it = root.getChildIterator(); it.hasMoreElements();)
        children.push_back(it.getNext());
    EXPECT_EQ(children, (std::vector<GameObject*>{&branch, twig}));

    delete twig;
    EXPECT_EQ(root.getChildCount(), 1u);
    EXPECT_TRUE(root.removeChild(&branch));
    EXPECT_FALSE(root.removeChild(&branch));
    EXPECT_EQ(branch.getParent(), nullptr);

    auto* trunk = new GameObject("Trunk");
    trunk->addChild(&branch);
    delete trunk;
    EXPECT_EQ(branch.getParent(), nullptr);
    delete leaf;
    EXPECT_EQ(branch.getChildCount(), 0u);

    EXPECT_THROW(Koro::GameObjectEventArgs::toSelfType(Koro::EventArgs(&root)), std::bad_cast);
}

TEST(GameObjectTest, ActivationFiresOncePerChange)
{
    TreeRecorder recorder;
    GameObject lamp("Lamp");
    auto connections = {
        Koro::connectHandler(lamp, GameObject::EventActivated, &recorder, &TreeRecorder::onActivated),
        Koro::connectHandler(lamp, GameObject::EventDeactivated, &recorder, &TreeRecorder::onDeactivated),
    };
    EXPECT_TRUE(lamp.isActive());
    lamp.setActive(true);
    lamp.setActive(false);
    lamp.setActive(false);
    EXPECT_FALSE(lamp.isActive());
    lamp.setActive(true);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"off Lamp", "on Lamp"}));
}

} // namespace
