#include "engine/runtime/Plugin.h"

namespace Koro
{

Plugin::~Plugin() = default;

} // namespace Koro
