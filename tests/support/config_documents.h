// Small table fixtures: the shipped configuration documents with some tables replaced by rows a
// test writes, put where start-up reads them (encrypted as shipped). The test then registers and
// parses the tables as start-up does.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "engine/resources.h"
#include "framework/core/app_const.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/json_record.h"
#include "framework/net/json_encrypt_util.h"

namespace pelorim::test {

struct ConfigDocuments {
    static constexpr const char* kVersion = "20210219180455";

    static json::Json Sample(const std::string& name) {
        std::ifstream in(std::string(PELORIM_SOURCE_DIR) + "/assets/Config/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return json::Json::parse(text.str());
    }

    // Ships the client and local documents with `tables` / `localTables` (table name -> rows)
    // in place of the shipped ones and points the configuration version at them.
    static void Ship(engine::ResourceFolder& resources,
                     const json::Json& tables = json::Json::object(),
                     const json::Json& localTables = json::Json::object()) {
        json::Json client = Sample(std::string("Client_") + kVersion + ".json");
        for (auto it = tables.begin(); it != tables.end(); ++it) client[it.key()] = it.value();
        json::Json local = Sample("Local_Config.json");
        for (auto it = localTables.begin(); it != localTables.end(); ++it)
            local[it.key()] = it.value();
        Put(resources, "Data/Config/Local_Config", local);
        Put(resources, std::string("Data/Config/Client_") + kVersion, client);
        AppConst().ConfigVersion = kVersion;
        AppConst().WssConfigVersionBuiltIn = kVersion;
        AppConst().WssConfigVersionCurrent = kVersion;
        AppConst().WssConfigVersionLoaded = std::string("W") + kVersion;
    }

  private:
    static void Put(engine::ResourceFolder& resources, const std::string& asset,
                    const json::Json& doc) {
        resources.SetText(asset, JsonEncryptUtil::EncryptText(
                                     doc.dump(), {CryptoKeys::Key(), CryptoKeys::IV(), ""}));
    }
};

}  // namespace pelorim::test
