// Resources for the resource-layer tests, registered in the engine's built-in resources: a text,
// an audio clip, a shader, a material, a font and templates (one carrying a sprite renderer).
#pragma once

#include <memory>
#include <string>

#include "engine/asset_types.h"
#include "engine/audio.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/shader.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {

class ResTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        auto& res = eng().resources();
        res.SetText("Data/hello", "hi");
        engine::AudioLibrary::Register("Audio/coin", 1);
        res.Add("Shaders/text", engine::Asset(std::make_shared<engine::Shader>("UI/Text")));
        res.Add("Mat/ui", engine::Asset(std::make_shared<engine::Material>()));
        res.Add("DynamicFont/Arial", engine::Asset(std::make_shared<engine::Font>()));
        res.RegisterPrefab("Atlas/PPCard/ppCard", [](engine::GameObject& root) {
            root.AddComponent<engine::SpriteRenderer>()->sprite =
                std::make_shared<engine::Sprite>(engine::Sprite{"ppCard", 120, 80});
        });
        res.RegisterPrefab("Prefab/checkerboard", [](engine::GameObject&) {});
    }
};

}  // namespace pelorim::test
