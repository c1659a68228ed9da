#include "KoroEventHandler.h"

namespace Koro
{

// Never freed: handlers held by static objects of the engine or a plug-in may return their blocks while the
// process ends, after this library's own statics are gone.
EventHandlerBase::Pool& EventHandlerBase::EventHandlerMemoryPool = *new EventHandlerBase::Pool;

EventHandlerBase::EventHandlerBase() = default;

EventHandlerBase::~EventHandlerBase() = default;

} // namespace Koro
