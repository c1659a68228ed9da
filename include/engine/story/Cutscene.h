#pragma once
/// Cutscenes: named runs of script lines that play while the game state "Cutscene" is on top, each line after its
/// pause. Nothing is drawn in 3-D here, so the lines do what a cutscene shows: they move the game's pictures and
/// texts through the game's scripts.
///
/// The runtime creates the one `CutsceneManager` (a singleton); the game reads the descriptions with `createAll`
/// during start-up. `play` pushes "Cutscene" and runs the steps on "DefaultGameObjectClock"; after the last step it
/// pops the state and fires `EventCutsceneFinished` on the manager. One cutscene plays at a time. Main thread only.
///
/// XML ("*.cutscene.xml"): a root "Cutscene" with the attribute "name" holding
/// `<Step seconds="1.5" script="..."/>`; "seconds", the pause before the line, defaults to 0. The binary form
/// ("*.cutscene.bin") is the description's file form.

#include "KoroSingleton.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"
#include "engine/story/StoryFileDesc.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Koro
{

class Serializer;

struct CutsceneStepDesc
{
    float seconds = 0.0f;
    std::string script;
};

Serializer& operator&(Serializer& s, CutsceneStepDesc& step);

class CutsceneDesc : public StoryFileDesc
{
public:
    CutsceneDesc();
    ~CutsceneDesc() override;

    /// Empties the steps and the property map.
    void setToDefault() override;
    void serialize(Serializer& serializer, unsigned int version) override;
    /// A step without a script, or with a pause that is not a number of at least 0, is skipped with a warning.
    void initFromXml(TiXmlNode* root) override;

    std::vector<CutsceneStepDesc>& getSteps() { return m_steps; }
    const std::vector<CutsceneStepDesc>& getSteps() const { return m_steps; }

private:
    std::vector<CutsceneStepDesc> m_steps;
};

class CutsceneManager : public Object, public Singleton<CutsceneManager>
{
public:
    /// Fired on the manager when a cutscene has played its last step.
    static const ObjectName EventCutsceneFinished;

    CutsceneManager();
    ~CutsceneManager() override;

    /// Reads every "*.cutscene.bin" (binary) or "*.cutscene.xml" file of the resource groups and adds each; with
    /// `storeBinaryFiles` the binary form of each XML file is written beside it. A file that cannot be read is
    /// logged and skipped. Answers how many cutscenes were added.
    unsigned int createAll(bool fromBinaryFiles, bool storeBinaryFiles);
    /// Adds or replaces the cutscene of the description's name; false, with an error, without a name.
    bool add(const CutsceneDesc& desc);
    bool has(const ObjectName& name) const { return m_cutscenes.count(name) != 0; }
    /// False, with the reason logged, for an unknown name, while another plays, or when the state is refused.
    bool play(const ObjectName& name);
    bool isPlaying() const { return m_playing != nullptr; }
    /// Ends the playing cutscene at once, its remaining steps unrun.
    void stop();

private:
    class UpdateTask;

    void update(float seconds);

    std::map<ObjectName, std::vector<CutsceneStepDesc>> m_cutscenes;
    const std::vector<CutsceneStepDesc>* m_playing = nullptr;
    ObjectName m_playingName;
    std::size_t m_nextStep = 0;
    float m_waited = 0.0f;
    std::unique_ptr<UpdateTask> m_task;
};

} // namespace Koro
