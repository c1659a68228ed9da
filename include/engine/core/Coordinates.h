#pragma once
/// The engine's 2-D coordinates and sizes.
///
/// A `UDim` is a relative part (a fraction of the parent's length) and an absolute part in pixels; a `UVector2` is
/// an x and a y `UDim`. `Rect2D` is a window size in whole pixels. `Rotate` is a rotation as yaw, pitch and roll.

#include <OgreMath.h>
#include <OgreVector.h>

namespace Koro
{

struct UDim
{
    float relative = 0.0f;
    float pixels = 0.0f;

    constexpr UDim() = default;
    constexpr UDim(float relativePart, float pixelPart) : relative(relativePart), pixels(pixelPart) {}

    /// The pixel value for a parent of the given length.
    float asAbsolute(float parentLength) const { return relative * parentLength + pixels; }

    UDim operator+(const UDim& o) const { return {relative + o.relative, pixels + o.pixels}; }
    UDim operator-(const UDim& o) const { return {relative - o.relative, pixels - o.pixels}; }
    UDim operator*(float f) const { return {relative * f, pixels * f}; }
    bool operator==(const UDim& o) const { return relative == o.relative && pixels == o.pixels; }
    bool operator!=(const UDim& o) const { return !(*this == o); }
};

struct UVector2
{
    UDim x;
    UDim y;

    constexpr UVector2() = default;
    constexpr UVector2(const UDim& xPart, const UDim& yPart) : x(xPart), y(yPart) {}

    float relX() const { return x.relative; }
    float relY() const { return y.relative; }
    int absX() const { return static_cast<int>(x.pixels); }
    int absY() const { return static_cast<int>(y.pixels); }
    Ogre::Vector2 getRelative() const { return {x.relative, y.relative}; }
    Ogre::Vector2 getAbsolute() const { return {x.pixels, y.pixels}; }
    /// The four parts in the order x relative, x pixels, y relative, y pixels.
    Ogre::Vector4 asVector4() const { return {x.relative, x.pixels, y.relative, y.pixels}; }
    static UVector2 fromVector4(const Ogre::Vector4& v) { return {{v.x, v.y}, {v.z, v.w}}; }

    UVector2 operator+(const UVector2& o) const { return {x + o.x, y + o.y}; }
    UVector2 operator-(const UVector2& o) const { return {x - o.x, y - o.y}; }
    bool operator==(const UVector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const UVector2& o) const { return !(*this == o); }
};

/// A position or size reported by the cursor and the input events.
using USize = UVector2;

struct Rect2D
{
    unsigned int width = 0;
    unsigned int height = 0;

    constexpr Rect2D() = default;
    constexpr Rect2D(unsigned int w, unsigned int h) : width(w), height(h) {}

    /// Width over height, computed in double precision; 0 for a size without height.
    float getAspectRatio() const
    {
        return height == 0 ? 0.0f : static_cast<float>(static_cast<double>(width) / height);
    }

    bool operator==(const Rect2D& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Rect2D& o) const { return !(*this == o); }
};

struct Rotate
{
    static const Rotate ZERO;

    Ogre::Degree yaw{0.0f};
    Ogre::Degree pitch{0.0f};
    Ogre::Degree roll{0.0f};

    Rotate() = default;
    Rotate(Ogre::Degree y, Ogre::Degree p, Ogre::Degree r) : yaw(y), pitch(p), roll(r) {}

    void setYaw(Ogre::Degree value) { yaw = value; }
    void setPitch(Ogre::Degree value) { pitch = value; }
    void setRoll(Ogre::Degree value) { roll = value; }
    Ogre::Degree getYaw() const { return yaw; }
    Ogre::Degree getPitch() const { return pitch; }
    Ogre::Degree getRoll() const { return roll; }

    bool operator==(const Rotate& o) const { return yaw == o.yaw && pitch == o.pitch && roll == o.roll; }
    bool operator!=(const Rotate& o) const { return !(*this == o); }
};

} // namespace Koro
