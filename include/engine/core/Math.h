#pragma once
/// Small numeric helpers and the engine's one random number generator.
///
/// `clamp` and `clampRef` take the bounds in the value's own type, so that `clamp(alpha, 0, 1)` clamps a float.
/// `getMin` and `getMax` want two values of one type, so that no mix of signed and unsigned slips through. The
/// generator is seeded once from the system; `setRandomSeed` makes the following numbers repeatable. It serves the
/// main thread only.

#include <type_traits>

namespace Koro
{

class Math
{
public:
    template <class T> static constexpr T clamp(T value, std::type_identity_t<T> low, std::type_identity_t<T> high)
    {
        return value < low ? low : (high < value ? high : value);
    }

    /// Clamps in place; true when the value lay outside the bounds.
    template <class T>
    static constexpr bool clampRef(T& value, std::type_identity_t<T> low, std::type_identity_t<T> high)
    {
        const T clamped = clamp(value, low, high);
        const bool changed = clamped != value;
        value = clamped;
        return changed;
    }

    template <class T> static constexpr T getMin(const T& a, const T& b) { return b < a ? b : a; }
    template <class T> static constexpr T getMax(const T& a, const T& b) { return a < b ? b : a; }

    /// The nearest integer, halves away from zero; values beyond the range of int give its nearest end, and NaN 0.
    static int round(float value);

    static void setRandomSeed(unsigned int seed);
    /// A number from `low` to `high`, both included; the bounds may come in either order.
    static int getRandomNumberInt(int low, int high);
    /// A number from `low` up to, not including, `high`; the bounds may come in either order, and equal ones give
    /// that value.
    static float getRandomNumberFloat(float low, float high);
};

} // namespace Koro
