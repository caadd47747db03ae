// Runs a component hook so that an exception escaping it is logged and the frame goes on.
#pragma once

#include <exception>
#include <string>

#include "engine/debug.h"
#include "engine/object.h"

namespace engine::detail {

template <class Fn>
void SafeHook(Component* c, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogException(std::string(e.what()) + " (in " + TypeNameOf(*c) + "." + hook + ")", c);
    } catch (...) {
        Debug::LogException("unknown exception (in " + TypeNameOf(*c) + "." + hook + ")", c);
    }
}

}  // namespace engine::detail
