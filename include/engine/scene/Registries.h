#pragma once
/// The services of the 3-D side that have nothing to draw here: the attach-to-bone registry, the material
/// references and the readers of precompiled particle, shader and material data. Each keeps what it is given, so
/// that what a game handed over during start-up can be read back.
///
/// The application owns the one `AttachToBoneRegistry` and the one `MaterialReferenceManager` (both singletons);
/// a game that finds no instance skips them. The serializers are made on the stack by whoever imports; the particle
/// serializer records each import in a list of its class, which lives as long as the process. Main thread only.

#include "KoroSingleton.h"
#include "engine/core/ObjectDesc.h"

#include <OgreDataStream.h>
#include <OgreSharedPtr.h>

#include <cstddef>
#include <string>
#include <vector>

namespace Koro
{

/// Which object hangs on which bone: one property per attachment, its text naming the bone. XML root element
/// "AttachToBoneRegistry".
class AttachToBoneRegistryDesc : public ObjectDesc
{
public:
    AttachToBoneRegistryDesc();
    ~AttachToBoneRegistryDesc() override;

    unsigned int getFileHeaderID() const override;
    void storeAsXml(std::ostream& out, unsigned int indent) override;
};

class AttachToBoneRegistry : public Singleton<AttachToBoneRegistry>
{
public:
    AttachToBoneRegistry();
    ~AttachToBoneRegistry();

    /// Takes the description's attachments. With `merge` those held before stay and one of the same name is
    /// replaced in its place; without it they are forgotten first.
    void initFromObjectDesc(const AttachToBoneRegistryDesc& desc, bool merge);

    /// The attachments, in the order they first came.
    const ObjectDesc::PropertyMap& getAttachments() const { return m_attachments.getProperties(); }
    /// The bone of an attachment; empty when unknown.
    std::string getAttachment(const ObjectName& name) const { return m_attachments.get(name); }
    /// How many descriptions have been handed over.
    unsigned int getDescCount() const { return m_descCount; }

private:
    ObjectDesc m_attachments;
    unsigned int m_descCount = 0;
};

/// The materials each material refers to, read from a precompiled file. Nothing compiles materials here, so a
/// read records the file and its size.
class MaterialReferenceManager : public Singleton<MaterialReferenceManager>
{
public:
    struct ReadFile
    {
        std::string name;
        std::size_t byteCount;
    };

    MaterialReferenceManager();
    ~MaterialReferenceManager();

    void setUsePrecompiledMaterials(bool use) { m_usePrecompiledMaterials = use; }
    bool getUsePrecompiledMaterials() const { return m_usePrecompiledMaterials; }

    /// Reads the file from the resource groups, the default group first. False, with the reason logged, when it
    /// cannot be opened.
    bool readFromBinaryFile(const std::string& file);
    const std::vector<ReadFile>& getReadFiles() const { return m_readFiles; }

private:
    bool m_usePrecompiledMaterials = false;
    std::vector<ReadFile> m_readFiles;
};

/// Imports precompiled particle systems into a resource group. Nothing draws particles here: an import records
/// the stream's name, its size and the group.
class ParticleSystemSerializer
{
public:
    struct Import
    {
        std::string streamName;
        std::string group;
        std::size_t byteCount;
    };

    ParticleSystemSerializer();
    ~ParticleSystemSerializer();

    /// Reads the stream to its end; a null stream is refused with a logged error.
    void importParticleSystems(Ogre::SharedPtr<Ogre::DataStream> stream, const std::string& group);

    /// Every import since the process started or its last application ended, oldest first.
    static const std::vector<Import>& getImports();
    static void forgetImports() { imports().clear(); }

private:
    static std::vector<Import>& imports();
};

/// Precompiled shader programs. Nothing compiles shaders here, so the serializer reads nothing; a game makes one
/// while it checks that its precompiled files are there.
class GpuProgramSerializer
{
public:
    GpuProgramSerializer();
    ~GpuProgramSerializer();
};

/// Precompiled materials; as with the shader programs, the serializer reads nothing.
class MaterialSerializer
{
public:
    MaterialSerializer();
    ~MaterialSerializer();
};

} // namespace Koro
