// GM (developer) commands: holders list their commands as (descriptor, handler) pairs; GMMgr
// collects them at Init and runs a command by its key with arguments taken from a text line.
// Commands run only in a development build; a failing handler is caught and logged.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/mgr.h"

namespace pelorim {

class GMMgr;

// The descriptor of a command: its key (unique over all holders), how it takes its arguments
// (0: the whole argument text as one argument; otherwise each argument word as one argument) and
// its usage text.
struct GMCommandAttribute {
    std::string cmdKey;
    int paramNum = 0;
    std::string usage;
};

// A command's handler: the manager that runs it and the arguments.
using GMCommandHandler = std::function<void(GMMgr& target, const std::vector<std::string>& args)>;

struct GMCommandEntry {
    GMCommandAttribute attribute;
    GMCommandHandler handler;
};

struct GMCommands {
    static constexpr const char* TextCommandKey = "CMD_Text";
    // The test command; it does nothing.
    static void OnTextCommand(const std::vector<std::string>& args);
    static std::vector<GMCommandEntry> Commands();
};

// Holders that stand ready for more commands.
struct GMCommands2 {
    static std::vector<GMCommandEntry> Commands();
};
struct GMCommands3 {
    static std::vector<GMCommandEntry> Commands();
};

class GMMgr final : public BaseMonoMgr<GMMgr> {
  public:
    void Init() override;
    void StartUp() override;
    void Dispose() override;

    // Rebuilds both tables from the holders, in the order GMCommands, GMCommands3, GMCommands2.
    void InitAllGMCommond();
    // Runs the command `key` with the argument text `text` (split at every space; empty words
    // between adjacent spaces are kept).
    void CallCommond(const std::string& key, const std::string& text);
    // Runs the command named by the first word of `line`, the rest of the line its arguments.
    void CallCommond(const std::string& line);

    const std::map<std::string, GMCommandAttribute>& CommandAttrs() const { return commandAttrs_; }
    const std::map<std::string, GMCommandHandler>& CommandMethods() const {
        return commandMethods_;
    }
    // The argument words of the latest call.
    const std::vector<std::string>& ArgBuffer() const { return argBuffer_; }

  private:
    void CollectCommands(const char* holder, const std::vector<GMCommandEntry>& entries);
    void Run(const std::string& key, const std::vector<std::string>& words,
             const std::string& wholeText);

    std::map<std::string, GMCommandAttribute> commandAttrs_;
    std::map<std::string, GMCommandHandler> commandMethods_;
    std::vector<std::string> argBuffer_;
};

}  // namespace pelorim
