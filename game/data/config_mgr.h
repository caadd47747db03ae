// The registry of the configuration tables and the two load passes:
// - local pass (in Init): the tables whose IdentifyType is Local (the language table), so that
//   texts exist before anything is shown; ends with AppMsg::LocalConfigParsed;
// - client pass (ParseClientConfigs, after login): every other table; its end lets every module
//   read its data (ModuleMgr::AllModuleReadData) and then announces AppMsg::ClientConfigParsed.
// Every table of a pass reports once, also when it could not be read, so a pass always reaches
// its end. A pass with a failure (reported as AppMsg::ConfigParseError) ends without the modules'
// ReadData and without its success message. Main thread only; the passes run synchronously.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/mgr.h"
#include "game/data/abstract_vo_model.h"

namespace pelorim {

struct ConfigConsts {
    // The local document's file name.
    static constexpr std::string_view LocalFileName = "Config";
    // The configuration version for which the login step keeps no version.
    static constexpr std::string_view EmptyConfigVersion = "00000000000000";
    static constexpr std::string_view LocalAssetPrefix = "Data/Config/Local_";
    static constexpr std::string_view ClientAssetPrefix = "Data/Config/Client_";
};

class ConfigMgr : public BaseMgr<ConfigMgr> {
  public:
    // Adds the model under the name unless the name is taken (the first registration wins).
    void RegisterConfig(const std::string& name, AbstractVOModel* model);
    // Null when no model has the name.
    AbstractVOModel* GetConfig(const std::string& name) const;
    size_t ConfigCount() const { return registry_.size(); }

    // The base step, then the local pass; with AppConst().IsParseConfigOnInit the client pass too.
    void Init() override;
    void ParseLocalConfigs();
    void ParseClientConfigs();
    // A table of the pass has been indexed.
    void OnLocalConfigParsed();
    void OnClientConfigParsed();

    bool IsLocalPassStarted() const { return isLocalPassStarted_; }
    bool IsClientPassStarted() const { return isClientPassStarted_; }
    const std::vector<AbstractVOModel*>& LocalList() const { return localList_; }
    const std::vector<AbstractVOModel*>& ClientList() const { return clientList_; }
    int32_t LocalParsedCount() const { return localParsed_; }
    int32_t ClientParsedCount() const { return clientParsed_; }

    // The base step, then Dispose of every registered model; the registry is emptied.
    void Dispose() override;

  private:
    void OnLocalPassEnd();
    void OnClientPassEnd();

    std::vector<std::pair<std::string, AbstractVOModel*>> registry_;
    std::unordered_map<std::string, AbstractVOModel*> byName_;
    std::vector<AbstractVOModel*> localList_;
    std::vector<AbstractVOModel*> clientList_;
    int32_t localParsed_ = 0;
    int32_t clientParsed_ = 0;
    bool isLocalPassStarted_ = false;
    bool isClientPassStarted_ = false;
};

}  // namespace pelorim
