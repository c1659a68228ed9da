#pragma once
/// Property animation: an `Interpolator` moves one property of one object from its value at the start to a target
/// over a duration, through an animable value of the property; the `AnimationManager` owns the interpolators and
/// steps them.
///
/// The runtime creates the manager and calls `advance` once per frame and clock. `Object::animate` creates
/// interpolators; an object has at most one per property, so a new animation replaces the running one. Each step
/// writes the eased mix of start and target; the last one writes exactly the target, removes the interpolator and
/// then tells the object, which fires `Object::EventAnimationFinished`. The manager may be re-entered from setters
/// and finished-handlers: they may start, stop and advance animations and destroy objects. An interpolator that
/// stops while the manager is stepping stays in memory, inert, until the outermost step returns.

#include "KoroSingleton.h"
#include "engine/core/ObjectName.h"

#include <OgreAnimable.h>
#include <OgreColourValue.h>
#include <OgreMath.h>
#include <OgreQuaternion.h>
#include <OgreSharedPtr.h>
#include <OgreVector.h>

#include <cstddef>
#include <memory>
#include <variant>
#include <vector>

namespace Koro
{

class Object;

/// A value of one of the types that OGRE animates.
using AnimationValue = std::variant<int, float, Ogre::Vector2, Ogre::Vector3, Ogre::Vector4, Ogre::ColourValue,
                                    Ogre::Quaternion, Ogre::Radian, Ogre::Degree>;

/// How the way from start to target is spread over the duration.
namespace AnimationMode
{
constexpr unsigned int Linear = 0;
constexpr unsigned int EaseInOut = 1;
constexpr unsigned int EaseIn = 2;
constexpr unsigned int EaseOut = 3;
} // namespace AnimationMode

/// One running animation, owned by the manager; callers may read it but keep no pointer past its end.
class Interpolator
{
public:
    /// A duration that is not above 0 (NaN included) counts as 0.
    Interpolator(Object* object, const ObjectName& propertyName, Ogre::SharedPtr<Ogre::AnimableValue> value,
                 const AnimationValue& start, const AnimationValue& target, float duration, unsigned int mode,
                 const ObjectName& clock);
    Interpolator(const Interpolator&) = delete;
    Interpolator& operator=(const Interpolator&) = delete;

    /// The part of the way done after the part `t` (0 to 1) of the duration.
    static float ease(unsigned int mode, float t);
    /// The value between start (`t` 0) and target (`t` 1); quaternions take the shorter arc.
    static AnimationValue mix(const AnimationValue& start, const AnimationValue& target, float t);

    Object* getObject() const { return m_object; }
    const ObjectName& getPropertyName() const { return m_propertyName; }
    const Ogre::SharedPtr<Ogre::AnimableValue>& getAnimableValue() const { return m_value; }
    const AnimationValue& getStart() const { return m_start; }
    const AnimationValue& getTarget() const { return m_target; }
    float getDuration() const { return m_duration; }
    float getElapsed() const { return m_elapsed; }
    unsigned int getMode() const { return m_mode; }
    const ObjectName& getClock() const { return m_clock; }
    /// Whether the animation has ended, on its target or stopped; such an interpolator is about to go.
    bool isStopped() const { return m_stopped; }

private:
    friend class AnimationManager;

    /// Moves on by `seconds` and writes the value; true when the target has been written.
    bool step(float seconds);
    void write(const AnimationValue& value);

    Object* m_object;
    ObjectName m_propertyName;
    Ogre::SharedPtr<Ogre::AnimableValue> m_value;
    AnimationValue m_start;
    AnimationValue m_target;
    float m_duration;
    float m_elapsed = 0.0f;
    unsigned int m_mode;
    ObjectName m_clock;
    bool m_stopped = false;
};

class AnimationManager : public Singleton<AnimationManager>
{
public:
    /// The clock of animations that were not given one.
    static const ObjectName DefaultClock;

    AnimationManager();
    ~AnimationManager();

    /// Takes the interpolator over after stopping a running one of the same object and property. A duration of 0
    /// or less writes the target at once and finishes at the next `advance` of its clock. The result stays valid
    /// until the animation ends; it is null when a setter stopped the animation at once.
    Interpolator* add(std::unique_ptr<Interpolator> interpolator);
    /// Steps every animation of the clock that was running when the call began.
    void advance(const ObjectName& clock, float seconds);
    /// Ends the animation of the property without writing or reporting anything; false when none was running.
    bool stop(Object* object, const ObjectName& propertyName);
    /// Ends every animation of the object; returns how many there were.
    std::size_t stopAllOf(Object* object);
    bool isAnimating(Object* object, const ObjectName& propertyName) const;
    /// The running animation of the property, or null.
    Interpolator* find(Object* object, const ObjectName& propertyName) const;
    /// The number of running animations.
    std::size_t count() const;

private:
    class Busy;

    void compact();

    std::vector<std::unique_ptr<Interpolator>> m_interpolators;
    /// Steps and immediate writes in progress; while it is above 0 nothing is freed or moved.
    unsigned int m_busy = 0;
};

} // namespace Koro
