// DemoPlayerData: the demo bench's save record, stored as compact JSON in the stored preference
// "DemoPlayerDataSave" ({"coins":5,"showAD":true,"shippedOrdersJSON":"[\"A\",\"B\"]"}: the order
// list is itself a JSON array written as a text).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelorim {

class DemoPlayerData {
  public:
    static constexpr const char* keySaveData = "DemoPlayerDataSave";

    int coins = 0;
    bool showAD = true;
    std::string shippedOrdersJSON;
    std::vector<std::string> shippedOrders;

    // The stored record; none when nothing is stored or the stored text is not the record (that
    // case is logged as a warning).
    static std::optional<DemoPlayerData> ReadData();
    // A new record, saved at once.
    static DemoPlayerData Create();

    bool IsShipped(const std::string& orderId) const;
    // Appends an order id not yet listed (and saves when `save`); always true.
    bool AddShippedOrder(const std::string& orderId, bool save);
    void Save();
    // The stored form.
    std::string ToJson() const;
};

}  // namespace pelorim
