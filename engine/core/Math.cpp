#include "engine/core/Math.h"

#include <cmath>
#include <limits>
#include <random>
#include <utility>

namespace Koro
{

namespace
{

std::mt19937& generator()
{
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

} // namespace

int Math::round(float value)
{
    // Outside int the conversion would be undefined; 2^31 is exact as a float.
    constexpr float Limit = 2147483648.0f;
    if (std::isnan(value))
        return 0;
    if (value >= Limit)
        return std::numeric_limits<int>::max();
    if (value < -Limit)
        return std::numeric_limits<int>::min();
    return static_cast<int>(std::lround(value));
}

void Math::setRandomSeed(unsigned int seed)
{
    generator().seed(seed);
}

int Math::getRandomNumberInt(int low, int high)
{
    if (high < low)
        std::swap(low, high);
    return std::uniform_int_distribution<int>(low, high)(generator());
}

float Math::getRandomNumberFloat(float low, float high)
{
    if (high < low)
        std::swap(low, high);
    if (!(low < high))
        return low;
    const float number = std::uniform_real_distribution<float>(low, high)(generator());
    // The distribution may round up to its upper end.
    return number < high ? number : low;
}

} // namespace Koro
