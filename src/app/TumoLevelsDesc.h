#pragma once
/// The list of the game's levels, in the order the start-up creates them; the first is the starting level of last
/// resort. Read once at start-up from "levels.xml" or its binary form "levels.bin", then dropped.
///
/// XML: a root element holding `<Level name="intro"/>` elements in order; other children are skipped. Binary: the
/// base description, then the count of names and each name.

#include "engine/core/ObjectDesc.h"

#include <list>
#include <string>

namespace Tumo
{

class LevelsDesc : public Koro::ObjectDesc
{
public:
    LevelsDesc();
    ~LevelsDesc() override;

    void serialize(Koro::Serializer& serializer, unsigned int version) override;
    /// Replaces the list with the "Level" children of the node; a "Level" without a name gives an empty name,
    /// which `findProblem` reports.
    void initFromXml(TiXmlNode* node) override;

    const std::list<std::string>& getLevelNames() const { return levelNames; }
    std::list<std::string>& getLevelNames() { return levelNames; }

    /// Why the list cannot start a game (empty, a level without a name, a name listed twice), or empty when it can.
    std::string findProblem() const;

private:
    std::list<std::string> levelNames;
};

} // namespace Tumo
