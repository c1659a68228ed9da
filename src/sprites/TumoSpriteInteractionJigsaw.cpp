// A jigsaw piece's rotation is nothing but the choice among four picture files: B.png, B_90.png, B_180.png and
// B_270.png (or the same with ".tga"). Names hold at most one extension and one marker.

#include "TumoSharedNames.h"
#include "TumoSpriteInteractionComponent.h"

#include "engine/core/Math.h"
#include "engine/core/StringUtil.h"

#include <string>

namespace Tumo
{

namespace
{

/// The part of an owner's name that makes its sprite a piece.

/// A quarter turn from a rotated picture: the marker its name holds and the one it takes instead.
struct QuarterTurn
{
    const char* marker;
    const char* next;
};
constexpr QuarterTurn QuarterTurns[] = {
    {"_90.", "_180."},
    {"_180.", "_270."},
    {"_270.", "."},
};

/// The rotations after none, in quarter turns from 1 to 3.
constexpr const char* RotationSuffixes[] = {"_90", "_180", "_270"};
constexpr const char* Extensions[] = {".png", ".tga"};

constexpr int FewestQuarters = 0;
constexpr int MostQuarters = 3;

/// The unrotated name with the suffix put before its extension.
std::string withRotation(std::string name, const std::string& suffix)
{
    for (const char* extension : Extensions)
        name = Koro::StringUtil::replace(name, extension, suffix + extension);
    return name;
}

} // namespace

void SpriteInteractionComponent::rotateJigsawPiece()
{
    if (!ownerNameContains(JigsawPieceNamePart))
        return;
    std::string name = SpriteImageFile;
    bool turned = false;
    for (const QuarterTurn& turn : QuarterTurns)
        if (Koro::StringUtil::contains(name, turn.marker))
        {
            name = Koro::StringUtil::replace(name, turn.marker, turn.next);
            turned = true;
            break;
        }
    if (!turned)
        name = withRotation(name, RotationSuffixes[0]);
    setSpriteImageFile(name);
}

void SpriteInteractionComponent::randomizeJigsawRotation()
{
    std::string name = SpriteImageFile;
    for (const char* suffix : RotationSuffixes)
        name = Koro::StringUtil::removeSubstring(name, suffix);
    const int quarters = Koro::Math::getRandomNumberInt(FewestQuarters, MostQuarters);
    if (quarters > FewestQuarters)
        name = withRotation(name, RotationSuffixes[quarters - 1]);
    setSpriteImageFile(name);
}

} // namespace Tumo
