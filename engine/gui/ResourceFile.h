#pragma once
// Reading a whole media file, for the GUI's pictures and fonts.

#include <cstddef>
#include <string>
#include <vector>

namespace Koro
{

/// Reads the file from whichever resource group holds it. False, with the reason in `problem`, when no group holds
/// it, it cannot be opened, its size is 0 or above `largest` (which keeps a damaged or hostile file from asking for a
/// huge buffer), or it ends early.
bool readResourceFile(const std::string& name, std::size_t largest, std::vector<unsigned char>& bytes,
                      std::string& problem);

} // namespace Koro
