// The session of the save-record tests with the configuration tables read from documents the test
// shapes, the player facade set up as at start-up, and every view-controller message the game
// data sends recorded with its payload.
#pragma once

#include <any>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources.h"
#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/net/info_model.h"
#include "framework/net/json_encrypt_util.h"
#include "framework/net/login_model.h"
#include "framework/ui/module_mgr.h"
#include "game/data/config_mgr.h"
#include "game/data/config_tables.gen.h"
#include "game/data/game_msg_ids.h"
#include "game/data/player_facade.h"
#include "game/data/vo_tables.gen.h"
#include "tests/game/data/game_data_fixture.h"

namespace pelorim::test {

// Adds recording and shortcuts to the session fixture. SetUp leaves the login reply and account
// info present but nearly empty and the configuration unloaded, so a test that needs tables calls
// LoadTables itself.
class PlayerDataTest : public GameDataSessionTest {
  protected:
    // Has to match the version in the sample client document's file name, as LoadTables builds the
    // asset path from it.
    static constexpr const char* kVersion = "20210219180455";

    void SetUp() override {
        GameDataSessionTest::SetUp();
        // Listening starts before the record is loaded and the facade initialised, so messages
        // sent during those steps are recorded too.
        for (uint32_t id : {GameUICtrlMsg::OpenRewardTransitionUI, GameUICtrlMsg::OpenTipsUI,
                            GameUICtrlMsg::ShowCongratulate, GameUICtrlMsg::CongratulateClosed,
                            GameUICtrlMsg::OpenResReceiveUI})
            UICtrlMsgDispatcher::Instance()->AddListener(
                id, Listener<std::any>(
                        this, [this, id](const std::any& arg) { ui_.emplace_back(id, arg); }));
        // The login reply and the basic section must exist before LoadFromLogin runs; Conf() also
        // dereferences the reply without creating it.
        Login().loginData.emplace();
        Info().infoData.basic.emplace();
        prefs_->LoadFromLogin();
        Facade().Init();
    }

    // Reads the sample documents with the given tables replaced, through both passes.
    void LoadTables(const json::Json& tables = json::Json::object(),
                    const json::Json& localTables = json::Json::object()) {
        json::Json client = Sample("Client_20210219180455.json");
        // A given table replaces the sample's table as a whole; rows are not merged. Tables not
        // given keep the sample's content.
        for (auto it = tables.begin(); it != tables.end(); ++it) client[it.key()] = it.value();
        json::Json local = Sample("Local_Config.json");
        for (auto it = localTables.begin(); it != localTables.end(); ++it)
            local[it.key()] = it.value();
        // Both documents and the version settings have to be in place before ConfigMgr is
        // initialised below.
        Ship("Data/Config/Local_Config", local);
        Ship(std::string("Data/Config/Client_") + kVersion, client);
        AppConst().ConfigVersion = kVersion;
        AppConst().WssConfigVersionBuiltIn = kVersion;
        AppConst().WssConfigVersionCurrent = kVersion;
        AppConst().WssConfigVersionLoaded = std::string("W") + kVersion;
        // Tables are registered first, so that both passes find them.
        ConfigTableSetup::RegisterTables();
        ConfigMgr::Instance()->Init();
        ConfigMgr::Instance()->ParseClientConfigs();
    }

    static json::Json Sample(const std::string& name) {
        // A file that cannot be opened leaves the text empty, and the parse then throws instead of
        // giving an empty document.
        std::ifstream in(std::string(PELORIM_SOURCE_DIR) + "/assets/Config/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return json::Json::parse(text.str());
    }
    void Ship(const std::string& asset, const json::Json& doc) {
        // The document is stored as encrypted text, not as plain JSON.
        eng().resources().SetText(
            asset,
            JsonEncryptUtil::EncryptText(doc.dump(), {CryptoKeys::Key(), CryptoKeys::IV(), ""}));
    }

    static PlayerFacade& Facade() { return *PlayerFacade::Instance(); }
    static LoginModel& Login() {
        return *dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    }
    static InfoModel& Info() {
        return *dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
    }
    // The account info's basic section (a login without one leaves none).
    static proto::Basic& Basic() {
        auto& basic = Info().infoData.basic;
        if (!basic) basic.emplace();
        return *basic;
    }
    static proto::Conf& Conf() {
        auto& data = *Login().loginData;
        // The first call creates the section, so a test of a missing conf must make its checks
        // before calling this.
        if (!data.conf) data.conf.emplace();
        return *data.conf;
    }
    static void SetPayPal(float value) { Facade().SetPayPalBalance(value); }

    // The payloads of one message id, in order.
    template <class T>
    std::vector<T> Sent(uint32_t id) const {
        std::vector<T> out;
        for (const auto& [sent, arg] : ui_)
            if (sent == id) out.push_back(std::any_cast<T>(arg));
        return out;
    }
    std::vector<std::string> Toasts() const { return Sent<std::string>(GameUICtrlMsg::OpenTipsUI); }

    // Message id and payload of every recorded message, in order of arrival across all ids.
    std::vector<std::pair<uint32_t, std::any>> ui_;
};

}  // namespace pelorim::test
