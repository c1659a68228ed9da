#pragma once
/// Counts the heap allocations that the calling thread makes between `startCounting` and `stopCounting`, in the
/// engine, the plug-in, the libraries and the script interpreter alike. The benchmark's executable replaces the C
/// library's allocation functions for it and passes each call on; where the address sanitiser owns those, it
/// replaces `operator new` instead, and only what comes through that is counted.

#include <cstddef>

namespace Bench::Allocations
{

void startCounting();
/// The allocations since `startCounting`.
std::size_t stopCounting();

} // namespace Bench::Allocations
