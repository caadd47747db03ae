#include "game/devtools/gm_mgr.h"

#include <exception>

#include "framework/core/log_util.h"
#include "game/devtools/dev_build.h"

namespace pelorim {

namespace {

// Split at every space; "a  b" gives a, "", b and an empty text one empty word.
std::vector<std::string> SplitAtSpaces(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        const size_t space = text.find(' ', start);
        words.push_back(text.substr(start, space - start));
        if (space == std::string::npos) return words;
        start = space + 1;
    }
}

}  // namespace

void GMCommands::OnTextCommand(const std::vector<std::string>&) {}

std::vector<GMCommandEntry> GMCommands::Commands() {
    return {
        {{TextCommandKey, 0, "测试"},
         [](GMMgr&, const std::vector<std::string>& args) { OnTextCommand(args); }},
    };
}

std::vector<GMCommandEntry> GMCommands2::Commands() {
    return {};
}

std::vector<GMCommandEntry> GMCommands3::Commands() {
    return {};
}

void GMMgr::Init() {
    BaseMonoMgr::Init();
    InitAllGMCommond();
}

void GMMgr::StartUp() {
    BaseMonoMgr::StartUp();
}

void GMMgr::Dispose() {
    BaseMonoMgr::Dispose();
}

void GMMgr::InitAllGMCommond() {
    commandAttrs_.clear();
    commandMethods_.clear();
    CollectCommands("GMCommands", GMCommands::Commands());
    CollectCommands("GMCommands3", GMCommands3::Commands());
    CollectCommands("GMCommands2", GMCommands2::Commands());
}

void GMMgr::CollectCommands(const char* holder, const std::vector<GMCommandEntry>& entries) {
    for (const auto& entry : entries) {
        const std::string& key = entry.attribute.cmdKey;
        if (commandAttrs_.count(key)) {
            // One handler per key: the first one found keeps it.
            LogUtil::LogWarningFormat("[GMMgr]Command {0} of {1} is already defined; ignored", key,
                                      holder);
            continue;
        }
        commandAttrs_[key] = entry.attribute;
        commandMethods_[key] = entry.handler;
    }
}

void GMMgr::CallCommond(const std::string& key, const std::string& text) {
    Run(key, SplitAtSpaces(text), text);
}

void GMMgr::CallCommond(const std::string& line) {
    std::vector<std::string> words = SplitAtSpaces(line);
    const std::string key = words.front();
    words.erase(words.begin());
    std::string joined;
    for (size_t i = 0; i < words.size(); ++i) joined += (i ? " " : "") + words[i];
    Run(key, words, joined);
}

void GMMgr::Run(const std::string& key, const std::vector<std::string>& words,
                const std::string& wholeText) {
    auto attr = commandAttrs_.find(key);
    if (attr == commandAttrs_.end()) {
        LogUtil::LogErrorFormat("[GMMgr]找不到该命令: {0}", key);
        return;
    }
    if (!AllowDeveloperTool("[GMMgr]", "GM command " + key)) return;
    argBuffer_ = words;
    const std::vector<std::string> args =
        attr->second.paramNum != 0 ? argBuffer_ : std::vector<std::string>{wholeText};
    // A handler's failure stays here: a developer's command must not break its caller.
    try {
        commandMethods_.at(key)(*this, args);
    } catch (const std::exception& e) {
        LogUtil::LogErrorFormat("[GMMgr]Command {0} failed: {1}", key, e.what());
    } catch (...) {
        LogUtil::LogErrorFormat("[GMMgr]Command {0} failed", key);
    }
}

}  // namespace pelorim
