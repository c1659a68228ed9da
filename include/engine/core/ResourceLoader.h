#pragma once
/// Where descriptions and other stored data come from and go to. A loader finds a resource by name and hands over
/// its bytes, and stores bytes under a path. Descriptions use the process-wide default unless given a loader; the
/// runtime may put its own in place with `setDefault` (the default is not owned and must outlive its use).
///
/// `FileResourceLoader` reads files from a list of search folders, searched in the order added; an absolute name,
/// or any name when there are no folders, is taken as a path of its own. Storing is atomic: the bytes go to a
/// temporary file beside the target, which is flushed to disk and then renamed over the target, so that a crash
/// leaves either the old file or the new one. `DefaultResourceLoader` is one without search folders: it takes every
/// name as a path, a relative one from the working directory.

#include <string>
#include <vector>

namespace Koro
{

class ResourceLoader
{
public:
    virtual ~ResourceLoader();

    virtual bool exists(const std::string& name) = 0;
    /// Replaces `out` with the resource's bytes; false, with `out` empty, when it cannot be read.
    virtual bool loadRawData(const std::string& name, std::vector<unsigned char>& out) = 0;
    /// False, with the reason logged, when the bytes could not be stored; the previous content then stays.
    virtual bool storeRawData(const std::string& path, const std::vector<unsigned char>& data) = 0;

    /// The loader set with `setDefault`, or a `DefaultResourceLoader`.
    static ResourceLoader* getDefault();
    /// Null puts the built-in loader back.
    static void setDefault(ResourceLoader* loader);
};

class FileResourceLoader : public ResourceLoader
{
public:
    FileResourceLoader() = default;
    explicit FileResourceLoader(std::vector<std::string> searchFolders);
    ~FileResourceLoader() override;

    void addSearchFolder(const std::string& folder) { m_searchFolders.push_back(folder); }
    void clearSearchFolders() { m_searchFolders.clear(); }
    const std::vector<std::string>& getSearchFolders() const { return m_searchFolders; }

    bool exists(const std::string& name) override;
    bool loadRawData(const std::string& name, std::vector<unsigned char>& out) override;
    /// A relative path is taken inside the first search folder. The target's folder must exist.
    bool storeRawData(const std::string& path, const std::vector<unsigned char>& data) override;

    /// The file that `name` stands for, or empty when there is none.
    std::string findFile(const std::string& name) const;

private:
    std::vector<std::string> m_searchFolders;
};

class DefaultResourceLoader : public FileResourceLoader
{
public:
    DefaultResourceLoader() = default;
};

} // namespace Koro
