#include "framework/kernel/base_model.h"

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

}  // namespace pelorim
