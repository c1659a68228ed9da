#pragma once
/// Arguments of an event. Every event passes an `EventArgs` or a class derived from it; the object named in it is
/// the sender as the firing code sees it (a window, a component, a game object), or null.

namespace Koro
{

class Object;

class EventArgs
{
public:
    explicit EventArgs(Object* object = nullptr) : m_object(object) {}
    virtual ~EventArgs();

    Object* getObject() const { return m_object; }
    void setObject(Object* object) { m_object = object; }

private:
    Object* m_object;
};

} // namespace Koro
