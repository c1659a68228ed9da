#pragma once
/// The type ids of the engine's own components. Level descriptions name components by type name; game code adds
/// them by id (`GameObject::addComponent(unsigned int)`). Ids from 128 on belong to the game.

namespace Koro
{

namespace ComponentTypeID
{
constexpr unsigned int SceneNode = 0;
constexpr unsigned int Entity = 1;
constexpr unsigned int Light = 2;
constexpr unsigned int ParticleSystem = 3;
constexpr unsigned int Camera = 4;
constexpr unsigned int ActorController = 5;
constexpr unsigned int FreeCameraController = 8;
constexpr unsigned int FreeCameraInput = 9;
constexpr unsigned int ObjectInventory = 26;
constexpr unsigned int Interaction = 27;
constexpr unsigned int PlayerAction = 28;
constexpr unsigned int Item = 29;
constexpr unsigned int FollowCameraController = 30;
constexpr unsigned int FollowCameraInput = 31;
constexpr unsigned int Talk = 32;
constexpr unsigned int EditorCameraInput = 47;
} // namespace ComponentTypeID

} // namespace Koro
