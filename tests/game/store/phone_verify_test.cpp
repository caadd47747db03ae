// Phone verification: the number dialog's country recognition and separators, the picker, the
// two requests against the local server, and the verified number reaching the account.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/keyboard.h"
#include "framework/core/log_util.h"
#include "game/lobby/session_common_icon_url.h"
#include "tests/game/store/phone_raffle_fixture.h"
#include "tests/support/log_capture.h"

namespace pelorim::test {
namespace {

using D = UiDriver;

// Drives the number dialog, the country picker and the code dialog as a player would, through
// typed text, clicks and held keys, and checks what the local server received and what the account
// ends up with. The number dialog sends the number and gives way to the code dialog, whose
// accepted code puts the number on the account. The selected country is static state that the
// dialogs and the tests both read and write, so tests set it to a known value where the start
// matters. Most tests log in with Enter() before they open a dialog.
class PhoneVerifyTest : public PhoneRaffleTest {
  protected:
    void TearDown() override {
        // Held keys are set through static calls and would outlast the test, so both are released
        // even if the test failed half way.
        engine::Keyboard::Release(engine::HeldKey::Delete);
        engine::Keyboard::Release(engine::HeldKey::Escape);
        PhoneRaffleTest::TearDown();
    }
    GetVerifyCodeUI* PhoneDialog() const { return phoneUI_->ViewNow().get(); }
    // Null while the dialog is closed or has no view, so a test can assert on it before it types.
    engine::ui::UiTextInput* PhoneInput() const {
        GetVerifyCodeUI* view = PhoneDialog();
        return view && view->View() ? view->View()->m_child4 : nullptr;
    }
    // Types the text one character at a time after what the input holds.
    void TypeEach(const std::string& text) {
        // The input is read again for each character because the dialog may have put a separator
        // in since the last one.
        for (char c : text) D::Type(PhoneInput(), PhoneInput()->text + c);
    }
    void Clear() { D::Type(PhoneInput(), ""); }
    std::string Selected() const {
        const CountryPhonePtr& country = GetVerifyCodeUICtrl::selectedCountry();
        return country ? country->shortName : std::string("<none>");
    }
    // The two markers keep a request that never came apart from one that came without a number.
    std::string SentNumber(size_t index = 0) const {
        auto sent = ReceivedData("C2S_get_verify_code");
        return index < sent.size() ? sent[index].value("phone_number", "<none>") : "<not sent>";
    }
    // Opens the number dialog, sends the number and waits for the code dialog.
    void AskForCode(const std::string& typed) {
        Open(UICtrlMsg::OpenGetVerifyCodeUI);
        D::Type(PhoneInput(), typed);
        D::Click(PhoneDialog()->View()->m_child6);
        // A failed ASSERT leaves only this helper, not the calling test, so callers still have to
        // check that the code dialog is there.
        ASSERT_TRUE(Settle([&] { return codeUI_->ViewNow() != nullptr; }));
        PumpFrames(3);
    }
    sns_ui::com_verify_code_2* CodeView() const {
        return codeUI_->ViewNow() ? codeUI_->ViewNow()->View() : nullptr;
    }
    // Needs an open code dialog, as the view is used without a null check.
    void SubmitCode(const std::string& code) {
        D::Type(CodeView()->m_child3, code);
        D::Click(CodeView()->m_child4);
    }
};

TEST(CountryPhoneTable, HoldsEveryEntryInShortNameOrderAndFindsTheFirstOfAName) {
    const auto list = GetVerifyCodeUICtrl::GetCountryPhoneList();
    ASSERT_EQ(list.size(), 236u);
    EXPECT_EQ(list.front()->shortName, "AD");
    EXPECT_EQ(list.back()->countryName, "Zimbabwe");
    // Two calls give different objects for the same country, so entries from separate calls must
    // be compared by their fields, not by pointer.
    EXPECT_NE(GetVerifyCodeUICtrl::GetCountryPhoneList().front(), list.front()) << "a new list";
    const CountryPhonePtr china = GetVerifyCodeUICtrl::getCountryPhoneInfo("CN");
    ASSERT_TRUE(china);
    EXPECT_EQ(china->dialCode, "86");
    EXPECT_EQ(china->countryName, "China");
    EXPECT_EQ(GetVerifyCodeUICtrl::getCountryPhoneInfo("BQ")->countryName,
              "Bonaire, Sint Eustatius and Saba");
    // The lookup is case-sensitive and gives null for a name it does not hold.
    EXPECT_FALSE(GetVerifyCodeUICtrl::getCountryPhoneInfo("cn"));
    EXPECT_FALSE(GetVerifyCodeUICtrl::getCountryPhoneInfo("QQ"));
}

TEST(PhoneNumberMask, ShowsOnlyTheLastThreeCharacters) {
    // 14 characters give 11 stars and the last 3 digits. A text of just 3 characters is hidden
    // whole, so a short number is not shown in full.
    EXPECT_EQ(MaskedPhoneNumber("+8613812345678"), "***********678");
    EXPECT_EQ(MaskedPhoneNumber("123"), "***");
    EXPECT_EQ(MaskedPhoneNumber(""), "");
}

TEST_F(PhoneVerifyTest, OpensOnChinaWithTheCaretAfterThePrefixAndTypingPutsABlankIn) {
    Enter();
    // Another country is selected beforehand, so CN below has to come from opening the dialog and
    // not from a leftover value.
    GetVerifyCodeUICtrl::selectedCountry() = GetVerifyCodeUICtrl::getCountryPhoneInfo("US");
    Open(UICtrlMsg::OpenGetVerifyCodeUI);
    ASSERT_NE(PhoneInput(), nullptr);
    EXPECT_EQ(PhoneInput()->text, "+86");
    EXPECT_EQ(Selected(), "CN");
    EXPECT_TRUE(PhoneInput()->focused());
    EXPECT_EQ(PhoneInput()->caretPosition(), 3);
    EXPECT_EQ(PhoneDialog()->View()->m_child2->url(),
              CommonIconUrl::Instance()->GetIconUrl("cn").value_or(""));
    TypeEach("1");
    EXPECT_EQ(PhoneInput()->text, "+86 1");
    EXPECT_EQ(PhoneInput()->caretPosition(), 5);
}

TEST_F(PhoneVerifyTest, ThePrefixPicksTheFirstCountryOfTheTableWithThatDialCode) {
    Enter();
    Open(UICtrlMsg::OpenGetVerifyCodeUI);
    struct Case {
        const char* typed;
        const char* country;
    };
    // Several countries can share a dial code, and the table's short name order decides: +1 gives
    // AG although US has the same code.
    for (const Case& c : {Case{"+44", "GB"}, Case{"+1", "AG"}, Case{"+7", "KZ"}, Case{"+86", "CN"},
                          Case{"+999", "CN"}}) {
        Clear();
        GetVerifyCodeUICtrl::selectedCountry() = GetVerifyCodeUICtrl::getCountryPhoneInfo("CN");
        TypeEach(c.typed);
        EXPECT_EQ(Selected(), c.country) << c.typed << ": an unknown prefix keeps the country";
    }
}

TEST_F(PhoneVerifyTest, TypingForwardFormatsByTheCountryAndDeletingInsertsNothing) {
    Enter();
    Open(UICtrlMsg::OpenGetVerifyCodeUI);
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Separators follow the selected country's grouping: the 11 digits after +86 are cut 3-4-4.
    // Digits beyond the last separator stay together, as 67890 does for +62. The +44 case shows a
    // country whose number is left as typed.
    for (const Case& c :
         {Case{"+8613812345678", "+86 138 1234 5678"}, Case{"+12345678901", "+1 234-567-8901"},
          Case{"+6281234567890", "+62 812-345-67890"}, Case{"+5511987654321", "+55 11 9876-54321"},
          Case{"+44771234", "+44771234"}}) {
        Clear();
        TypeEach(c.typed);
        EXPECT_EQ(PhoneInput()->text, c.shown) << c.typed;
    }
    Clear();
    TypeEach("+86138");
    ASSERT_EQ(PhoneInput()->text, "+86 138");
    // Each text is one character shorter than the last, as with backspace. If the blank came back
    // at "+86 ", the player could never delete past it.
    D::Type(PhoneInput(), "+86 13");
    D::Type(PhoneInput(), "+86 1");
    D::Type(PhoneInput(), "+86 ");
    EXPECT_EQ(PhoneInput()->text, "+86 ");
    // With the Delete key held, a longer text (a replaced selection) gets no separator either.
    Clear();
    engine::Keyboard::Hold(engine::HeldKey::Delete);
    PumpFrames(1);
    // The same characters give "+86 1" when no key is held.
    TypeEach("+861");
    EXPECT_EQ(PhoneInput()->text, "+861");
}

TEST_F(PhoneVerifyTest, SendsTheNumberWithoutSeparatorsAndNothingThatIsNoNumber) {
    Enter();
    Open(UICtrlMsg::OpenGetVerifyCodeUI);
    D::Type(PhoneInput(), "abc");
    D::Click(PhoneDialog()->View()->m_child6);
    D::Type(PhoneInput(), "");
    D::Click(PhoneDialog()->View()->m_child6);
    PumpFrames(3);
    EXPECT_EQ(ReceivedOf("C2S_get_verify_code"), 0u);
    // The blank and the dashes are dropped before sending, but the leading plus stays.
    D::Type(PhoneInput(), "+86 138-1234-5678");
    D::Click(PhoneDialog()->View()->m_child6);
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_get_verify_code") == 1; }));
    EXPECT_EQ(SentNumber(), "+8613812345678");
    EXPECT_EQ(phoneUI_->PhoneNumber(), "+8613812345678");
}

TEST_F(PhoneVerifyTest, ThePickerScrollsToTheFirstRowOfTheDialCodeAndAPickedRowIsShown) {
    Enter();
    Open(UICtrlMsg::OpenGetVerifyCodeUI);
    // US is selected so that two behaviours can be told apart: the list scrolls to the first row
    // with dial code 1, not to the row of the selected country.
    GetVerifyCodeUICtrl::selectedCountry() = GetVerifyCodeUICtrl::getCountryPhoneInfo("US");
    D::Click(PhoneDialog()->View()->m_child2);
    PumpFrames(3);
    CountryListDialogUI* picker = countryUI_->ViewNow().get();
    ASSERT_NE(picker, nullptr);
    engine::ui::UiList* list = picker->View()->m_child1;
    EXPECT_TRUE(list->isVirtual());
    EXPECT_EQ(D::Count(list), 236);
    EXPECT_FLOAT_EQ(list->scrollPosY(), 150) << "Antigua, the first +1 row";
    const auto& rows = picker->Countries();
    // The row is looked up by short name, so the test does not depend on where GB stands in the
    // table.
    const auto gbAt = std::find_if(rows.begin(), rows.end(),
                                   [](const CountryPhonePtr& c) { return c->shortName == "GB"; });
    ASSERT_NE(gbAt, rows.end());
    engine::ui::UiObject* gbRow = list->GetChildAt(static_cast<int>(gbAt - rows.begin()));
    CountryListItem* gb = picker->ItemOf(gbRow);
    ASSERT_NE(gb, nullptr);
    EXPECT_EQ(D::Text(gb->View()->m_child1), "United Kingdom(+44)");
    D::Click(gbRow);
    PumpFrames(3);
    EXPECT_EQ(countryUI_->ViewNow(), nullptr) << "the picker closed";
    EXPECT_EQ(Selected(), "GB");
    EXPECT_EQ(PhoneInput()->text, "+44");
}

TEST_F(PhoneVerifyTest, AVerifiedCodeHandsTheNumberToTheAccountAndLogsItMasked) {
    Enter();
    AskForCode("+86 138 1234 5678");
    const std::string number = "+8613812345678";
    EXPECT_EQ(phoneUI_->ViewNow(), nullptr) << "the number dialog gave way to the code dialog";
    ASSERT_NE(CodeView(), nullptr);
    EXPECT_EQ(D::Text(CodeView()->m_child1),
              "Enter the code that was sent to [color=#33ffff]\n" + number + "[/color]");
    EXPECT_TRUE(CodeView()->m_child3->focused());
    // A wrong code: status 500, and the dialog stays for another try.
    SubmitCode("000000x");
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_verify_code") == 1; }));
    // The wait above ends when the server has the request. These frames let the client read the
    // answer, or the open dialog would prove nothing.
    PumpFrames(5);
    EXPECT_NE(CodeView(), nullptr);
    EXPECT_EQ(Info().infoData.personal.value_or(proto::Personal{}).mobile, "");
    // The server's answer carries "err": "" with status 200: a success.
    LogCapture logs;
    // The log capture starts after the number was sent, so the log checks below cover the
    // verification step alone.
    const auto code = phones_->SentCode(Uid(), number);
    ASSERT_TRUE(code);
    SubmitCode(" " + *code + " ");
    ASSERT_TRUE(Settle([&] { return codeUI_->ViewNow() == nullptr; }));
    PumpFrames(3);
    EXPECT_EQ(ReceivedData("C2S_verify_code").back().value("code", ""), *code) << "trimmed";
    EXPECT_EQ(phones_->Mobile(Uid()), number);
    ASSERT_TRUE(Info().infoData.personal);
    EXPECT_EQ(Info().infoData.personal->mobile, number);
    EXPECT_TRUE(logs.Contains("[OnS2CVerifyCode]响应验证手机号 mobile:***********678"));
    // Searching without the country code also catches a line that prints the number without its
    // prefix.
    EXPECT_FALSE(logs.ContainsSubstring("13812345678"));
}

TEST_F(PhoneVerifyTest, AServerErrorIsToastedAndClosesTheDialog) {
    Enter();
    // Replaces the installed handler for this request type; the other requests are still answered
    // as before.
    server_->On("C2S_get_verify_code", server::Script::Refuse("too many requests"));
    Open(UICtrlMsg::OpenGetVerifyCodeUI);
    D::Type(PhoneInput(), "+8613812345678");
    D::Click(PhoneDialog()->View()->m_child6);
    ASSERT_TRUE(Settle([&] { return phoneUI_->ViewNow() == nullptr; }));
    EXPECT_EQ(toasts_, std::vector<std::string>{"too many requests"});
    EXPECT_EQ(codeUI_->ViewNow(), nullptr);
    // The code dialog the same way.
    Open(UICtrlMsg::OpenVerifyCodeUI, std::string("+8613812345678"));
    server_->On("C2S_verify_code", server::Script::Refuse("code expired"));
    SubmitCode("123456");
    ASSERT_TRUE(Settle([&] { return codeUI_->ViewNow() == nullptr; }));
    EXPECT_EQ(toasts_.back(), "code expired");
    EXPECT_EQ(phones_->Mobile(Uid()), "");
}

TEST_F(PhoneVerifyTest, EscapeHeldClosesEitherDialog) {
    Enter();
    Open(UICtrlMsg::OpenGetVerifyCodeUI);
    Open(UICtrlMsg::OpenVerifyCodeUI, std::string("+8613812345678"));
    ASSERT_NE(PhoneDialog(), nullptr);
    ASSERT_NE(CodeView(), nullptr);
    // Both dialogs are open at once, and the one held key has to close the two of them.
    engine::Keyboard::Hold(engine::HeldKey::Escape);
    PumpFrames(3);
    EXPECT_EQ(phoneUI_->ViewNow(), nullptr);
    EXPECT_EQ(codeUI_->ViewNow(), nullptr);
}

TEST_F(PhoneVerifyTest, TermsAndPrivacyOpenOnlyWebAddresses) {
    Enter();
    Open(UICtrlMsg::OpenGetVerifyCodeUI);
    auto& opened = eng().app().openedUrls;
    opened.clear();
    D::Click(PhoneDialog()->View()->m_child8);
    D::Click(PhoneDialog()->View()->m_child10);
    EXPECT_EQ(opened, (std::vector<std::string>{AppCommonVOStatic::Instance()->ServiceAgreement,
                                                AppCommonVOStatic::Instance()->PrivacyPolicyLink}));
    opened.clear();
    // The address is shared static state, so it is put back before the check and later tests see
    // the usual value. The replacement has a scheme that is not a web one, and the click must open
    // nothing.
    const std::string kept = AppCommonVOStatic::Instance()->ServiceAgreement;
    AppCommonVOStatic::Instance()->ServiceAgreement = "intent://settings#Intent;end";
    D::Click(PhoneDialog()->View()->m_child8);
    AppCommonVOStatic::Instance()->ServiceAgreement = kept;
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace pelorim::test
