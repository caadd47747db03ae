// Feeds the records a returning player's data folder holds to their readers: the saved game
// (ChessData from its stored text, as the board reads "PrefsKey_ChessData") and the login's local
// cache files (the cached login reply, the operation configuration, the server's and the local
// copies of the save and game-data records). The first byte picks the form of the cache files:
// even, the rest is the plain text sealed the way the cache writes it; odd, the rest is the
// file's bytes as they are. Nothing may crash, hang or leak; a record that does not read is no
// record. Seeds: fuzz/corpus/saved_game_fuzz/.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/core/app_paths.h"
#include "framework/core/prefs_util.h"
#include "framework/core/stored_keys.h"
#include "framework/net/encrypted_local_file.h"
#include "framework/net/login_local_cache.h"
#include "fuzz/fuzz_engine.h"
#include "game/board/board_config.h"
#include "game/board/chess_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pelorim;
    if (size == 0) return 0;
    const bool sealed = (data[0] & 1) == 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

    static const BoardConfig config = BoardConfig::Compiled();
    ChessData::ReadResult game = ChessData::FromJson(body, config);
    if (game.data) (void)game.data->ToJson();

    {
        fuzz::FuzzEngine eng("saved-fuzz");
        // The operation configuration is sealed with the hash the login stored beside it.
        PrefsUtil::WriteString(StoredKeys::LoginCtrl_operationConfigLocalHash, "fuzz");
        const AppPathsTable& paths = AppPaths();
        for (const std::string* file :
             {&paths.CacheLoginMsgFile, &paths.OperationConfigFile, &paths.CacheServerGameDataFile,
              &paths.CacheLocalGameDataFile, &paths.CacheServerPreferencesFile,
              &paths.CacheLocalPreferencesFile}) {
            std::filesystem::create_directories(std::filesystem::path(*file).parent_path());
            if (sealed)
                (void)EncryptedLocalFile::Write(*file, body,
                                                file == &paths.OperationConfigFile ? "fuzz" : "");
            else
                std::ofstream(*file, std::ios::binary) << body;
        }
        (void)LoginLocalCache::ReadS2CLoginMsgLocalCache();
        (void)LoginLocalCache::CanReadOperationConfig();
        proto::C2S_reg_login_data request;
        LoginLocalCache::FillConfHash(request);
        (void)LoginLocalCache::ReadServerGameDataCache();
        (void)LoginLocalCache::ReadLocalGameDataCache();
        (void)LoginLocalCache::ReadServerPreferencesCache();
        (void)LoginLocalCache::ReadLocalPreferencesCache();
        (void)LoginLocalCache::GetLocalUid();
    }
    return 0;
}
