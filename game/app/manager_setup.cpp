/*
 * Performs the one-time start-up work that has to be in place before managers initialise:
 * registries first fill the tables of stages, messages and modules, then resources and UI packages
 * are made known. AppSetup's part names the shaders, bundles and fonts that the resource and UI
 * managers are to keep at hand.
 */
#include "game/app/manager_setup.h"

#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/net/protocol_setup.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/res/asset_bundle_mgr.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/app/module_setup.h"
#include "game/app/scene_setup.h"
#include "game/data/config_tables.gen.h"
#include "game/data/player_facade.h"
#include "game/data/shipped_config_assets.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

// The order carries dependencies: the models must exist before the player facade initialises, and
// the package descriptors must be installed before the packages are bound and registered.
void ManagerSetup::RunRegistries() {
    SceneSetup::RegisterStages();
    ConfigTableSetup::RegisterTables();
    ProtocolSetup::Setup();
    ModuleSetup::RegisterModels();
    ModuleSetup::RegisterUIs();
    ModuleSetup::RegisterCtrls();
    ModuleSetup::RegisterUICtrls();
    // The facade reads the save record and the account through the models just registered.
    PlayerFacade::Instance()->Init();
    // The packages' descriptors and the shipped configuration documents are the build's own
    // resources; they are handed to the engine before anything asks for them.
    engine::ResourceFolder& resources = engine::Engine::Get().resources();
    UIPackageDescriptors::Install(resources);
    ShippedConfigAssets::Install(resources);
    UIPackageSetup::BindAll();
    UIPackageCommon::RegisterCommonPackages();
}

void AppSetup::RunSetup() {
    AssetTable shaders;
    for (const char* name : {"UiBitmapFont", "UiImage", "UiText", "UiBlurFilter",
                             "SkeletonBlendNormal", "SkeletonBlendNormalUi"})
        shaders.emplace_back(std::string(ShaderFolder) + name, AssetType::Shader);
    ResMgr* res = ResMgr::Instance();
    // The setter takes the complete list, so the current entries are copied and the shaders
    // appended; passing the shaders alone would leave out those already registered.
    AssetTable permanent = res->PermanentAssets();
    permanent.insert(permanent.end(), shaders.begin(), shaders.end());
    res->SetPermanentAssets(std::move(permanent));

    AssetBundleMgr* bundles = AssetBundleMgr::Instance();
    bundles->AddResidentBundle("atlas/common.bytes");
    bundles->AddResidentBundle("shared/staticshared.bytes");
    bundles->AddResidentBundle(SkeletonSharedBundle);

    UIMgr* ui = UIMgr::Instance();
    ui->RegisterDefaultFont(DefaultFont);
    ui->RegisterFont({"FZZhunYuan-M02S", "HYLiLiangHeiJ"});

    ProtocolSetup::SetupQuietTypes();
}

// Further common packages can be added to this list, provided their descriptors are installed by
// RunRegistries first.
void UIPackageCommon::RegisterCommonPackages() {
    const std::vector<std::string> names{"A000_common"};
    UIMgr::Instance()->RegisterCommonPackages(names);
}

}  // namespace pelorim
