/*
 * Brings up the client's session modules against a scripted game server, then lets a test step
 * time, stop and restart either side, and count what arrived. SetUp scripts the server's answers
 * before Boot starts the modules. Restart replaces the engine and puts the settings back, but
 * leaves the modules down until Boot is called again. ServerDown has to come before ServerBack,
 * which listens on the port that ServerDown stored.
 */
#include "tests/support/session_fixture.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "framework/app/app_facade.h"
#include "framework/app/zc_application.h"
#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/heartbeat_ctrl.h"
#include "framework/net/http_mgr.h"
#include "framework/net/info_model.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/login_local_cache.h"
#include "framework/net/login_model.h"
#include "framework/net/login_modules.h"
#include "framework/net/reconnect_ctrl.h"
#include "framework/net/weak_network_ctrl.h"
#include "framework/ui/module_mgr.h"

namespace pelorim::test {

void SessionTest::SetUp() {
    MemoryWSNetTest::SetUp();
    book_ = std::make_shared<server::AccountBook>();
    server_->On("C2S_reg_login", server::LoginScript::Accept(book_, json::Json::object(),
                                                             [] { return kServerNow; }));
    // The heartbeat reports a time 6 later than the login does, 1750000006 against 1750000000, so
    // the two answers can be told apart.
    server_->On("C2S_heartbeat", server::LoginScript::Heartbeat([] { return kServerNow + 6; }));
    Boot();
}

void SessionTest::Boot() {
    AppConst().WssConfigVersionBuiltIn = "20210219180455";
    channel_ = RecordingChannel::Install();
    TimerMgr::Instance()->Init();
    HttpMgr::Instance();
    Net();
    UseBases({server_->WssUrl("localhost", "")});
    LoginLocalCache::CreateCacheDirs();

    ModuleMgr* mm = ModuleMgr::Instance();
    controllers_.Register(*mm);
    mm->Init();
    mm->StartUpAllModule();

    // Clearing drops the ids logged before a Restart. The listeners are added after the modules
    // have started, so messages dispatched during start-up aren't logged.
    ctrl_.clear();
    for (uint32_t id :
         {CtrlMsg::LoginDataApplied, CtrlMsg::LoginSucceeded, CtrlMsg::ReloginSucceeded,
          CtrlMsg::WeakNetworkLoginDone, CtrlMsg::HeartbeatNotice})
        CtrlMsgDispatcher::Instance()->AddListener(
            id, Listener<std::any>(this, [this, id](const std::any&) { ctrl_.push_back(id); }));
}

void SessionTest::Restart() {
    // Read before the engine is replaced and written back below, so the new run keeps the test's
    // choice.
    const bool weak = FrameworkAppConfig().IsWeakNetworkEnabled;
    eng().prefs().Save();
    // The component belongs to the engine that is about to end; with the pointer cleared, App
    // creates a new one in the next run.
    app_ = nullptr;
    RestartEngine();
    const auto codec = TestCodecSettings();
    FrameworkAppConfig().AesKey = codec.aesKey;
    FrameworkAppConfig().AesIV = codec.aesIv;
    FrameworkAppConfig().PackageName = codec.packageId;
    FrameworkAppConfig().IsWeakNetworkEnabled = weak;
    InstallTransport();
    // A fresh log, so events from before the restart don't mix with those of the new run.
    events_ = NetEventLog{};
    events_.Attach();
}

void SessionTest::ServerDown() {
    // Stored while the server is still running, since ServerBack needs the same port for clients
    // to find the new one.
    port_ = server_->WssPort();
    server_->Stop();
}

void SessionTest::ServerBack() {
    server::GameServerOptions options;
    options.ws = false;
    options.tls = server::TlsFiles{};
    options.codec = TestCodecSettings();
    options.wssPort = port_;
    // The stopped one stays until tear-down, for what it received.
    extraServers_.push_back(std::move(server_));
    server_ = MakeServer(options);
    server_->Start();
    server_->On("C2S_heartbeat", server::LoginScript::Heartbeat([] { return kServerNow + 6; }));
}

void SessionTest::StepSeconds(float seconds, float dt) {
    const float until = engine::Time::unscaledTime() + seconds;
    // The frame cap ends the loop if unscaled time stands still, as with a `dt` of 0. At the
    // default 0.05 it leaves room for about 5000 seconds.
    for (int frame = 0; frame < 100000 && engine::Time::unscaledTime() < until; ++frame) {
        eng().Step(dt);
    }
}

size_t SessionTest::ReceivedOf(const std::string& type) const {
    return ReceivedList(type).size();
}

// Asks the current server only, so after ServerBack the messages of the stopped one no longer
// count and totals start again from zero.
std::vector<server::ReceivedMessage> SessionTest::ReceivedList(const std::string& type) const {
    std::vector<server::ReceivedMessage> out;
    for (auto& m : server_->Received())
        if (m.type == type) out.push_back(m);
    return out;
}

size_t SessionTest::CtrlCount(uint32_t id) const {
    return static_cast<size_t>(std::count(ctrl_.begin(), ctrl_.end(), id));
}

ZCApplication& SessionTest::App() {
    // Created on first use and then shared by later calls, until Restart clears the pointer.
    if (!app_) {
        app_ = engine::GameObject::Create("[Application]")->AddComponent<ZCApplication>();
        AppFacade::SetApplication(app_);
    }
    return *app_;
}

}  // namespace pelorim::test
