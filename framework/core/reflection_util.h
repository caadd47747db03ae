// ReflectionUtil: types found by a mark, and a named static function of a type called by name.
// C++ keeps no run-time list of a program's types, so the types that take part join a registry
// at start-up, each with its name, the module it belongs to, its marks and its named static
// functions:
//
//     const ReflectionRegistrar kJoin{{"CheatPanel", "game_devtools", {"DebugPanel"},
//                                      {{"OnOpen", &CheatPanel::OnOpen}}}};
//
// A registrar object must stand in a translation unit the program links: a static library drops
// an object file that nothing refers to, and its registrar with it. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorim {

struct ReflectedType {
    using StaticFunction = std::function<void(const std::string&)>;

    std::string name;
    std::string module;
    std::vector<std::string> marks;
    std::map<std::string, StaticFunction, std::less<>> staticFunctions;
};

class ReflectionUtil {
  public:
    // The one argument every call by name receives.
    static constexpr const char* InvokeArgument = "Call By Reflection!";

    // Adds the type; one already registered under that name is replaced.
    static void Register(ReflectedType type);
    // The names of the module's types that carry the mark, in registration order; nullopt when
    // no type of that module is registered, or when none of them carries the mark.
    static std::optional<std::vector<std::string>> FindTypesWithAttribute(std::string_view mark,
                                                                          std::string_view module);
    // Calls the type's static function of that name with InvokeArgument; false (and nothing
    // called) when the type or the function is not registered, or the function is empty.
    static bool InvokeStaticDelegate(std::string_view typeName, std::string_view functionName);
};

// Registers its type when constructed; for a static object in the type's own source file.
struct ReflectionRegistrar {
    explicit ReflectionRegistrar(ReflectedType type) { ReflectionUtil::Register(std::move(type)); }
};

}  // namespace pelorim
