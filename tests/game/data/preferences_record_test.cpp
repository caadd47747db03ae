/*
 * Checks how the player's record and the smaller records inside it turn into JSON and back.
 * Reading starts from a default record and overwrites the fields it finds, so missing or
 * unreadable keys keep their defaults. Writing puts out every field in declaration order, the same
 * order as the accessor table. The names matter as much as the values, since they serve as JSON
 * keys and, with a prefix, as event keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/preferences_record.gen.h"
#include "game/data/shared_records.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {
namespace {

using json::Json;

// The framework fixture supplies log_, which the test of unreadable fields needs.
class PreferencesRecordTest : public FrameworkTest {};

TEST_F(PreferencesRecordTest, MissingKeysKeepTheDefaultsOfANewRecord) {
    const Preferences read = Json{{"highScore", 9}, {"date", "2026-12-30"}}.get<Preferences>();
    EXPECT_EQ(read.coin, 500.0);
    EXPECT_EQ(read.level, 1);
    EXPECT_TRUE(read.isPath_day);
    EXPECT_TRUE(read.isExchangeEnd_day);
    EXPECT_EQ(read.highScore, 9);
    EXPECT_EQ(read.date, "2026-12-30");
    EXPECT_FALSE(read.iapEmail.has_value()) << "a string without a default stays null";

    // A null document counts as an empty record, but an array throws, so callers have to be ready
    // for the exception.
    const Preferences fromNull = Json().get<Preferences>();
    EXPECT_EQ(fromNull.level, 1);
    EXPECT_THROW(Json::array().get<Preferences>(), Json::type_error);
}

TEST_F(PreferencesRecordTest, TheDefaultRecordWritesEveryFieldInDeclarationOrder) {
    const Json j = Preferences{};
    // The written record and the accessor table must both have 68 entries; adding or removing a
    // field changes both numbers.
    ASSERT_EQ(j.size(), 68u);
    ASSERT_EQ(PreferencesAccessors.size(), 68u);
    size_t i = 0;
    // Compares position by position, which works because the JSON object keeps its keys in the
    // order they were written.
    for (auto it = j.begin(); it != j.end(); ++it, ++i)
        EXPECT_EQ(it.key(), PreferencesAccessors[i].field) << "at " << i;
    EXPECT_EQ(j.begin().key(), "todayPayPalGetCount");
    // Big numbers are written as text, since a JSON number could lose digits.
    EXPECT_EQ(j.at("_coin"), "0");
    EXPECT_EQ(j.at("_acc_coin"), "0");
    EXPECT_TRUE(j.at("_coin").is_string());
    // A text with a default is written as that default, one without is written as null.
    EXPECT_EQ(j.at("date"), "");
    EXPECT_TRUE(j.at("bindEmail_day").is_null());
    EXPECT_EQ(j.at("coin"), 500.0);
    EXPECT_EQ(j.at("props"), Json::object());
    EXPECT_EQ(j.at("netTimers"), Json::object());
    EXPECT_EQ(j.at("cardData_day").at("waitTimes"), Json::object());
}

TEST_F(PreferencesRecordTest, NamesAndKeysFollowTheFieldNames) {
    EXPECT_STREQ(PreferencesFieldNames::highScore, "highScore");
    EXPECT_STREQ(PreferencesKeys::highScore, "Preferences_highScore");
    // The field's own underscore follows the prefix's, so the key has two in a row.
    EXPECT_STREQ(PreferencesKeys::_coin, "Preferences__coin");
    EXPECT_STREQ(PreferencesKeys::interstitial_ActiveDay, "Preferences_interstitial_ActiveDay");
    for (const auto& row : PreferencesAccessors)
        EXPECT_EQ(std::string(row.key), std::string("Preferences_") + row.field);
}

TEST_F(PreferencesRecordTest, MapsWithIntegerKeysAndPropsRoundTrip) {
    Preferences record;
    record.props[PropType::Universal] = 2;
    record.props[PropType::Bomb] = 5;
    // JSON keys are text, so 12 and -3 become "12" and "-3" and must be parsed back to integers,
    // sign included.
    record.exchangeCountDic[12] = 1;
    record.exchangeCountDic[-3] = 4;
    record.card_largeDic[7].state = static_cast<int32_t>(CardState_large::Verify);
    // Too large for 32 bits, so the value has to be kept as a 64-bit number.
    record.card_largeDic[7].statusTImes[2] = 1750000000123;
    record.claim_dailytasks["t1"]["2"] = TaskReward(3, 40);
    record.exchangeRecords.push_back({1, "a@b.c", 2.5f, 100, 200, false});
    record._coin = "123456789012345678901234567890";

    const Json j = record;
    EXPECT_EQ(j.at("props"), (Json{{"Universal", 2}, {"Bomb", 5}}));
    EXPECT_EQ(j.at("exchangeCountDic"), (Json{{"-3", 4}, {"12", 1}}));
    EXPECT_EQ(j.at("card_largeDic").at("7").at("statusTImes"), (Json{{"2", 1750000000123}}));
    EXPECT_EQ(j.at("claim_dailytasks"), (Json{{"t1", {{"2", {{"c", 3}, {"get", 40}}}}}}));
    EXPECT_EQ(j.at("exchangeRecords")[0].at("amount"), 2.5);

    // Goes through real text and back. Comparing the JSON forms covers every field at once.
    EXPECT_EQ(Json(Json::parse(j.dump()).get<Preferences>()), j);
}

TEST_F(PreferencesRecordTest, AnUnreadableFieldIsLoggedAndTheRestOfTheRecordStays) {
    // Each field fails in its own way: level and iapEmail have the wrong type, one map key is not
    // a number, and one prop name is unknown.
    const Json in{{"level", "high"},
                  {"exchangeCountDic", {{"12", 1}, {"twelve", 2}}},
                  {"iapEmail", 5},
                  {"props", {{"Universal", 1}, {"Rocket", 9}}},
                  {"highScore", 77}};
    const Preferences read = in.get<Preferences>();
    EXPECT_EQ(read.level, 1);
    // One bad key costs the whole map, so the valid entry for 12 is lost too. Props differ: only
    // the unknown name is dropped.
    EXPECT_TRUE(read.exchangeCountDic.empty());
    EXPECT_FALSE(read.iapEmail.has_value());
    EXPECT_EQ(read.props.size(), 1u) << "an unknown prop name is skipped";
    EXPECT_EQ(read.highScore, 77);
    EXPECT_TRUE(log_.ContainsSubstring("[Preferences]Field level unreadable"));
    EXPECT_TRUE(log_.ContainsSubstring("[Preferences]Field exchangeCountDic unreadable"));
    EXPECT_TRUE(log_.ContainsSubstring("\"twelve\""));
    EXPECT_TRUE(log_.ContainsSubstring("[Preferences]Field iapEmail unreadable"));
}

TEST_F(PreferencesRecordTest, PropertyMembersKeepTheirCapitalisedNames) {
    const Json exchange = ExchangeRecord{2, std::nullopt, 1.0f, 5, 0, false};
    EXPECT_TRUE(exchange.contains("CardType"));
    EXPECT_FALSE(exchange.contains("cardType"));
    EXPECT_TRUE(Json(IAPCardData{}).contains("State"));
    EXPECT_TRUE(Json(IAPCardRecord{}).contains("State"));
    // Keys are case-sensitive: cardType is not recognised, so CardType stays 0.
    EXPECT_EQ((Json{{"cardType", 3}, {"amount", 1}}).get<ExchangeRecord>().CardType, 0);
}

TEST_F(PreferencesRecordTest, AGiftCardOfferTakesTheServerEntryButNotItsProvider) {
    const auto gift = Json{{"id", 4},       {"currency", "USD"}, {"type", "amazon"},
                           {"credit", 900}, {"amount", 10.5},    {"expire", 86400}}
                          .get<proto::GiftsData>();
    const DiamondCardData offer(gift);
    EXPECT_EQ(offer.id, 4);
    EXPECT_EQ(offer.currency, "USD");
    EXPECT_EQ(offer.type, "amazon");
    EXPECT_EQ(offer.credit, 900);
    EXPECT_EQ(offer.amount, 10.5);
    EXPECT_EQ(offer.expire, 86400);
    // The provider has to be filled in separately, as the conversion leaves it empty.
    EXPECT_TRUE(offer.provider.empty());
    EXPECT_TRUE(DiamondCardData(proto::GiftsData{}).currency.empty()) << "a null text is empty";
}

TEST_F(PreferencesRecordTest, WhichOrdersTheHistoryShows) {
    struct Case {
        const char* name;
        ExchangeRecord record;
        bool shows;
    };
    // An order shows when it has a kind and an amount and, in addition, either a time or the
    // special mark. The ordinary order with time 0 fails the last condition and appears once its
    // time is 10. The special mark replaces only the time: with kind 0 or amount 0 the order stays
    // hidden.
    const Case cases[] = {
        {"special without a time", {2, std::nullopt, 5.0f, 0, 0, true}, true},
        {"ordinary without a time", {2, std::nullopt, 5.0f, 0, 0, false}, false},
        {"ordinary with a time", {2, std::nullopt, 5.0f, 10, 0, false}, true},
        {"special without a kind", {0, std::nullopt, 5.0f, 10, 0, true}, false},
        {"special without an amount", {2, std::nullopt, 0.0f, 10, 0, true}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.record.IsCanShow(), c.shows) << c.name;
}

}  // namespace
}  // namespace pelorim::test
