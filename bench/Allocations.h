#pragma once
/// Counts the heap allocations made through `operator new` anywhere in the process, the engine and the plug-in
/// included, between `startCounting` and `stopCounting`. The benchmark's executable replaces the global allocation
/// functions for it; they pass everything on to `malloc` and `free`.

#include <cstddef>

namespace Bench::Allocations
{

void startCounting();
/// The allocations since `startCounting`.
std::size_t stopCounting();

} // namespace Bench::Allocations
