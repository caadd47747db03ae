#include "game/devtools/demo_player_data.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/prefs.h"
#include "framework/core/log_util.h"

namespace pelorim {

using OrderedJson = nlohmann::ordered_json;

std::optional<DemoPlayerData> DemoPlayerData::ReadData() {
    const std::string text = engine::PlayerPrefs::GetString(keySaveData, "");
    if (text.empty()) return std::nullopt;
    LogUtil::Log("ReadPlayerData: " + text);
    const OrderedJson j = OrderedJson::parse(text, nullptr, /*allow_exceptions=*/false);
    DemoPlayerData data;
    try {
        if (!j.is_object()) throw std::invalid_argument("not a JSON object");
        data.coins = j.value("coins", 0);
        data.showAD = j.value("showAD", true);
        data.shippedOrdersJSON = j.value("shippedOrdersJSON", std::string());
    } catch (const std::exception& e) {
        LogUtil::LogWarningFormat("[DemoPlayerData]The stored record is not valid: {0}", e.what());
        return std::nullopt;
    }
    const OrderedJson orders =
        OrderedJson::parse(data.shippedOrdersJSON, nullptr, /*allow_exceptions=*/false);
    if (orders.is_array())
        for (const auto& order : orders)
            data.shippedOrders.push_back(order.is_string() ? order.get<std::string>()
                                                           : order.dump());
    return data;
}

DemoPlayerData DemoPlayerData::Create() {
    DemoPlayerData data;
    data.Save();
    return data;
}

bool DemoPlayerData::IsShipped(const std::string& orderId) const {
    return std::find(shippedOrders.begin(), shippedOrders.end(), orderId) != shippedOrders.end();
}

bool DemoPlayerData::AddShippedOrder(const std::string& orderId, bool save) {
    if (!IsShipped(orderId)) {
        shippedOrders.push_back(orderId);
        if (save) Save();
    }
    return true;
}

std::string DemoPlayerData::ToJson() const {
    OrderedJson j;
    j["coins"] = coins;
    j["showAD"] = showAD;
    j["shippedOrdersJSON"] = shippedOrdersJSON;
    return j.dump();
}

void DemoPlayerData::Save() {
    shippedOrdersJSON = OrderedJson(shippedOrders).dump();
    const std::string json = ToJson();
    LogUtil::Log("SavePlayerData: " + json);
    engine::PlayerPrefs::SetString(keySaveData, json);
}

}  // namespace pelorim
