// An engine with the 28 tables registered and the shipped configuration documents installed, the
// development keys in force and the built-in configuration version stamped, as the start-up
// leaves them before ConfigMgr::Init. Tests replace documents, write server copies and record
// the configuration messages in the order they were dispatched.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "framework/core/app_const.h"
#include "framework/core/app_paths.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/json_record.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/settings.h"
#include "framework/net/encrypted_local_file.h"
#include "framework/net/json_encrypt_util.h"
#include "game/data/config_mgr.h"
#include "game/data/config_tables.gen.h"
#include "game/data/shipped_config_assets.h"
#include "game/data/vo_tables.gen.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {

inline constexpr const char* kConfigVersion = "20210219180455";
inline constexpr const char* kLocalAsset = "Data/Config/Local_Config";
inline constexpr const char* kClientAsset = "Data/Config/Client_20210219180455";

class ConfigTablesTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        FrameworkAppConfig().ApplySettings(Settings::Current());
        AppConst().ConfigVersion = kConfigVersion;
        AppConst().WssConfigVersionBuiltIn = kConfigVersion;
        AppConst().WssConfigVersionCurrent = kConfigVersion;
        AppConst().WssConfigVersionLoaded = std::string("W") + kConfigVersion;
        ShippedConfigAssets::Install(eng().resources());
        for (uint32_t id :
             {AppMsg::LocalConfigParsed, AppMsg::ClientConfigParsed, AppMsg::ConfigParseError})
            AppMsgDispatcher::Instance()->AddListener(
                id, Listener<std::any>(this, [this, id](const std::any&) {
                    events.push_back(id == AppMsg::LocalConfigParsed    ? "LocalConfigParsed"
                                     : id == AppMsg::ClientConfigParsed ? "ClientConfigParsed"
                                                                        : "ConfigParseError");
                }));
    }

    // A new engine on an emptied data folder, set up like the first (for loops over cases).
    void FreshEngine() {
        engine_.reset();
        std::filesystem::remove_all(config_.persistentDataPath);
        events.clear();
        log_.Clear();
        SetUp();
    }

    static ConfigMgr& Mgr() { return *ConfigMgr::Instance(); }
    static void RegisterAll() { ConfigTableSetup::RegisterTables(); }
    // Both passes, as the start-up runs them.
    static void RunBothPasses() {
        Mgr().Init();
        Mgr().ParseClientConfigs();
    }

    // A document in its stored form, sealed with the development keys.
    static std::string Seal(const json::Json& doc) {
        return JsonEncryptUtil::EncryptText(doc.dump(), {CryptoKeys::Key(), CryptoKeys::IV(), ""});
    }
    void SetShipped(const std::string& asset, const json::Json& doc) {
        eng().resources().SetText(asset, Seal(doc));
    }
    void SetShippedText(const std::string& asset, std::string text) {
        eng().resources().SetText(asset, std::move(text));
    }
    // The readable shipped client document, to change a table and ship it again.
    static json::Json ShippedClientDocument() {
        std::optional<std::string> plain = JsonEncryptUtil::DecryptText(
            *engine::Resources::LoadText(kClientAsset), {CryptoKeys::Key(), CryptoKeys::IV(), ""});
        return json::Json::parse(*plain);
    }

    // The shipped client document with one Dice row of the given weight.
    static json::Json ClientDocWithOneDice(float weight) {
        json::Json doc = ShippedClientDocument();
        doc["Dice"] = json::Json::array({{{"id", 1}, {"ProbabilityDice", {weight}}}});
        return doc;
    }

    // A server copy as the login step stores it: "W" + hash + ".bytes" in the WSS folder,
    // encrypted through the channel with the hash as key. Returns its path.
    static std::string WriteServerCopy(const std::string& hash, const json::Json& doc) {
        return WriteFile(AppPaths().WssConfigDir + "W" + hash + ".bytes", doc, hash);
    }
    static std::string WriteFile(const std::string& path, const json::Json& doc,
                                 const std::string& key) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const engine::FileWriteResult written = EncryptedLocalFile::Write(path, doc.dump(), key);
        EXPECT_TRUE(written) << written.message();
        return path;
    }
    // Points the settings the login step settled on at a server copy.
    static void UseServerVersion(const std::string& hash) {
        AppConst().WssConfigVersionCurrent = hash;
        AppConst().WssConfigVersionLoaded = "W" + hash;
    }

    std::vector<std::string> events;
};

}  // namespace pelorim::test
