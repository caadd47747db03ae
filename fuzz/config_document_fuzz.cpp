// Feeds a configuration document to the client pass as a server copy arrives: the copy the login
// stored ("W" + hash + ".bytes" in the game-settings folder), decrypted with its hash, parsed, and
// every table of the pass read into its model (rows, indexes, static settings). The first byte
// chooses the form: even, the rest is the plain document and is sealed the way the login stores
// it; odd, the rest is the file's bytes as they are. Nothing may crash, hang or leak; a document
// that does not read ends the pass with ConfigParseError. Seeds: fuzz/corpus/config_document_fuzz/.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "framework/core/app_const.h"
#include "framework/core/app_paths.h"
#include "framework/core/engine_state.h"
#include "framework/core/frame_objects.h"
#include "framework/net/encrypted_local_file.h"
#include "fuzz/fuzz_engine.h"
#include "game/data/config_mgr.h"
#include "game/data/config_tables.gen.h"

namespace {
constexpr const char* kHash = "fuzz";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pelorim;
    if (size == 0) return 0;
    const bool sealed = (data[0] & 1) == 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

    {
        fuzz::FuzzEngine eng("config-fuzz");
        AppConst().ConfigVersion = std::string(ConfigVOVersion::InternalVersion);
        AppConst().WssConfigVersionBuiltIn = std::string(ConfigVOVersion::InternalVersion);
        AppConst().WssConfigVersionCurrent = kHash;
        AppConst().WssConfigVersionLoaded = std::string("W") + kHash;
        AppConst().IsAllowRollbackConfig = false;

        const std::string path = AppPaths().WssConfigDir + "W" + kHash + ".bytes";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (sealed) {
            (void)EncryptedLocalFile::Write(path, body, kHash);
        } else {
            std::ofstream(path, std::ios::binary) << body;
        }
        ConfigTableSetup::RegisterTables();
        ConfigMgr::Instance()->ParseClientConfigs();
        eng.Frame();
    }
    return 0;
}
