/*
 * Filters the generated module lists for entries not built yet and logs their number for each
 * kind.
 */
#include "game/app/module_setup.h"

#include "framework/core/log_util.h"

namespace pelorim {

namespace {

const char* KindName(ModuleKind kind) {
    switch (kind) {
        case ModuleKind::Model:
            return "model";
        case ModuleKind::View:
            return "view";
        case ModuleKind::Ctrl:
            return "controller";
        case ModuleKind::UICtrl:
            return "view controller";
    }
    // Reached only by a value outside the four enumerators, so the log still gets a usable word.
    return "module";
}

}  // namespace

std::vector<std::string> ModuleSetup::NotPresent(ModuleKind kind) {
    std::vector<std::string> names;
    for (const Entry& e : Entries(kind))
        if (!e.present) names.emplace_back(e.name);
    return names;
}

void ModuleSetup::ReportNotPresent(ModuleKind kind) {
    const size_t missing = NotPresent(kind).size();
    // A complete kind logs nothing; three missing models log "3 model(s)".
    if (missing > 0)
        LogUtil::LogFormat("[ModuleSetup]Not yet present: {0} {1}(s)", missing, KindName(kind));
}

}  // namespace pelorim
