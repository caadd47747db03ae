// A desktop channel for tests: its version answers can be changed, and every call made on it
// after a login and every analytics event is recorded as one line ("sendUID(u1)").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/net/channel.h"

namespace pelorim::test {

// Turns each overridden channel action into a text line appended to `calls`, while the version, id
// and referrer getters answer from fields or a fixed value and leave no line. A test installs an
// instance, runs the code under test, then looks for exact lines with Called or reads `calls` for
// order and repeats. The analytics overrides share the "event(" prefix, so a line doesn't tell
// which of them was used.
class RecordingChannel : public BaseChannel {
  public:
    std::string verName = "1.0.0";
    int32_t verCode = 1;
    std::string referrer;
    std::vector<std::string> calls;

    std::string ver() override { return verName; }
    int32_t ver_code() override { return verCode; }
    std::string aid() override { return "aid-1"; }
    std::string getAdWords() override { return referrer; }

    void sendUID(const std::string& uid) override { Note("sendUID(" + uid + ")"); }
    void onProfileSignIn(const std::string& code) override {
        Note("onProfileSignIn(" + code + ")");
    }
    void setAdLimitConfig(const std::string& json) override {
        Note("setAdLimitConfig(" + json + ")");
    }
    void setIntstitlAdInterval(int32_t s) override {
        Note("setIntstitlAdInterval(" + std::to_string(s) + ")");
    }
    void setAdConfig(const std::string& json) override { Note("setAdConfig(" + json + ")"); }
    // The unnamed bool isn't recorded, so calls that differ only in it leave the same line. Name
    // "coin" with value 3 gives "event(coin,3)", just as onEventParam does with the text "3".
    void onEventValue(const std::string& name, int32_t value, bool) override {
        Note("event(" + name + "," + std::to_string(value) + ")");
    }
    void onEventParam(const std::string& name, const std::string& value) override {
        Note("event(" + name + "," + value + ")");
    }
    void onEvent(const std::string& name) override { Note("event(" + name + ")"); }
    using BaseChannel::onFBEvent;
    // Declaring this overload alone would hide the base's others of the same name; the
    // using-declaration above keeps them callable through this type.
    void onFBEvent(const std::string& name) override { Note("event(" + name + ")"); }
    void feedback(const std::string& text) override { Note("feedback(" + text + ")"); }
    void updateApp(const std::string& json) override { Note("updateApp(" + json + ")"); }
    void openAppInGooglePlayByPg(const std::string& pg) override {
        Note("openAppInGooglePlayByPg(" + pg + ")");
    }
    void queryPurchaseHistory() override { Note("queryPurchaseHistory()"); }

    // Compares whole lines, arguments included: after sendUID with "u1", "sendUID(u1)" is found
    // but "sendUID" is not.
    bool Called(const std::string& line) const {
        for (auto& c : calls)
            if (c == line) return true;
        return false;
    }
    // Installs a new recording channel as the active one and returns it.
    static std::shared_ptr<RecordingChannel> Install() {
        auto channel = std::make_shared<RecordingChannel>();
        Channel::Set(channel);
        return channel;
    }

  private:
    void Note(std::string line) { calls.push_back(std::move(line)); }
};

}  // namespace pelorim::test
