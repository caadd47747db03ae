/*
 * Copies the extra account sections of a login reply into the model's existing record, and changes
 * nothing when the reply has no data or no extra_fields.
 */
#include "framework/net/info_ctrl.h"

#include "framework/net/info_model.h"

namespace pelorim {

void InfoCtrl::MergeLoginInfo(InfoModel& model, const proto::S2C_reg_login& reply) {
    if (!reply.data || !reply.data->extra_fields) return;
    const proto::S2C_info_data& extra = *reply.data->extra_fields;
    proto::S2C_info_data& info = model.infoData;
    // A section absent from the reply keeps its present value; one that is there replaces the old
    // one whole.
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
