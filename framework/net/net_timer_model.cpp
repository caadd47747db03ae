#include "framework/net/net_timer_model.h"

#include "framework/core/log_util.h"
#include "framework/net/preferences_store.h"

namespace pelorim {

bool NetTimerModel::Add(const NetTimerPtr& timer, bool persist) {
    if (!timer) {
        LogUtil::LogError("[NetTimerModel] AddTimer NetTimerData is null");
        return false;
    }
    if (!Table(timer->isLocal).Add(timer->id, timer)) return false;
    if (timer->isLocal && persist) {
        auto* prefs = PreferencesStore::Get();
        prefs->GetNetTimers().Put(timer->id, timer);
        prefs->SaveNetTimers();
        prefs->FlushAll();
    }
    LogUtil::Log("添加定时器:" + timer->id);
    return true;
}

bool NetTimerModel::UpdateServerTimer(const NetTimerPtr& timer) {
    if (!timer || !server_.Contains(timer->id)) return false;
    server_.Put(timer->id, timer);
    return true;
}

bool NetTimerModel::MoveToLocal(const std::string& id) {
    NetTimerPtr timer = server_.Remove(id);
    if (!timer) return false;
    timer->isLocal = true;
    local_.Put(id, timer);
    return true;
}

NetTimerPtr NetTimerModel::Remove(const std::string& id) {
    if (NetTimerPtr timer = RemoveFrom(id, true)) return timer;
    return RemoveFrom(id, false);
}

NetTimerPtr NetTimerModel::RemoveFrom(const std::string& id, bool local) {
    NetTimerPtr timer = Table(local).Remove(id);
    if (!timer) return nullptr;
    auto* prefs = PreferencesStore::Get();
    if (prefs->GetNetTimers().Remove(id)) {
        prefs->SaveNetTimers();
        prefs->FlushAll();
    }
    return timer;
}

NetTimerPtr NetTimerModel::Find(const std::string& id) const {
    if (id.empty()) return nullptr;
    if (NetTimerPtr timer = local_.Find(id)) return timer;
    return server_.Find(id);
}

NetTimerPtr NetTimerModel::FindIn(const std::string& id, bool local) const {
    return Table(local).Find(id);
}

std::vector<NetTimerPtr> NetTimerModel::AllTimers() const {
    std::vector<NetTimerPtr> all = local_.Values();
    for (auto& timer : server_.Values()) all.push_back(std::move(timer));
    return all;
}

void NetTimerModel::LoadLocalTimers(int64_t now) {
    for (const NetTimerPtr& timer : PreferencesStore::Get()->GetNetTimers().Values()) {
        if (!timer || !timer->isLocal) continue;
        if (timer->outlineRun) {
            const int64_t away = now - timer->startTimeStamp;
            timer->elapsed = away > timer->timeout ? timer->timeout + 1
                                                   : static_cast<int32_t>(timer->elapsed + away);
        }
        local_.Add(timer->id, timer);
    }
}

}  // namespace pelorim
