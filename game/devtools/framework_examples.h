// Small examples of the framework for developers: five ways to build one text (two of them
// without garbage), click, hover and drag listeners on world objects, and the plainest component
// on the framework's component base. No game code creates them.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/text_builder.h"
#include "framework/components/ecs_bases.h"

namespace pelorim {

class StringCGExample : public engine::Component {
  public:
    static constexpr const char* kNameLabel = "Player";

    engine::TextBuilder reusableBuilder{100};
    engine::TextBuilderView stringView;

    void Start() override;
    // Builds and logs the five texts of one set of values.
    void LogFive(int n, float f1, float f2);
    void Update() override;

  private:
    std::mt19937 random_{std::random_device{}()};
};

class WorldEventExample : public engine::Component {
  public:
    engine::Ref<engine::Camera> camera;
    std::vector<engine::Ref<engine::GameObject>> targetObjs;

    void Awake() override;
};

class MonoComponent : public BaseMonoComponent {};

}  // namespace pelorim
