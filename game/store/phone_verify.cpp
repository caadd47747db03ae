// The view controllers of phone verification, the country table and the two requests.
#include "game/store/phone_verify.h"

#include <utility>

#include "framework/app/app_facade.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "game/data/player_facade.h"

namespace pelorim {

namespace {

// The overlay closes itself after its own time when no reply closes it first.
void OpenOverlay() {
    // The payload must be wrapped as a DelayedAction, because std::any matches by exact type. The
    // second member stays empty: no action is handed along with the time.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenGameLoadingUI,
                                              std::any(DelayedAction{1.0f, {}}));
}

// Both reply handlers call this on an error and on success. A reply that is neither leaves the
// overlay to its own timer.
void CloseOverlay() {
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseGameLoadingUI);
}

// Empty tag type that serves as the key of the slot behind selectedCountry(). It sits in the
// unnamed namespace, so no other source file can name this slot; they go through the accessor.
struct SelectedCountryKey {};

}  // namespace

// Keeps the length and stars the rest, so "+8613800" becomes "*****800".
std::string MaskedPhoneNumber(std::string_view number) {
    constexpr size_t kShown = 3;
    // Three characters or fewer are starred completely, so "123" gives "***" and an empty number
    // gives an empty string. The test also keeps the unsigned subtraction below from wrapping
    // round.
    if (number.size() <= kShown) return std::string(number.size(), '*');
    return std::string(number.size() - kShown, '*') +
           std::string(number.substr(number.size() - kShown));
}

// ---- GetVerifyCodeUICtrl

