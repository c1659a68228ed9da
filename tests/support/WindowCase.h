#pragma once
/// One window size of a test that runs at several: the scale of the 1280 x 960 reference area in it and the area's
/// left edge there.

#include "engine/core/Coordinates.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace Koro::Testing
{

struct WindowCase
{
    const char* name;
    Rect2D window;
    float scale;
    float offsetX;
};

inline void PrintTo(const WindowCase& c, std::ostream* out)
{
    *out << c.name;
}

/// The case's name, for the names of parameterised tests.
inline std::string windowCaseName(const ::testing::TestParamInfo<WindowCase>& info)
{
    return info.param.name;
}

} // namespace Koro::Testing
