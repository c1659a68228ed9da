#pragma once
/// Reads resources out of OGRE's resource groups into memory.
///
/// The raw form fills a `DataWrapper<unsigned char>` with the bytes of one resource of a named group and throws the
/// resource system's `Ogre::Exception` when it cannot: the group or the resource does not exist, the resource
/// cannot be read to its end, or its bytes would not fit the wrapper's 32-bit count. `unloadRawData` frees the bytes
/// again; so does the wrapper's destructor.
///
/// As a `ResourceLoader` it finds a name in whichever group holds it, answers false (logged) instead of throwing,
/// and stores nothing: resource groups are read here, never written.

#include "KoroDataWrapper.h"
#include "engine/core/ResourceLoader.h"

#include <string>
#include <vector>

namespace Koro
{

class OgreResourceLoader : public ResourceLoader
{
public:
    /// The whole resource, for `maxBytes`.
    static constexpr int AllBytes = -1;

    OgreResourceLoader();
    ~OgreResourceLoader() override;

    /// Replaces the bytes `data` held with those of the resource `name` of the resource group `group`; `size` is
    /// their count. With `zeroTerminated` one 0 byte follows them, not counted in `size`, so that a text can be
    /// parsed where it lies. At most `maxBytes` bytes are read; a negative value reads the whole resource. On a
    /// throw, `data` is left empty.
    void loadRawData(const std::string& name, DataWrapper<unsigned char>& data, const std::string& group,
                     bool zeroTerminated, int maxBytes);
    /// Frees the bytes of `data`; `size` becomes 0.
    void unloadRawData(DataWrapper<unsigned char>& data);

    bool exists(const std::string& name) override;
    bool loadRawData(const std::string& name, std::vector<unsigned char>& out) override;
    /// Always false, logged.
    bool storeRawData(const std::string& path, const std::vector<unsigned char>& data) override;
};

} // namespace Koro