const std::string_view GetVerifyCodeUICtrl::CountryPhoneTable =
    "376:AD:Andorra|971:AE:United Arab Emirates|93:AF:Afghanistan|1:AG:Antigua|1:AI:Anguilla|"
    "355:AL:Albania|374:AM:Armenia|244:AO:Angola|54:AR:Argentina|1:AS:American Samoa|43:AT:Austria|"
    "61:AU:Australia|297:AW:Aruba|994:AZ:Azerbaijan|387:BA:Bosnia and Herzegovina|1:BB:Barbados|"
    "880:BD:Bangladesh|32:BE:Belgium|226:BF:Burkina Faso|359:BG:Bulgaria|973:BH:Bahrain|"
    "257:BI:Burundi|229:BJ:Benin|1:BM:Bermuda|673:BN:Brunei|591:BO:Bolivia|"
    "599:BQ:Bonaire, Sint Eustatius and Saba|55:BR:Brazil|1:BS:The Bahamas|975:BT:Bhutan|"
    "267:BW:Botswana|375:BY:Belarus|501:BZ:Belize|1:CA:Canada|"
    "243:CD:Democratic Republic of the Congo|236:CF:Central African Republic|"
    "242:CG:Republic of the Congo|41:CH:Switzerland|225:CI:C?te d'Ivoire|682:CK:Cook Islands|"
    "56:CL:Chile|237:CM:Cameroon|86:CN:China|57:CO:Colombia|506:CR:Costa Rica|53:CU:Cuba|"
    "238:CV:Cape Verde|599:CW:Cura?ao|357:CY:Cyprus|420:CZ:Czech Republic|49:DE:Germany|"
    "253:DJ:Djibouti|45:DK:Denmark|1:DM:Dominica|1:DO:Dominican Republic|213:DZ:Algeria|"
    "593:EC:Ecuador|372:EE:Estonia|20:EG:Egypt|212:EH:Western Sahara|291:ER:Eritrea|34:ES:Spain|"
    "251:ET:Ethiopia|358:FI:Finland|679:FJ:Fiji|500:FK:Falkland Islands|"
    "691:FM:Federated States of Micronesia|298:FO:Faroe Islands|33:FR:France|241:GA:Gabon|"
    "44:GB:United Kingdom|1:GD:Grenada|995:GE:Georgia|594:GF:French Guiana|44:GG:Guernsey|"
    "233:GH:Ghana|350:GI:Gibraltar|299:GL:Greenland|220:GM:The Gambia|224:GN:Guinea|"
    "590:GP:Guadeloupe|240:GQ:Equatorial Guinea|30:GR:Greece|502:GT:Guatemala|1:GU:Guam|"
    "245:GW:Guinea-Bissau|592:GY:Guyana|852:HK:Hong Kong|504:HN:Honduras|385:HR:Croatia|"
    "509:HT:Haiti|36:HU:Hungary|62:ID:Indonesia|353:IE:Ireland|972:IL:Israel|44:IM:Isle Of Man|"
    "91:IN:India|246:IO:British Indian Ocean Territory|964:IQ:Iraq|98:IR:Iran|354:IS:Iceland|"
    "39:IT:Italy|44:JE:Jersey|1:JM:Jamaica|962:JO:Jordan|81:JP:Japan|254:KE:Kenya|"
    "996:KG:Kyrgyzstan|855:KH:Cambodia|686:KI:Kiribati|269:KM:Comoros|"
    "1:KN:Saint Kitts and Nevis|850:KP:North Korea|82:KR:South Korea|965:KW:Kuwait|"
    "1:KY:Cayman Islands|7:KZ:Kazakhstan|856:LA:Laos|961:LB:Lebanon|1:LC:St. Lucia|"
    "423:LI:Liechtenstein|94:LK:Sri Lanka|231:LR:Liberia|266:LS:Lesotho|370:LT:Lithuania|"
    "352:LU:Luxembourg|371:LV:Latvia|218:LY:Libya|212:MA:Morocco|377:MC:Monaco|373:MD:Moldova|"
    "382:ME:Montenegro|261:MG:Madagascar|692:MH:Marshall Islands|389:MK:Macedonia|223:ML:Mali|"
    "95:MM:Myanmar|976:MN:Mongolia|853:MO:Macau|1:MP:Northern Mariana Islands|"
    "596:MQ:Martinique|222:MR:Mauritania|1:MS:Montserrat|356:MT:Malta|230:MU:Mauritius|"
    "960:MV:Maldives|265:MW:Malawi|52:MX:Mexico|60:MY:Malaysia|258:MZ:Mozambique|"
    "264:NA:Namibia|687:NC:New Caledonia|227:NE:Niger|672:NF:Norfolk Island|234:NG:Nigeria|"
    "505:NI:Nicaragua|31:NL:Netherlands|47:NO:Norway|977:NP:Nepal|674:NR:Nauru|683:NU:Niue|"
    "64:NZ:New Zealand|968:OM:Oman|507:PA:Panama|51:PE:Peru|689:PF:French Polynesia|"
    "675:PG:Papua New Guinea|63:PH:Philippines|92:PK:Pakistan|48:PL:Poland|"
    "508:PM:Saint Pierre and Miquelon|1:PR:Puerto Rico|970:PS:Palestine|351:PT:Portugal|"
    "680:PW:Palau|595:PY:Paraguay|974:QA:Qatar|262:RE:R\xEF\xBF\xBD\xEF\xBF\xBDunion|"
    "40:RO:Romania|381:RS:Serbia|7:RU:Russia|250:RW:Rwanda|966:SA:Saudi Arabia|"
    "677:SB:Solomon Islands|248:SC:Seychelles|249:SD:Sudan|46:SE:Sweden|65:SG:Singapore|"
    "290:SH:Saint Helena|386:SI:Slovenia|421:SK:Slovakia|232:SL:Sierra Leone|378:SM:San Marino|"
    "221:SN:Senegal|252:SO:Somalia|597:SR:Suriname|211:SS:South Sudan|"
    "239:ST:Sao Tome and Principe|503:SV:El Salvador|1:SX:Sint Maarten|963:SY:Syria|"
    "268:SZ:Swaziland|1:TC:Turks and Caicos Islands|235:TD:Chad|228:TG:Togo|66:TH:Thailand|"
    "992:TJ:Tajikistan|690:TK:Tokelau|670:TL:Timor-Leste|993:TM:Turkmenistan|216:TN:Tunisia|"
    "676:TO:Tonga|90:TR:Turkey|1:TT:Trinidad and Tobago|688:TV:Tuvalu|886:TW:Taiwan|"
    "255:TZ:Tanzania|380:UA:Ukraine|256:UG:Uganda|1:US:United States|598:UY:Uruguay|"
    "998:UZ:Uzbekistan|1:VC:Saint Vincent and the Grenadines|58:VE:Venezuela|"
    "1:VG:British Virgin Islands|1:VI:US Virgin Islands|84:VN:Vietnam|678:VU:Vanuatu|"
    "681:WF:Wallis and Futuna|685:WS:Samoa|383:XK:Kosovo|967:YE:Yemen|262:YT:Mayotte|"
    "27:ZA:South Africa|260:ZM:Zambia|263:ZW:Zimbabwe|";

