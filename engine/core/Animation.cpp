#include "engine/core/Animation.h"

#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Koro
{

const ObjectName AnimationManager::DefaultClock("DefaultGameClock");

Interpolator::Interpolator(Object* object, const ObjectName& propertyName, Ogre::SharedPtr<Ogre::AnimableValue> value,
                           const AnimationValue& start, const AnimationValue& target, float duration, unsigned int mode,
                           const ObjectName& clock)
    : m_object(object), m_propertyName(propertyName), m_value(std::move(value)), m_start(start), m_target(target),
      m_duration(duration > 0.0f ? duration : 0.0f), m_mode(mode), m_clock(clock)
{
}

float Interpolator::ease(unsigned int mode, float t)
{
    switch (mode)
    {
    case AnimationMode::EaseInOut:
        return t * t * (3.0f - 2.0f * t);
    case AnimationMode::EaseIn:
        return t * t;
    case AnimationMode::EaseOut:
        return t * (2.0f - t);
    default:
        return t;
    }
}

AnimationValue Interpolator::mix(const AnimationValue& start, const AnimationValue& target, float t)
{
    return std::visit(
        [&](const auto& from) -> AnimationValue
        {
            using V = std::decay_t<decltype(from)>;
            const V& to = std::get<V>(target);
            if constexpr (std::is_same_v<V, int>)
                return static_cast<int>(std::lround(static_cast<float>(from) + static_cast<float>(to - from) * t));
            else if constexpr (std::is_same_v<V, Ogre::Quaternion>)
                return Ogre::Quaternion::Slerp(t, from, to, true);
            else
                return V(from + (to - from) * t);
        },
        start);
}

bool Interpolator::step(float seconds)
{
    // Written so that a NaN counts as no time, which would otherwise stall the animation on NaN values.
    if (seconds > 0.0f)
        m_elapsed += seconds;
    if (m_elapsed >= m_duration)
    {
        m_elapsed = m_duration;
        write(m_target);
        return true;
    }
    write(mix(m_start, m_target, ease(m_mode, m_elapsed / m_duration)));
    return false;
}

void Interpolator::write(const AnimationValue& value)
{
    std::visit([this](const auto& typed) { m_value->setValue(typed); }, value);
}

/// Keeps interpolators in place while the manager runs code that may re-enter it; the last one out frees those
/// that stopped meanwhile, also when that code throws.
class AnimationManager::Busy
{
public:
    explicit Busy(AnimationManager& manager) : m_manager(manager) { ++m_manager.m_busy; }
    ~Busy()
    {
        if (--m_manager.m_busy == 0)
            m_manager.compact();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    AnimationManager& m_manager;
};

AnimationManager::AnimationManager() = default;

AnimationManager::~AnimationManager() = default;

Interpolator* AnimationManager::add(std::unique_ptr<Interpolator> interpolator)
{
    if (!interpolator)
        return nullptr;
    stop(interpolator->getObject(), interpolator->getPropertyName());
    Interpolator* added = interpolator.get();
    m_interpolators.push_back(std::move(interpolator));
    if (added->getDuration() > 0.0f)
        return added;

    bool stoppedMeanwhile = false;
    {
        Busy busy(*this);
        added->write(added->getTarget());
        stoppedMeanwhile = added->isStopped();
    }
    return stoppedMeanwhile ? nullptr : added;
}

void AnimationManager::advance(const ObjectName& clock, float seconds)
{
    Busy busy(*this);
    // Animations started by setters or handlers during this call wait for the next one.
    const std::size_t running = m_interpolators.size();
    for (std::size_t i = 0; i < running; ++i)
    {
        Interpolator* interpolator = m_interpolators[i].get();
        if (interpolator->isStopped() || interpolator->getClock() != clock)
            continue;
        const bool finished = interpolator->step(seconds);
        // A setter may have stopped the animation or destroyed its object.
        if (!finished || interpolator->isStopped())
            continue;
        interpolator->m_stopped = true;
        Object* object = interpolator->getObject();
        const ObjectName propertyName = interpolator->getPropertyName();
        object->_onAnimationFinished(propertyName);
    }
}

bool AnimationManager::stop(Object* object, const ObjectName& propertyName)
{
    Interpolator* running = find(object, propertyName);
    if (!running)
        return false;
    running->m_stopped = true;
    if (m_busy == 0)
        compact();
    return true;
}

std::size_t AnimationManager::stopAllOf(Object* object)
{
    std::size_t stopped = 0;
    for (const std::unique_ptr<Interpolator>& interpolator : m_interpolators)
    {
        if (!interpolator->isStopped() && interpolator->getObject() == object)
        {
            interpolator->m_stopped = true;
            ++stopped;
        }
    }
    if (stopped > 0 && m_busy == 0)
        compact();
    return stopped;
}

bool AnimationManager::isAnimating(Object* object, const ObjectName& propertyName) const
{
    return find(object, propertyName) != nullptr;
}

Interpolator* AnimationManager::find(Object* object, const ObjectName& propertyName) const
{
    for (const std::unique_ptr<Interpolator>& interpolator : m_interpolators)
        if (!interpolator->isStopped() && interpolator->getObject() == object &&
            interpolator->getPropertyName() == propertyName)
            return interpolator.get();
    return nullptr;
}

std::size_t AnimationManager::count() const
{
    return static_cast<std::size_t>(std::count_if(m_interpolators.begin(), m_interpolators.end(),
                                                  [](const std::unique_ptr<Interpolator>& interpolator)
                                                  { return !interpolator->isStopped(); }));
}

void AnimationManager::compact()
{
    // Freeing an interpolator frees its animable value and functors, none of which calls back into the manager.
    std::erase_if(m_interpolators,
                  [](const std::unique_ptr<Interpolator>& interpolator) { return interpolator->isStopped(); });
}

} // namespace Koro
