#pragma once
/// What the tests of description files share: a scratch folder that is the default resource loader's only search
/// folder, the default log's messages, and binary descriptions stored beside the XML ones they are read from.

#include "GameSession.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/ResourceLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace Koro::Testing
{

using Bytes = std::vector<unsigned char>;

/// Errors apart from the other messages, and every message a line of one text.
class LogMessages : public LogListener
{
public:
    void messageLogged(const Log&, const std::string&, int, unsigned int level, const std::string& text) override
    {
        (level == LogLevel::Error ? errors : warnings).push_back(text);
        all += text + "\n";
    }
    /// How many messages of the list contain every one of the parts.
    static std::size_t count(const std::vector<std::string>& messages, std::initializer_list<std::string> parts)
    {
        return std::count_if(messages.begin(), messages.end(),
                             [&](const std::string& text)
                             {
                                 return std::all_of(parts.begin(), parts.end(),
                                                    [&](const std::string& part)
                                                    { return text.find(part) != std::string::npos; });
                             });
    }
    /// Every message of the list, one a line, for looking for a part.
    static std::string joined(const std::vector<std::string>& messages)
    {
        std::string text;
        for (const std::string& message : messages)
            text += message + "\n";
        return text;
    }
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::string all;
};

class ResourceFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = m_scratch.path();
        m_loader.addSearchFolder(m_folder.string());
        ResourceLoader::setDefault(&m_loader);
        m_logs.getDefaultLog()->addListener(&m_log);
        ObjectDesc::ms_StoreAsBinFileEnabled = true;
    }
    void TearDown() override
    {
        m_logs.getDefaultLog()->removeListener(&m_log);
        ResourceLoader::setDefault(nullptr);
    }

    void writeFile(const std::string& name, const Bytes& data) const
    {
        std::ofstream(m_folder / name, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
    }
    void writeFile(const std::string& name, const std::string& text) const
    {
        writeFile(name, Bytes(text.begin(), text.end()));
    }
    Bytes readFile(const std::string& name) const
    {
        std::ifstream file(m_folder / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), {});
    }

    ScratchDirectory m_scratch;
    std::filesystem::path m_folder;
    FileResourceLoader m_loader;
    LogManager m_logs;
    LogMessages m_log;
};

} // namespace Koro::Testing
