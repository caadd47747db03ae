#include "framework/ui/base_model.h"

#include "framework/core/log_util.h"
#include "framework/core/session.h"
#include "framework/core/stored_keys.h"

namespace pelorim {

void BaseModel::Init() {
    FetchRefs();
    AddListener();
    AddNetListener();
    OnInit();
}

void BaseModel::Dispose() {
    RemoveListener();
    RemoveNetListener();
    OnDispose();
    ReleaseRefs();
}

std::string BaseModel::StorageKey() const {
    const auto& session = CurrentSession();
    if (!session || session->Uid.empty()) return {};
    return StoredKeys::ModelKey(modelName_, session->Uid);
}

std::string BaseModel::RequireStorageKey() const {
    std::string key = StorageKey();
    if (key.empty())
        LogUtil::LogErrorFormat("[BaseModel]{0} has no storage: no user is logged in", modelName_);
    return key;
}

bool BaseModel::HasSaved() const {
    std::string key = RequireStorageKey();
    return !key.empty() && PrefsUtil::HasKey(key);
}

void BaseModel::DeleteSave() {
    if (std::string key = RequireStorageKey(); !key.empty()) PrefsUtil::DeleteKey(key);
}

}  // namespace pelorim