GetVerifyCodeUICtrl::GetVerifyCodeUICtrl()
    : SingleViewUICtrl(UICtrlMsg::OpenGetVerifyCodeUI, UICtrlMsg::CloseGetVerifyCodeUI) {}

// Cuts the table with string views and copies text just when an entry is built. The list keeps the
// table's order, which the prefix search in FormatPhoneInput and the scroll position in the picker
// both depend on.
std::vector<CountryPhonePtr> GetVerifyCodeUICtrl::GetCountryPhoneList() {
    std::vector<CountryPhonePtr> list;
    std::string_view rest = CountryPhoneTable;
    while (!rest.empty()) {
        const size_t end = rest.find('|');
        // When no "|" is left, end is npos and substr takes the whole remainder, so a last entry
        // without its end mark would still be read.
        const std::string_view entry = rest.substr(0, end);
        // An empty piece ends the list: the table's final "|" is its end mark.
        if (entry.empty()) break;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // "86:CN:China" is split into "86", "CN" and "China". A missing field stays empty, and
        // text after a third colon is dropped, so a country name must not contain ":". Commas are
        // fine, as in the entry for Bonaire.
        std::string_view fields[3];
        std::string_view piece = entry;
        for (auto& field : fields) {
            const size_t colon = piece.find(':');
            field = piece.substr(0, colon);
            piece = colon == std::string_view::npos ? std::string_view() : piece.substr(colon + 1);
        }
        // The fields are copied into strings of their own, and the entry is shared as const. A
        // country held by the picker, a row or selectedCountry() therefore stays valid after the
        // list it came from is gone.
        list.push_back(std::make_shared<const CountryPhoneInfo>(CountryPhoneInfo{
            std::string(fields[0]), std::string(fields[1]), std::string(fields[2])}));
    }
    return list;
}

// Parses the table again for the search. The comparison is exact and the table is in upper case,
// so "cn" finds nothing; callers must be ready for null, as SetCountry is.
CountryPhonePtr GetVerifyCodeUICtrl::getCountryPhoneInfo(std::string_view shortName) {
    for (auto& country : GetCountryPhoneList())
        if (country->shortName == shortName) return country;
    return nullptr;
}

// Returns the slot itself, so callers assign through the reference. It can hold null before the
// first SetCountry, which is why the picker tests it before scrolling.
CountryPhonePtr& GetVerifyCodeUICtrl::selectedCountry() {
    return EngineSlot<SelectedCountryKey, CountryPhonePtr>();
}

void GetVerifyCodeUICtrl::OnOpenUI(const std::any& arg) {
    // Forgets the number of an earlier run of the dialog, so that a late reply to it fails the
    // empty test in OnGetVerifyCode and opens no code dialog. When the open message arrives while
    // a view exists, the number is kept, since its request may still be waiting for a reply.
    if (!ViewNow()) phoneNumber_.clear();
    SingleViewUICtrl::OnOpenUI(arg);
}

void GetVerifyCodeUICtrl::AddListener() {
    SingleViewUICtrl::AddListener();
    // The picker's row sends this message when it is clicked. The two dialogs share no pointer;
    // the choice travels through the dispatcher alone.
    Subscriptions() += UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::CountrySelected, Listener<std::any>(this, [this](const std::any& arg) {
            // The pointer form of any_cast gives null for another payload type instead of
            // throwing. The sender must wrap exactly a CountryPhonePtr.
            const auto* country = std::any_cast<CountryPhonePtr>(&arg);
            const auto& view = ViewNow();
            if (country && *country && view && view->IsOpen()) view->SetCountry(*country);
        }));
}

// The subscription goes to netSubs_ and not to Subscriptions(), because RemoveNetListener clears
// netSubs_ and must leave the CountrySelected listener in place.
void GetVerifyCodeUICtrl::AddNetListener() {
    netSubs_ += WSNetDispatcher::Instance()->Subscribe(
        std::string(proto::S2C_get_verify_code::TypeName),
        WSNetDispatcher::Handler(this, &GetVerifyCodeUICtrl::OnGetVerifyCode));
}

