// Small helpers a few message classes carry, written once here and mixed into the generated
// classes (each takes the message class as its parameter and reaches its `data`).
#pragma once

#include <string_view>

#include "framework/net/protocol/proto_records.gen.h"

namespace pelorim::proto {

// The account-info sections a sender asks for in C2S_info's `fields` (and the login in its
// `extra_fields`).
template <class Message>
class InfoFieldNames {
  public:
    static constexpr std::string_view field_basic = "basic";
    static constexpr std::string_view field_credits = "credits";
    static constexpr std::string_view field_msgs = "msgs";
    static constexpr std::string_view field_gifts = "gifts";
    static constexpr std::string_view field_personal = "personal";
    static constexpr std::string_view field_invite = "invite";
    static constexpr std::string_view field_share_tasks = "share_tasks";
    static constexpr std::string_view field_invite_wakeup = "invite_wakeup";
    static constexpr std::string_view field_redeem_cashes = "redeem_cashes";
    static constexpr std::string_view field_SPEC_COINs = "SPEC_COINs";
    static constexpr std::string_view field_SPEC_COIN_records = "SPEC_COIN_records";
    static constexpr std::string_view field_games = "games";
};

template <class Message>
class SetPersonalHelper {
  public:
    // Copies the profile fields of `personal` into the data record (created when missing).
    void SetData(const Personal& personal) {
        auto& slot = static_cast<Message&>(*this).data;
        if (!slot) slot.emplace();
        slot->nick = personal.nick;
        slot->icon = personal.icon;
        slot->sex = personal.sex;
        slot->mobile = personal.mobile;
        slot->email = personal.email;
        slot->firebase_token = personal.firebase_token;
    }
};

template <class Message>
class VerifyTokenInitHelper {
  public:
    void InitData() { static_cast<Message&>(*this).data.emplace(); }
};

template <class Message>
class RankingInitHelper {
  public:
    void InitData(bool onlyPerson) {
        auto& slot = static_cast<Message&>(*this).data;
        slot.emplace();
        slot->name = "max_score";
        slot->personal_only = onlyPerson;
    }
};

}  // namespace pelorim::proto
