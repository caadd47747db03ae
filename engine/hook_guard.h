// Runs a component hook so that an exception escaping it is logged, announced as unhandled (not
// terminating) and the frame goes on.
#pragma once

#include <exception>
#include <string>

#include "engine/debug.h"
#include "engine/object.h"
#include "engine/unhandled_exception.h"

namespace engine::detail {

template <class Fn>
void SafeHook(Component* c, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogException(std::string(e.what()) + " (in " + TypeNameOf(*c) + "." + hook + ")", c);
        UnhandledException::RaiseCurrent(TypeNameOf(*c) + "." + hook);
    } catch (...) {
        Debug::LogException("unknown exception (in " + TypeNameOf(*c) + "." + hook + ")", c);
        UnhandledException::RaiseCurrent(TypeNameOf(*c) + "." + hook);
    }
}

}  // namespace engine::detail
