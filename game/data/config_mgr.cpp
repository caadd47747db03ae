/*
 * Keeps the registered table models and runs them through two passes, one for the Local source and
 * one for all others. A pass collects its models from the registry and calls Init on each, so they
 * must be registered before it starts. The models' reports are counted, and the one that makes the
 * count equal the list size ends the pass. The end releases the assets and the shared document,
 * then announces success or stops at a reported failure.
 */
#include "game/data/config_mgr.h"

#include <exception>

#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/prefs_util.h"
#include "framework/core/stored_keys.h"
#include "framework/ui/module_mgr.h"
#include "game/data/json_config_parser.h"

namespace pelorim {

void ConfigMgr::RegisterConfig(const std::string& name, AbstractVOModel* model) {
    // Null models are dropped here, so the loops over registry_ can dereference without a check.
    if (!model || byName_.count(name)) return;
    byName_.emplace(name, model);
    registry_.emplace_back(name, model);
}

AbstractVOModel* ConfigMgr::GetConfig(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void ConfigMgr::Init() {
    BaseMgr<ConfigMgr>::Init();
    ParseLocalConfigs();
    if (AppConst().IsParseConfigOnInit) ParseClientConfigs();
}

void ConfigMgr::ParseLocalConfigs() {
    isLocalPassStarted_ = true;
    // The list is complete before the first Init below, because a report made inside an Init is
    // compared with the final size.
    for (auto& [name, model] : registry_)
        if (model->GetIdentifyType() == ConfigSource::Local) localList_.push_back(model);
    LogUtil::LogFormat("[ConfigMgr]Local Config Total Count:{0}", localList_.size());
    // With no model there is no report to end the pass, so it is ended here.
    if (localList_.empty()) {
        OnLocalPassEnd();
        return;
    }
    // By index: the list does not change during the pass, and its end may come inside the loop.
    for (size_t i = 0; i < localList_.size(); ++i) localList_[i]->Init();
}

void ConfigMgr::ParseClientConfigs() {
    isClientPassStarted_ = true;
    for (auto& [name, model] : registry_)
        if (model->GetIdentifyType() != ConfigSource::Local) clientList_.push_back(model);
    // serverVersion is only logged. With the early switch a stored hash "ab12" shows as "Wab12";
    // otherwise it is the loaded version, empty when unset.
    std::string serverVersion;
    if (AppConst().IsParseConfigOnInit) {
        if (PrefsUtil::HasKey(StoredKeys::LoginCtrl_wssServerConfigLocalHash)) {
            std::string hash =
                PrefsUtil::ReadString(StoredKeys::LoginCtrl_wssServerConfigLocalHash);
            if (!hash.empty()) serverVersion = "W" + hash;
        }
    } else {
        serverVersion = AppConst().WssConfigVersionLoaded.value_or("");
    }
    LogUtil::LogFormat(
        "[ConfigMgr]ClientConfigInternalVersion: {0} | ClientConfigServerVersion: {1}",
        AppConst().ConfigVersion.value_or(""), serverVersion);
    LogUtil::LogFormat("[ConfigMgr]Client Config Total Count:{0}", clientList_.size());
    if (clientList_.empty()) {
        OnClientPassEnd();
        return;
    }
    for (size_t i = 0; i < clientList_.size(); ++i) clientList_[i]->Init();
}

void ConfigMgr::OnLocalConfigParsed() {
    // With three local tables the first two reports only count, and the third ends the pass.
    if (++localParsed_ == static_cast<int32_t>(localList_.size())) OnLocalPassEnd();
}

void ConfigMgr::OnClientConfigParsed() {
    if (++clientParsed_ == static_cast<int32_t>(clientList_.size())) OnClientPassEnd();
}

void ConfigMgr::OnLocalPassEnd() {
    for (AbstractVOModel* model : localList_) model->ReleaseAsset();
    JsonConfigParser::ReleaseLocalConfigJson();
    LogUtil::Log("[ConfigMgr]Local Config Parse End");
    // Releasing the document leaves the failure flag as it is, so it can still be asked for here.
    if (JsonConfigParser::HadParseError(true)) {
        LogUtil::LogError("[ConfigMgr]Local Config Parse Failed: the tables are incomplete");
        return;
    }
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::LocalConfigParsed);
}

void ConfigMgr::OnClientPassEnd() {
    for (AbstractVOModel* model : clientList_) model->ReleaseAsset();
    JsonConfigParser::ReleaseClientConfigJson();
    LogUtil::Log("[ConfigMgr]Client Config Parse End");
    if (JsonConfigParser::HadParseError(false)) {
        LogUtil::LogError("[ConfigMgr]Client Config Parse Failed: the tables are incomplete");
        return;
    }
    // Modules read first, so listeners of the message find their data in place. An exception is
    // logged and passed on, which leaves the message unsent.
    try {
        ModuleMgr::Instance()->AllModuleReadData();
    } catch (const std::exception& e) {
        LogUtil::LogError(std::string("[ConfigMgr]AllModuleReadData Exception: ") + e.what());
        throw;
    }
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::ClientConfigParsed);
}

void ConfigMgr::Dispose() {
    BaseMgr<ConfigMgr>::Dispose();
    // Goes through registry_ and not the pass lists, so models whose pass has not run are disposed
    // too.
    for (auto& [name, model] : registry_) model->Dispose();
    registry_.clear();
    byName_.clear();
    localList_.clear();
    clientList_.clear();
}

}  // namespace pelorim
