#pragma once
/// The seed of a test that draws its cases at random: the one in TUMO_TEST_SEED, so that a failing run can be
/// repeated, or a fresh one. The test prints it, so that the run's output says which to give.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace Koro::Testing
{

inline unsigned int chooseTestSeed()
{
    if (const char* given = std::getenv("TUMO_TEST_SEED"))
        return static_cast<unsigned int>(std::strtoul(given, nullptr, 10));
    return std::random_device()();
}

/// A test's random cases: seeded once, the seed printed and kept in the trace of every failure while it lives.
struct SeededRandom
{
    SeededRandom() : SeededRandom(chooseTestSeed()) {}
    explicit SeededRandom(unsigned int seed)
        : seed(seed), random(seed),
          trace(__FILE__, __LINE__, "seed " + std::to_string(seed) + " (TUMO_TEST_SEED repeats it)")
    {
        std::printf("seed %u\n", seed);
    }

    unsigned int seed;
    std::mt19937 random;
    testing::ScopedTrace trace;
};

} // namespace Koro::Testing
