#pragma once
/// The seed of a test that draws its cases at random: the one in TUMO_TEST_SEED, so that a failing run can be
/// repeated, or a fresh one. The test prints it, so that the run's output says which to give.

#include <cstdlib>
#include <random>

namespace Koro::Testing
{

inline unsigned int chooseTestSeed()
{
    if (const char* given = std::getenv("TUMO_TEST_SEED"))
        return static_cast<unsigned int>(std::strtoul(given, nullptr, 10));
    return std::random_device()();
}

} // namespace Koro::Testing
