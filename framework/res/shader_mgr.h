// ShaderMgr: keeps the materials, shaders and fonts of the permanent-asset table by path for the
// whole run, taken from the preload cache once the permanent load is done, and warms up every
// shader so that the first frame drawing with one does not stall.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/asset_types.h"
#include "engine/renderer.h"
#include "engine/shader.h"
#include "framework/core/mgr.h"

namespace pelorim {

class ShaderMgr : public BaseMgr<ShaderMgr> {
  public:
    // The base step, then the three tables are emptied.
    void Dispose() override;

    // For each Material, Shader and Font entry of the permanent table, in order, the shared
    // loader's preload-cache entry (null when its load failed) is registered under the path,
    // replacing an earlier one; other types are skipped. Then the engine warms up every shader,
    // also when the table is empty.
    void RegisterPermanentAssets();

    // Null for a path that was not registered.
    std::shared_ptr<engine::Shader> GetShader(const std::string& path) const;
    std::shared_ptr<engine::Material> GetMaterial(const std::string& path) const;
    std::shared_ptr<engine::Font> GetFont(const std::string& path) const;
    size_t shaderCount() const { return shaders_.size(); }
    size_t materialCount() const { return materials_.size(); }
    size_t fontCount() const { return fonts_.size(); }

  private:
    std::map<std::string, std::shared_ptr<engine::Shader>> shaders_;
    std::map<std::string, std::shared_ptr<engine::Material>> materials_;
    std::map<std::string, std::shared_ptr<engine::Font>> fonts_;
};

}  // namespace pelorim
