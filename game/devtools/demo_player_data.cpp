#include "game/devtools/demo_player_data.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/prefs.h"
#include "framework/core/log_util.h"

namespace pelorim {

using OrderedJson = nlohmann::ordered_json;

namespace {

// JSON texts are UTF-8. An order id that is not (a store may hand over any bytes) is written as
// {"hex":"<its bytes>"} and read back to the same bytes, so the list keeps every id it was given.
constexpr const char* kHexKey = "hex";

bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t more = 0;
        uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            point = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            point = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            point = c & 0x07u;
        } else {
            return false;
        }
        if (i + more >= text.size()) return false;
        for (size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return false;
            point = (point << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and points past U+10FFFF are not UTF-8.
        if ((more == 2 && point < 0x800) || (more == 3 && (point < 0x10000 || point > 0x10FFFF)) ||
            (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

OrderedJson OrderToJson(const std::string& id) {
    if (IsUtf8(id)) return id;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(id.size() * 2);
    for (unsigned char c : id) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 0x0Fu]);
    }
    return OrderedJson{{kHexKey, hex}};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The id an element of the stored list stands for; none for a hex form that is not one.
std::optional<std::string> OrderFromJson(const OrderedJson& order) {
    if (order.is_string()) return order.get<std::string>();
    if (order.is_object() && order.size() == 1 && order.contains(kHexKey) &&
        order[kHexKey].is_string()) {
        const std::string& hex = order[kHexKey].get_ref<const std::string&>();
        if (hex.size() % 2 != 0) return std::nullopt;
        std::string id;
        for (size_t i = 0; i < hex.size(); i += 2) {
            const int high = HexDigit(hex[i]);
            const int low = HexDigit(hex[i + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            id.push_back(static_cast<char>(high * 16 + low));
        }
        return id;
    }
    return order.dump();
}

}  // namespace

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
            if (std::optional<std::string> id = OrderFromJson(order))
                data.shippedOrders.push_back(std::move(*id));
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
    OrderedJson orders = OrderedJson::array();
    for (const std::string& id : shippedOrders) orders.push_back(OrderToJson(id));
    shippedOrdersJSON = orders.dump();
    const std::string json = ToJson();
    LogUtil::Log("SavePlayerData: " + json);
    engine::PlayerPrefs::SetString(keySaveData, json);
}

}  // namespace pelorim