// The number is expected without blanks and dashes, as SubmitPhone passes it. It is kept in
// phoneNumber_ because the reply handler takes the number from there and not from the reply.
void GetVerifyCodeUICtrl::RequestVerifyCode(const std::string& number) {
    proto::C2S_get_verify_code message;
    // The data part is empty until it is emplaced, so this must come before the fields are set.
    message.data.emplace();
    message.data->phone_number = number;
    phoneNumber_ = number;
    WSNetMgr::Instance()->Send(message);
    OpenOverlay();
}

// There are three outcomes. An error shows its text and closes the dialog, status 200 moves on to
// the code dialog, and a reply with no data or another status leaves the dialog open for a new
// try.
void GetVerifyCodeUICtrl::OnGetVerifyCode(const NetMessage& message) {
    auto* reply = dynamic_cast<proto::S2C_get_verify_code*>(message.get());
    if (!reply) return;
    if (!reply->err.empty()) {
        PlayerFacade::Instance()->ShowToast(reply->err);
        CloseOverlay();
        Close();
        return;
    }
    // A code was sent for the number this dialog asked about; without one there is nothing to
    // enter a code for.
    if (!reply->data || reply->data->status != 200 || phoneNumber_.empty()) return;
    CloseOverlay();
    // std::any takes its own copy of the number, so the code dialog's text does not depend on this
    // controller's field. VerifyCodeUI::OnOpenBefore casts the payload back to std::string.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenVerifyCodeUI, std::any(phoneNumber_));
    Close();
}

// ---- CountryListDialogUICtrl

CountryListDialogUICtrl::CountryListDialogUICtrl()
    : SingleViewUICtrl(UICtrlMsg::OpenCountryListDialogUI, UICtrlMsg::CloseCountryListDialogUI) {}

// ---- VerifyCodeUICtrl

VerifyCodeUICtrl::VerifyCodeUICtrl()
    : SingleViewUICtrl(UICtrlMsg::OpenVerifyCodeUI, UICtrlMsg::CloseVerifyCodeUI) {}

void VerifyCodeUICtrl::AddNetListener() {
    netSubs_ += WSNetDispatcher::Instance()->Subscribe(
        std::string(proto::S2C_verify_code::TypeName),
        WSNetDispatcher::Handler(this, &VerifyCodeUICtrl::OnS2CVerifyCode));
}

// Called by VerifyCodeUI::Submit with the number that dialog was opened for. This controller keeps
// its own copy, separate from the one in GetVerifyCodeUICtrl, for use when the reply arrives.
void VerifyCodeUICtrl::SendCode(const std::string& number, const std::string& code) {
    phoneNumber_ = number;
    proto::C2S_verify_code message;
    message.data.emplace();
    message.data->phone_number = number;
    message.data->code = code;
    WSNetMgr::Instance()->Send(message);
    OpenOverlay();
}

// Follows the same three outcomes as OnGetVerifyCode, but success reports the number instead of
// opening another dialog.
void VerifyCodeUICtrl::OnS2CVerifyCode(const NetMessage& message) {
    auto* reply = dynamic_cast<proto::S2C_verify_code*>(message.get());
    if (!reply) return;
    if (!reply->err.empty()) {
        PlayerFacade::Instance()->ShowToast(reply->err);
        CloseOverlay();
        Close();
        return;
    }
    // The empty test drops a success that comes before SendCode has stored a number, as there
    // would be nothing to report.
    if (!reply->data || reply->data->status != 200 || phoneNumber_.empty()) return;
    CloseOverlay();
    // The log line gets the masked form; the full number goes out just in the message below.
    LogUtil::Log("[OnS2CVerifyCode]响应验证手机号 mobile:" + MaskedPhoneNumber(phoneNumber_));
    // The payload is a plain std::string holding the number as it was sent, with its "+" if it had
    // one. A listener must cast to that exact type.
    ChannelDispatcher::Instance()->Dispatch(ChannelRawMsg::OnAccountKitMobile,
                                            std::any(phoneNumber_));
    Close();
}

}  // namespace pelorim
