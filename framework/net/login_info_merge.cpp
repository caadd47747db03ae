#include "framework/net/login_info_merge.h"

#include "framework/core/engine_state.h"
#include "framework/net/info_model.h"

namespace pelorim {

namespace {

LoginInfoMerge::Merge& Installed() {
    return EngineSlot<LoginInfoMerge, LoginInfoMerge::Merge>();
}

}  // namespace

void LoginInfoMerge::Install(Merge merge) {
    Installed() = std::move(merge);
}

void LoginInfoMerge::Run(InfoModel& model, const proto::S2C_reg_login& reply) {
    if (!reply.data) return;
    if (const Merge& merge = Installed()) {
        // The reply's own personal record comes first; the installed merge then takes the other
        // sections (and an extra_fields copy of personal, when the server sends one there). The
        // basics are left to it: it copies only the fields the raw reply names.
        if (reply.data->personal) model.infoData.personal = reply.data->personal;
        merge(model, reply);
        return;
    }
    Plain(model, reply);
}

void LoginInfoMerge::Plain(InfoModel& model, const proto::S2C_reg_login& reply) {
    if (!reply.data) return;
    proto::S2C_info_data& info = model.infoData;
    info.basic = reply.data->basic;
    info.personal = reply.data->personal;
    if (!reply.data->extra_fields) return;
    const proto::S2C_info_data& extra = *reply.data->extra_fields;
    auto take = [](auto& into, const auto& from) {
        if (from) into = from;
    };
    take(info.invite, extra.invite);
    take(info.invite_wakeup, extra.invite_wakeup);
    take(info.gifts, extra.gifts);
    take(info.redeem_cashes, extra.redeem_cashes);
    take(info.personal, extra.personal);
    take(info.rank_commision, extra.rank_commision);
    take(info.redeem_spec_coin_history, extra.redeem_spec_coin_history);
    take(info.SPEC_COINs, extra.SPEC_COINs);
    take(info.SPEC_COIN_records, extra.SPEC_COIN_records);
}

}  // namespace pelorim
