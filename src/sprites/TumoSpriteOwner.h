#pragma once
/// What both sprite components ask of their owner and say about it: they stop its animations by name as they go,
/// and name it, with its level, in what they log about it.

#include <span>
#include <string>

namespace Koro
{
class Component;
class GUIWindow;
class ObjectName;
} // namespace Koro

namespace Tumo
{

/// Asks the component's owner, when it has one, to stop animating each property, in the order given. The owner
/// passes each name to whichever of its components holds that property.
void stopOwnerAnimations(const Koro::Component& component, std::span<const Koro::ObjectName> properties);

/// The owner and its level as a log line names them: "'lamp' on the level 'harbour'".
std::string describeOwner(const Koro::Component& component);

/// Gives the element the picture; a picture that cannot be loaded is logged as the owner's, naming the file, the
/// owner and its level, once for each of them.
void showOwnersPicture(const Koro::Component& component, Koro::GUIWindow& window, const std::string& file);

} // namespace Tumo
