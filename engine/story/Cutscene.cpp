#include "engine/story/Cutscene.h"

#include "KoroSerializerOperators.h"
#include "engine/core/Log.h"
#include "engine/core/Serializer.h"
#include "engine/core/XmlHelper.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Task.h"
#include "story/StoryXml.h"

#include <tinyxml.h>

#include <string>
#include <utility>

namespace Koro
{

namespace
{

constexpr const char* RootElement = "Cutscene";
constexpr const char* StepElement = "Step";
constexpr const char* XmlPattern = "*.cutscene.xml";
constexpr const char* BinaryPattern = "*.cutscene.bin";
constexpr const char* XmlSuffix = ".xml";
constexpr const char* BinarySuffix = ".bin";

const ObjectName CutsceneState("Cutscene");
const ObjectName TaskName("CutsceneManager");

} // namespace

Serializer& operator&(Serializer& s, CutsceneStepDesc& step)
{
    return transferAll(s, step.seconds, step.script);
}

CutsceneDesc::CutsceneDesc() : StoryFileDesc(RootElement, true) {}

CutsceneDesc::~CutsceneDesc() = default;

void CutsceneDesc::setToDefault()
{
    ObjectDesc::setToDefault();
    m_steps.clear();
}

void CutsceneDesc::serialize(Serializer& serializer, unsigned int version)
{
    ObjectDesc::serialize(serializer, version);
    transferWhole(serializer, m_steps);
}

void CutsceneDesc::initFromXml(TiXmlNode* root)
{
    const TiXmlElement* cutscene = beginXml(root, "a cutscene");
    if (!cutscene)
        return;
    for (const TiXmlElement* element = cutscene->FirstChildElement(); element; element = element->NextSiblingElement())
    {
        CutsceneStepDesc step;
        const bool pauseRead =
            !element->Attribute("seconds") || XmlHelper::getAttributeFloat(element, "seconds", step.seconds);
        if (element->ValueStr() != StepElement || !XmlHelper::getAttributeString(element, "script", step.script) ||
            !pauseRead || !(step.seconds >= 0.0f))
        {
            KORO_LOG_WARNING(StoryXml::where(sourceFile(), element) + ": ignoring the element \"" +
                             element->ValueStr() +
                             "\": a cutscene holds steps, each with a script and a pause of "
                             "at least 0 seconds");
            continue;
        }
        m_steps.push_back(std::move(step));
    }
}

const ObjectName CutsceneManager::EventCutsceneFinished("EventCutsceneFinished");

class CutsceneManager::UpdateTask : public Task
{
public:
    explicit UpdateTask(CutsceneManager& manager) : Task(TaskName), m_manager(manager)
    {
        setClockName(ClockManager::DefaultGameObjectClock);
    }

protected:
    void onUpdate(float seconds) override { m_manager.update(seconds); }

private:
    CutsceneManager& m_manager;
};

CutsceneManager::CutsceneManager() : Object(TaskName)
{
    addEvent(EventCutsceneFinished);
    if (TaskManager* tasks = TaskManager::getInstancePtr())
    {
        m_task = std::make_unique<UpdateTask>(*this);
        tasks->add(m_task->getName(), m_task.get());
    }
}

CutsceneManager::~CutsceneManager() = default;

unsigned int CutsceneManager::createAll(bool fromBinaryFiles, bool storeBinaryFiles)
{
    unsigned int added = 0;
    for (const std::string& file : StoryXml::findResourceFiles(fromBinaryFiles ? BinaryPattern : XmlPattern))
    {
        CutsceneDesc desc;
        if (!(fromBinaryFiles ? desc.initFromBinFile(file) : desc.initFromXmlFile(file)))
            continue;
        if (!desc.getObjectName().isValid())
        {
            KORO_LOG_ERROR("Ignoring the cutscene of '" + file + "': it has no name");
            continue;
        }
        if (!fromBinaryFiles && storeBinaryFiles)
            desc.storeAsBinFile(file.substr(0, file.size() - std::char_traits<char>::length(XmlSuffix)) + BinarySuffix);
        if (add(desc))
            ++added;
    }
    KORO_LOG_INFO(std::to_string(added) + " cutscene(s) read");
    return added;
}

bool CutsceneManager::add(const CutsceneDesc& desc)
{
    const ObjectName& name = desc.getObjectName();
    if (!name.isValid())
    {
        KORO_LOG_ERROR("Ignoring a cutscene without a name");
        return false;
    }
    if (isPlaying() && name == m_playingName)
    {
        KORO_LOG_WARNING("The cutscene '" + name.toString() + "' plays and is not replaced");
        return false;
    }
    m_cutscenes[name] = desc.getSteps();
    return true;
}

bool CutsceneManager::play(const ObjectName& name)
{
    auto it = m_cutscenes.find(name);
    if (it == m_cutscenes.end())
    {
        KORO_LOG_ERROR("There is no cutscene named '" + name.toString() + "'");
        return false;
    }
    if (isPlaying())
    {
        KORO_LOG_WARNING("Cannot play the cutscene '" + name.toString() + "' while '" + m_playingName.toString() +
                         "' plays");
        return false;
    }
    GameStateManager* states = GameStateManager::getInstancePtr();
    if (!states || !states->pushGameStateName(CutsceneState, true))
    {
        KORO_LOG_ERROR("The cutscene '" + name.toString() + "' cannot play: the game state \"Cutscene\" is refused");
        return false;
    }
    m_playing = &it->second;
    m_playingName = name;
    m_nextStep = 0;
    m_waited = 0.0f;
    return true;
}

void CutsceneManager::stop()
{
    if (!isPlaying())
        return;
    m_playing = nullptr;
    // A state pushed over the cutscene, a conversation its last step started, may outlast it.
    if (GameStateManager* states = GameStateManager::getInstancePtr())
        states->removeGameStateName(CutsceneState, true);
    fire(EventCutsceneFinished, EventArgs(this));
}

void CutsceneManager::update(float seconds)
{
    m_waited += seconds;
    // Steps whose pauses have passed run in this frame, in order; a step may stop the cutscene.
    while (isPlaying() && m_nextStep < m_playing->size() && m_waited >= (*m_playing)[m_nextStep].seconds)
    {
        const CutsceneStepDesc& step = (*m_playing)[m_nextStep++];
        m_waited -= step.seconds;
        if (Application* application = Application::getInstancePtr())
            application->executeScriptLine(step.script);
    }
    if (isPlaying() && m_nextStep >= m_playing->size())
        stop();
}

} // namespace Koro
