#include "game/platform/iap_billing.h"

#include "framework/core/engine_state.h"
#include "framework/core/json_util.h"
#include "framework/core/log_util.h"

namespace pelorim {

namespace {

struct BillingSlot {
    std::shared_ptr<IAPBilling> installed;
    ChannelBilling channel;
};

}  // namespace

IAPBilling& IAPBilling::Current() {
    BillingSlot& slot = PerEngine<BillingSlot>();
    if (slot.installed) return *slot.installed;
    return slot.channel;
}

void IAPBilling::Set(std::shared_ptr<IAPBilling> billing) {
    PerEngine<BillingSlot>().installed = std::move(billing);
}

bool ChannelBilling::isBillingInitSuccess() {
    LogUtil::Log("[BaseChannel]内购/订阅是否初始化状态: False");
    return false;
}

std::string ChannelBilling::getBillingProductPrice(const std::string& productId) {
    LogUtil::LogFormat("[BaseChannel]获取现在的购买价格: productID:{0} price:{1}", productId,
                       "US$0");
    return "US$0";
}

void ChannelBilling::queryBillingProductDetails(const data::ProductDetailsData&) {
    LogUtil::Log("[BaseChannel]登录后查询商品属性");
}

void ChannelBilling::queryBillingPurchaseHistory() {
    LogUtil::Log("[BaseChannel]查询订阅购买历史");
}

void ChannelBilling::launchBillingFlow(const std::string& productId) {
    LogUtil::LogFormat("[BaseChannel]调起IAP: productID:{0}", productId);
}

}  // namespace pelorim
