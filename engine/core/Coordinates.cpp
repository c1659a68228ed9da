#include "engine/core/Coordinates.h"

namespace Koro
{

const Rotate Rotate::ZERO;

} // namespace Koro
