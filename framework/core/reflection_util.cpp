/*
 * Holds a process-wide list of type descriptions that registrars fill, and answers two kinds of
 * question from it: which types of a module carry a mark, and which function to run for a type
 * name and a function name. Lookups go through the list from the front, comparing names.
 */
#include "framework/core/reflection_util.h"

#include <algorithm>

namespace pelorim {

namespace {
// Registration order; filled before main by registrars, so a function-local object.
std::vector<ReflectedType>& Types() {
    // Built on the first call, so a registrar in another source file can run before this file's
    // own globals are initialised.
    static std::vector<ReflectedType> types;
    return types;
}

ReflectedType* Find(std::string_view name) {
    auto& types = Types();
    auto it = std::find_if(types.begin(), types.end(),
                           [name](const ReflectedType& t) { return t.name == name; });
    return it == types.end() ? nullptr : &*it;
}
}  // namespace

void ReflectionUtil::Register(ReflectedType type) {
    if (ReflectedType* known = Find(type.name)) {
        *known = std::move(type);
        return;
    }
    Types().push_back(std::move(type));
}

std::optional<std::vector<std::string>> ReflectionUtil::FindTypesWithAttribute(
    std::string_view mark, std::string_view module) {
    bool moduleKnown = false;
    std::vector<std::string> found;
    for (const ReflectedType& type : Types()) {
        if (type.module != module) continue;
        moduleKnown = true;
        if (std::find(type.marks.begin(), type.marks.end(), mark) != type.marks.end())
            found.push_back(type.name);
    }
    if (!moduleKnown || found.empty()) return std::nullopt;
    return found;
}

bool ReflectionUtil::InvokeStaticDelegate(std::string_view typeName,
                                          std::string_view functionName) {
    const ReflectedType* type = Find(typeName);
    if (!type) return false;
    auto it = type->staticFunctions.find(functionName);
    // An empty std::function would throw std::bad_function_call if called, so it is answered like
    // an unknown name.
    if (it == type->staticFunctions.end() || !it->second) return false;
    // A copy: the call may register types, which moves the registry's entries.
    const ReflectedType::StaticFunction call = it->second;
    call(InvokeArgument);
    return true;
}

}  // namespace pelorim
