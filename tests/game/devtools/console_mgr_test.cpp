/*
 * Checks how log lines and escaped exceptions reach the log files and the channel's error reports.
 * ConsoleMgr opens a Received and an Unhandled file when IsDebugBuild is set; errors and
 * exceptions are reported with or without files. A report passes through ChannelMgr and arrives
 * only as frames run, so tests that expect one start ChannelMgr first and call Frame() before they
 * look. The flag and the file opener must be set before Init().
 */
#include "game/devtools/console_mgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/debug.h"
#include "engine/native/java_runtime.h"
#include "engine/native/native_messenger.h"
#include "engine/unhandled_exception.h"
#include "framework/core/app_const.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/core/path_util.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/channel_mgr.h"
#include "game/platform/channel_android.h"
#include "game/platform/channel_simulated_plugin.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/recording_channel.h"

namespace pelorim {
namespace {

namespace fs = std::filesystem;
using engine::LogType;

// A channel that records the error reports the native side would get.
class ReportingChannel : public test::RecordingChannel {
  public:
    std::vector<std::string> reports;
    void reportError(const std::string& error) override { reports.push_back(error); }
};

// A file that cannot be opened gives an empty text too, so an empty result alone does not show
// that the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Throws out of every Update, which is how the tests get an exception past all game code to the
// engine's handler.
struct Thrower : engine::Component {
    void Update() override { throw std::runtime_error("escaped"); }
};

class ConsoleMgrTest : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        channel_ = std::make_shared<ReportingChannel>();
        Channel::Set(channel_);
    }
    ConsoleMgr* Start(bool writeLogFile) {
        // The flag has to be set before Init(), where the decision to open files is made.
        AppConst().IsDebugBuild = writeLogFile;
        ConsoleMgr* mgr = ConsoleMgr::Instance();
        mgr->Init();
        return mgr;
    }
    // ChannelMgr listens for the error reports from its Init on, as in the manager list.
    void StartChannelMgr() {
        TimerMgr::Instance()->Init();
        ChannelMgr::Instance()->Init();
    }
    fs::path LogDir() const { return fs::path(PathUtil::GetPersistentPath()) / "Log"; }
    std::vector<std::string> LogFiles() const {
        std::vector<std::string> names;
        // A missing folder counts as having no files; the directory iterator would throw on it.
        if (!fs::exists(LogDir())) return names;
        for (auto& e : fs::directory_iterator(LogDir())) names.push_back(e.path().filename());
        // Directory order is unspecified. Sorting puts Received before Unhandled, which the tests
        // rely on when they index the list.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::shared_ptr<ReportingChannel> channel_;
};

TEST_F(ConsoleMgrTest, WithTheFlagOffNoFileIsTouchedYetErrorsAndExceptionsAreReported) {
    fs::create_directories(LogDir());
    // An old file is planted because emptying the folder is part of opening the log files, so its
    // survival shows that the folder was left alone.
    std::ofstream(LogDir() / "old.log") << "old";
    Start(false);
    LogUtil::LogError("before the listener");  // nobody waits for reports yet: dropped
    StartChannelMgr();
    LogUtil::LogError("e1");
    engine::Debug::LogException("x1");
    LogUtil::Log("plain");
    LogUtil::LogWarning("careful");
    Frame();
    EXPECT_EQ(LogFiles(), std::vector<std::string>{"old.log"});
    // Five lines were logged and two reports arrive: the first error came before anyone listened,
    // and plain lines and warnings are not reported.
    ASSERT_EQ(channel_->reports.size(), 2u);
    EXPECT_TRUE(channel_->reports[0].starts_with("ERROR: e1\n")) << channel_->reports[0];
    EXPECT_TRUE(channel_->reports[0].ends_with("|->EndReportError"));
    EXPECT_TRUE(channel_->reports[1].starts_with("EXCEPTION: x1\n"));
}

TEST_F(ConsoleMgrTest, WithTheFlagOnTheFolderIsEmptiedAndEachTypeIsWrittenAsItsEntry) {
    // Both a folder and a file are left over from before, and the count of exactly two entries
    // below shows that each of them is removed.
    fs::create_directories(LogDir() / "sub");
    std::ofstream(LogDir() / "Received_old.log") << "old";
    ConsoleMgr* mgr = Start(true);
    const auto files = LogFiles();
    ASSERT_EQ(files.size(), 2u);
    const std::regex received(R"(Received_(\d{4}-\d\d-\d\d_\d\d\.\d\d\.\d\d)\.log)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(files[0], m, received)) << files[0];
    // The time captured from the first name must appear in the second, so both files of a run
    // share one stamp and can be matched.
    EXPECT_EQ(files[1], "Unhandled_" + m[1].str() + ".log");

    // The callback is called directly, so the stack text is known and the whole file can be
    // compared. A plain line is written without its stack, warnings and asserts with it, and
    // errors and exceptions also get the end mark.
    mgr->OnLogReceivedCallback("m", "st", LogType::Log);
    mgr->OnLogReceivedCallback("w", "st", LogType::Warning);
    mgr->OnLogReceivedCallback("e", "st", LogType::Error);
    mgr->OnLogReceivedCallback("x", "st", LogType::Exception);
    mgr->OnLogReceivedCallback("a", "st", LogType::Assert);
    // A value outside the enum still gives an entry, with empty level and type and without the
    // stack.
    mgr->OnLogReceivedCallback("u", "st", static_cast<LogType>(9));
    const std::string text = ReadFile(mgr->ReceivedLogPath());
    const std::string t = R"(\[\d\d:\d\d:\d\d\] )";
    const std::regex entries(t + R"(\[INFO\] \(Log\): m\n)" + t +
                             R"(\[WARN\] \(Warning\): w\nst\n)" + t +
                             R"(\[ERROR\] \(Error\): e\nst\|->EndReportError\n)" + t +
                             R"(\[ERROR\] \(Exception\): x\nst\|->EndReportError\n)" + t +
                             R"(\[DEBUG\] \(Assert\): a\nst\n)" + t + R"(\[\] \(\): u\n)");
    EXPECT_TRUE(std::regex_match(text, entries)) << text;
}

TEST_F(ConsoleMgrTest, AnEscapedExceptionWritesItsReportAndAMissingExceptionNothing) {
    ConsoleMgr* mgr = Start(true);
    // A null exception has nothing to describe and must write no entry; the text "nowhere" is its
    // trace and is searched for below.
    mgr->OnUnresolvedExceptionCallback({nullptr, true, "nowhere", ""});
    engine::GameObject::Create("T")->AddComponent<Thrower>();
    Frame();
    const std::string text = ReadFile(mgr->UnhandledLogPath());
    EXPECT_NE(text.find("] [ERROR] (UnresolvedException): \nExceptionMessage:escaped "
                        "IsTerminating:False\nExceptionSource:Thrower.Update ExceptionStackTrace:"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Exception:std::runtime_error: escaped\n"), std::string::npos);
    EXPECT_EQ(text.find("nowhere"), std::string::npos);
    // The log line of the escape went to the received-log file as an Exception entry.
    EXPECT_NE(ReadFile(mgr->ReceivedLogPath()).find("[ERROR] (Exception): escaped (in Thrower"),
              std::string::npos);
}

TEST_F(ConsoleMgrTest, AfterDisposeBeforeNothingIsWrittenOrReported) {
    ConsoleMgr* mgr = Start(true);
    StartChannelMgr();
    // The paths are copied while the manager still has its files, so the files can be read after
    // it is disposed.
    const fs::path received = mgr->ReceivedLogPath(), unhandled = mgr->UnhandledLogPath();
    mgr->DisposeBefore();
    // Both ways into the manager, a logged error and an escaped exception, are tried between
    // DisposeBefore() and Dispose(), so it must have stopped listening already in the first step.
    LogUtil::LogError("late");
    engine::GameObject::Create("T")->AddComponent<Thrower>();
    Frame();
    mgr->Dispose();
    EXPECT_TRUE(channel_->reports.empty());
    EXPECT_EQ(ReadFile(received), "");
    EXPECT_EQ(ReadFile(unhandled), "");
}

TEST_F(ConsoleMgrTest, TwoThreadsLoggingAtOnceGiveWholeLinesAndTheirReportsArrive) {
    ConsoleMgr* mgr = Start(true);
    StartChannelMgr();
    constexpr int kLines = 10000;
    auto writer = [](char who) {
        // Each thread repeats its own letter 40 times, so a line torn or mixed by the other thread
        // no longer matches the pattern below.
        const std::string line(40, who);
        for (int i = 0; i < kLines; ++i) LogUtil::Log(line);
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    // A third thread logs one error while the two writers may still be running, which puts an
    // entry of several lines among theirs.
    std::thread([] { LogUtil::LogError("from a worker"); }).join();
    a.join();
    b.join();
    std::ifstream in(mgr->ReceivedLogPath());
    const std::regex whole(R"(\[\d\d:\d\d:\d\d\] \[INFO\] \(Log\): (a{40}|b{40}))");
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        // The error entry spreads over its first line, the stack lines and the end mark. These are
        // skipped, so the count covers only the two writers, 2 * 10000 = 20000 lines.
        if (line.find("worker") != std::string::npos || line.starts_with("at ") ||
            line == "|->EndReportError")
            continue;
        ++count;
        ASSERT_TRUE(std::regex_match(line, whole)) << line;
    }
    EXPECT_EQ(count, 2 * kLines);
    // The worker's report is posted in the next frame and delivered through ChannelMgr.
    Frame();
    Frame();
    ASSERT_EQ(channel_->reports.size(), 1u);
    EXPECT_TRUE(channel_->reports[0].starts_with("ERROR: from a worker\n"));
}

TEST_F(ConsoleMgrTest, AFolderThatCannotBeMadeGivesOneWarningAndTheRunGoesOn) {
    // The persistent folder sits below a plain file, so no folder can be made there.
    const fs::path blocker = dir_.path() / "blocker";
    std::ofstream(blocker) << "x";
    // The old engine is destroyed before the new one is built, and the changed path takes effect
    // through the new one. The singleton root and the channel are then set up again.
    engine_.reset();
    config_.persistentDataPath = blocker / "persistent";
    engine_ = std::make_unique<engine::Engine>(config_);
    MakeSingletonRoot();
    Channel::Set(channel_);
    ConsoleMgr* mgr = Start(true);
    EXPECT_EQ(log_.CountOfType(LogType::Warning), 1u);
    EXPECT_TRUE(log_.ContainsSubstring("[ConsoleMgr]No log files this run: "));
    // An empty path tells callers that there is no file this run.
    EXPECT_EQ(mgr->ReceivedLogPath(), fs::path());
    StartChannelMgr();
    LogUtil::LogError("still reported");
    // Reporting does not depend on the files, so the error still arrives.
    Frame();
    EXPECT_EQ(channel_->reports.size(), 1u);
}

// A stream that refuses every write.
std::unique_ptr<std::ostream> BrokenStream(const fs::path&) {
    // A stream without a buffer is in the bad state from the start, so every write fails. The
    // pointer itself is not null, so to the manager the file counts as opened and the failure
    // comes only when it writes.
    return std::make_unique<std::ostream>(nullptr);
}

TEST_F(ConsoleMgrTest, AWriteThatKeepsFailingIsLoggedOnceAndCannotRecurse) {
    AppConst().IsDebugBuild = true;
    ConsoleMgr* mgr = ConsoleMgr::Instance();
    mgr->SetFileOpener(BrokenStream);
    mgr->Init();
    StartChannelMgr();
    // Clearing drops the lines of the start, so the two counted below come from the one Log call.
    log_.Clear();
    LogUtil::Log("one line");
    // The line, then its one failure line (which is reported, not written again).
    ASSERT_EQ(log_.lines().size(), 2u);
    EXPECT_TRUE(log_.texts()[1].starts_with(
        "[ConsoleMgr]OnLogReceivedCallback Exception:the log file could not be written\n"
        "LogType: Log Log: one line"))
        << log_.texts()[1];
    Frame();
    // The failure line is itself an error, so it goes out as a report. Writing it to the broken
    // file as well would fail again and log again without end.
    ASSERT_EQ(channel_->reports.size(), 1u);
    EXPECT_TRUE(channel_->reports[0].starts_with("ERROR: [ConsoleMgr]OnLogReceivedCallback"));

    log_.Clear();
    // The other callback is called directly with a real exception, since a null one would be
    // passed over before any write. It too must log its failure just once.
    mgr->OnUnresolvedExceptionCallback(
        {std::make_exception_ptr(std::runtime_error("boom")), false, "here", ""});
    EXPECT_EQ(log_.Count("[ConsoleMgr]OnUnresolvedExceptionCallback Exception:the log file could "
                         "not be written"),
              1u);
}

TEST_F(ConsoleMgrTest, AFileThatCannotBeOpenedGivesOneWarningAndNoFiles) {
    AppConst().IsDebugBuild = true;
    ConsoleMgr* mgr = ConsoleMgr::Instance();
    // Here the opener returns null, which means the file could not be opened at all. That ends in
    // one warning at Init(), and later lines are not tried, so no write errors follow.
    mgr->SetFileOpener([](const fs::path&) { return std::unique_ptr<std::ostream>(); });
    mgr->Init();
    EXPECT_EQ(log_.CountOfType(LogType::Warning), 1u);
    LogUtil::Log("nothing to write to");
    EXPECT_EQ(log_.CountOfType(LogType::Error), 0u);
    EXPECT_EQ(mgr->UnhandledLogPath(), fs::path());
}

// On a phone without a debug build: the channel's "debug" answer turns the files off before the
// managers start, and the reports reach the simulated native side's "reportError".
TEST_F(ConsoleMgrTest, OnAReleasePhoneTheReportsReachTheNativeSideAndNoFileIsWritten) {
    FrameworkAppConfig().PackageName = "com.example.app";
    CryptoKeys::Set("DevZysiOuiEea174", "DexIcmeRzhNr3739");
    auto& java = engine::native::JavaRuntime::Get();
    java.SetAttached(true);
    engine::native::NativeMessenger::Get();
    // The answer must be in place before Channel::Init, which asks for it and sets IsDebugBuild
    // from it.
    ChannelSimulatedPlugin::Install().settings().debug = false;
    Channel::Init(std::make_shared<AndroidChannel>());
    // Without this the rest would prove nothing, since a debug build would write the files.
    ASSERT_FALSE(AppConst().IsDebugBuild);
    ConsoleMgr::Instance()->Init();
    StartChannelMgr();
    // The calls made during the start are dropped, so only the report of the error below is left
    // to find.
    java.ClearCalls();
    LogUtil::LogError("native sees this");
    Frame();
    std::vector<std::string> reported;
    // Method names are matched by their end, so a prefix in front of reportError does not matter.
    // Calls without arguments are passed over because the text is read from the first one.
    for (const auto& call : java.calls())
        if (call.method.ends_with("reportError") && !call.args.empty())
            reported.push_back(call.args[0].AsText());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with("ERROR: native sees this\n")) << reported[0];
    // Not even the empty folder may be made on such a phone.
    EXPECT_FALSE(fs::exists(LogDir()));
}

}  // namespace
}  // namespace pelorim
