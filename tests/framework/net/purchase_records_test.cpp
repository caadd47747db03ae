#include "framework/net/protocol/purchase_records.h"

#include <gtest/gtest.h>

namespace pelorim::data {
namespace {

TEST(PurchaseRecords, MissingKeysKeepInitialValues) {
    auto p = json::Json::parse(R"({"orderId":"GPA.1","purchaseTime":1709622489123,"extra":1})")
                 .get<PurchaseData>();
    EXPECT_EQ(p.orderId.value_or(""), "GPA.1");
    EXPECT_EQ(p.purchaseTime, 1709622489123LL);
    EXPECT_FALSE(p.productId);
    EXPECT_FALSE(p.autoRenewing);
    auto shipped = json::Json::parse(R"({"status":true,"IAPItem":{"order_id":"o","count":2}})")
                       .get<PurchaseIAPItem>();
    EXPECT_TRUE(shipped.status);
    EXPECT_EQ(shipped.IAPItem->count, 2);
    EXPECT_EQ(shipped.IAPItem->start_time, 0);
}

TEST(PurchaseRecords, WrittenWithEveryKeyAsDeclared) {
    EXPECT_EQ(json::Json(ProductDetailsData{}).dump(), R"({"iap_list":[],"subs_list":[]})");
    EXPECT_EQ(
        json::Json(FirebaseUserInfo{}).dump(),
        R"({"isSuccess":false,"type":null,"id":null,"nick":null,"icon":null,"sex":null,"mobile":null,"email":null,"firebase_token":null})");
    EXPECT_EQ(json::Json(IapPurchaseData{}).dump(),
              R"({"purchaseData":null,"dataSignature":null,"packageName":null})");
}

}  // namespace
}  // namespace pelorim::data
