// Shaders by name, property ids and variant collections. There is no GPU: a shader is a named
// entry that the host registers (with whether the device supports it), and warm-ups are counted
// so that tests can see them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Shader {
  public:
    explicit Shader(std::string name, bool supported = true)
        : name_(std::move(name)), supported_(supported) {}
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& name() const { return name_; }
    bool isSupported() const { return supported_; }

    // A process-wide id per property name; the same name always gives the same id.
    static int PropertyToID(std::string_view name);
    // The current engine's shader of that name, or null.
    static Shader* Find(std::string_view name);
    // Makes a shader known to the current engine (replacing one of the same name).
    static Shader* Register(std::string name, bool supported = true);
    static void WarmupAllShaders();
    // How many times every shader was warmed up in the current engine.
    static int warmupAllCount();

  private:
    std::string name_;
    bool supported_;
};

class ShaderVariantCollection {
  public:
    void WarmUp() {
        warmedUp_ = true;
        ++warmUpCount_;
    }
    bool isWarmedUp() const { return warmedUp_; }
    int warmUpCount() const { return warmUpCount_; }

  private:
    bool warmedUp_ = false;
    int warmUpCount_ = 0;
};

}  // namespace engine
