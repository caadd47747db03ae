/*
 * Routes engine log lines and unhandled exceptions to error reports and log files. The work is
 * done in a shared Sink, to which the manager's public callbacks and the registered ones both
 * lead. OnLine reports errors first and then writes the line to the received file, while
 * OnException writes only to the unhandled file. Init must prepare the sink before registering
 * callbacks, since they can arrive on any thread straight away. Shutdown runs in the reverse
 * sense: DisposeBefore stops intake, then Dispose closes the writers and unregisters.
 */
#include "game/devtools/console_mgr.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "framework/core/app_const.h"
#include "framework/core/log_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/path_util.h"

namespace pelorim {

using engine::LogType;

namespace {

// Reserved once per builder; the builders are cleared and refilled for each entry, so typical
// lines need no new allocation. Longer entries still fit, as the string grows.
constexpr size_t kBuilderCapacity = 4096;
constexpr const char* kEndReportError = "|->EndReportError";

std::tm LocalNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // Fills the caller's own struct, unlike localtime with its shared static buffer; this matters
    // because log lines are stamped on several threads.
    localtime_r(&now, &local);
    return local;
}

std::string Stamp(const char* format) {
    const std::tm local = LocalNow();
    char text[64];
    // strftime returns 0 when the result does not fit, which gives an empty string. The longest
    // format used here yields 19 characters, well within the 64.
    const size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

// The long time form of the time of day: hours, minutes and seconds.
std::string TimeOfDay() {
    return Stamp("%H:%M:%S");
}

std::unique_ptr<std::ostream> OpenFile(const std::filesystem::path& path) {
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    // Failure is signalled by null, not by an exception, and Init tests for that.
    if (!*file) return nullptr;
    return file;
}

// Set while this thread handles a line, so the error line of a failed write, which comes back
// through the engine's log, is not written again.
thread_local bool t_handlingLine = false;

// Clears the flag on every way out of OnLine, exceptions included. It does not nest: the inner
// destructor would clear the flag early, so OnLine checks the flag before creating one.
struct HandlingLine {
    HandlingLine() { t_handlingLine = true; }
    ~HandlingLine() { t_handlingLine = false; }
    HandlingLine(const HandlingLine&) = delete;
    HandlingLine& operator=(const HandlingLine&) = delete;
};

// Writes one formatted entry and flushes; the failure's text, or empty.
std::string WriteEntry(std::ostream& writer, const std::string& text) {
    try {
        writer << text << '\n';
        writer.flush();
        if (!writer) {
            // A failed stream ignores further output until its state is cleared. Resetting it lets
            // the next entry be tried, so a passing failure loses one entry rather than all later
            // ones.
            writer.clear();
            return "the log file could not be written";
        }
    } catch (const std::exception& e) {
        // Reached when the stream is set to throw or its buffer code lets an exception out; the
        // state is reset for the same reason as above.
        writer.clear();
        return e.what();
    }
    return std::string();
}

}  // namespace

// The state the engine's callbacks reach from any thread; it outlives the manager for a call
// still under way when the manager goes.
struct ConsoleMgr::Sink {
    std::mutex mutex;  // the buffers and the writers
    std::string receivedLogBuilder, unhandledLogBuilder;
    std::unique_ptr<std::ostream> receivedLogWriter, unhandledLogWriter;
    std::filesystem::path receivedPath, unhandledPath;
    // Atomic because callbacks test it without taking the mutex.
    std::atomic<bool> disposed{false};
    std::atomic<bool> writeLogFile{false};
    // Set in Init before the callbacks are registered, then compared in Report to choose between
    // posting and queueing.
    std::thread::id mainThread;
    FileOpener opener = OpenFile;

    std::mutex reportMutex;  // reports of other threads, posted in the next frame
    std::vector<std::string> pendingReports;

    // Takes the text by value so that it can be moved into the dispatcher or the queue.
    void Report(std::string text) {
        if (std::this_thread::get_id() == mainThread) {
            Post(std::move(text));
            return;
        }
        // A separate lock from the one for the writers, so queueing a report never waits for file
        // output.
        std::lock_guard lock(reportMutex);
        pendingReports.push_back(std::move(text));
    }

    // Main thread: the dispatcher queues it only when some listener (ChannelMgr) waits.
    static void Post(std::string text) {
        if (!engine::Engine::Current()) return;
        if (ChannelDispatcher* d = ChannelDispatcher::Existing())
            d->Dispatch(ChannelRawMsg::ReportError, std::any(std::move(text)));
    }

    void PostPending() {
        std::vector<std::string> reports;
        {
            std::lock_guard lock(reportMutex);
            // Swapping under the lock and posting after it keeps other threads from waiting while
            // reports are dispatched. Reports queued meanwhile go out in the next frame.
            reports.swap(pendingReports);
        }
        // Reports already taken from the queue are dropped here once disposal has begun.
        if (disposed) return;
        for (auto& r : reports) Post(std::move(r));
    }

    void OnLine(const std::string& message, const std::string& stackTrace, LogType type);
    void OnException(const engine::UnhandledExceptionEventArgs& args);

    // Taking the lock lets an entry being written finish first. Later callbacks find a null writer
    // and return.
    void CloseWriters() {
        std::lock_guard lock(mutex);
        receivedLogBuilder.clear();
        unhandledLogBuilder.clear();
        receivedLogWriter.reset();
        unhandledLogWriter.reset();
    }
};

ConsoleMgr::ConsoleMgr() : sink_(std::make_shared<Sink>()) {}

ConsoleMgr::~ConsoleMgr() {
    Unregister();
}

bool ConsoleMgr::IsWriteLogFile() {
    return AppConst().IsDebugBuild;
}

// Asserts are labelled DEBUG, and errors and exceptions share ERROR; TypeLabel keeps those two
// apart in the entry.
const char* ConsoleMgr::LevelLabel(LogType type) {
    switch (type) {
        case LogType::Error:
        case LogType::Exception:
            return "ERROR";
        case LogType::Assert:
            return "DEBUG";
        case LogType::Warning:
            return "WARN";
        case LogType::Log:
            return "INFO";
    }
    return "";
}

const char* ConsoleMgr::TypeLabel(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "";
}

void ConsoleMgr::SetFileOpener(FileOpener opener) {
    sink_->opener = std::move(opener);
}

std::filesystem::path ConsoleMgr::ReceivedLogPath() const {
    std::lock_guard lock(sink_->mutex);
    // The stored path is returned only while its writer is open, since the path is set before
    // opening and remains after closing.
    return sink_->receivedLogWriter ? sink_->receivedPath : std::filesystem::path();
}

std::filesystem::path ConsoleMgr::UnhandledLogPath() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->unhandledLogWriter ? sink_->unhandledPath : std::filesystem::path();
}

void ConsoleMgr::Init() {
    BaseMgr::Init();
    Sink& sink = *sink_;
    sink.mainThread = std::this_thread::get_id();
    // Needed when Init follows a Dispose; otherwise the sink would go on ignoring every line.
    sink.disposed = false;
    sink.writeLogFile = IsWriteLogFile();
    if (sink.writeLogFile) {
        std::string failure;
        try {
            const std::string folder = PathUtil::GetPersistentPath() + "Log/";
            PathUtil::ClearDirectory(folder);
            const std::string stamp = Stamp("%Y-%m-%d_%H.%M.%S");
            // Held to the end of the try block only. It must be released before CloseWriters
            // below, which locks the same non-recursive mutex.
            std::lock_guard lock(sink.mutex);
            sink.receivedLogBuilder.reserve(kBuilderCapacity);
            sink.unhandledLogBuilder.reserve(kBuilderCapacity);
            sink.receivedPath = folder + "Received_" + stamp + ".log";
            sink.unhandledPath = folder + "Unhandled_" + stamp + ".log";
            sink.receivedLogWriter = sink.opener(sink.receivedPath);
            // The second file is not tried when the first could not be opened.
            if (sink.receivedLogWriter) sink.unhandledLogWriter = sink.opener(sink.unhandledPath);
            if (!sink.receivedLogWriter || !sink.unhandledLogWriter)
                failure = "a log file could not be opened in " + folder;
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure.empty()) {
            // Drops a file that did open, so the run has both files or neither. writeLogFile stays
            // set; the null writers are what make the callbacks return without writing.
            sink.CloseWriters();
            // Before the callbacks are registered: this warning is not itself captured.
            LogUtil::LogWarning("[ConsoleMgr]No log files this run: " + failure);
        }
    }
    Unregister();  // a second Init registers once
    // The log and exception callbacks own the sink, so a call in progress keeps it alive after the
    // manager is gone. The frame hook holds a weak reference and does nothing once the sink has
    // been freed.
    std::weak_ptr<Sink> weak = sink_;
    auto shared = sink_;
    logCallbackId_ = engine::Debug::AddLogCallback(
        [shared](const std::string& message, const std::string& stackTrace, LogType type) {
            shared->OnLine(message, stackTrace, type);
        });
    exceptionCallbackId_ = engine::UnhandledException::AddCallback(
        [shared](const engine::UnhandledExceptionEventArgs& args) { shared->OnException(args); });
    engine::UnhandledException::InstallTerminateHandler();
    frameHookId_ = engine::Engine::Get().AddFrameHook(engine::FramePhase::EarlyUpdate, [weak] {
        if (auto s = weak.lock()) s->PostPending();
    });
}

void ConsoleMgr::DisposeBefore() {
    BaseMgr::DisposeBefore();
    // Set ahead of Dispose so that callbacks arriving during shutdown return early, before any
    // report or write.
    sink_->disposed = true;
}

void ConsoleMgr::Dispose() {
    BaseMgr::Dispose();
    // The writers close before the callbacks are removed; a callback arriving in between meets the
    // disposed flag or a null writer.
    if (sink_->writeLogFile) sink_->CloseWriters();
    Unregister();
}

// Called from Init, Dispose and the destructor. An id of 0 means not registered, so repeated calls
// do nothing.
void ConsoleMgr::Unregister() {
    if (logCallbackId_) engine::Debug::RemoveLogCallback(logCallbackId_);
    if (exceptionCallbackId_) engine::UnhandledException::RemoveCallback(exceptionCallbackId_);
    if (frameHookId_)
        if (engine::Engine* e = engine::Engine::Current()) e->RemoveFrameHook(frameHookId_);
    logCallbackId_ = exceptionCallbackId_ = frameHookId_ = 0;
}

void ConsoleMgr::OnLogReceivedCallback(const std::string& message, const std::string& stackTrace,
                                       LogType type) {
    sink_->OnLine(message, stackTrace, type);
}

void ConsoleMgr::OnUnresolvedExceptionCallback(const engine::UnhandledExceptionEventArgs& args) {
    sink_->OnException(args);
}

void ConsoleMgr::Sink::OnLine(const std::string& message, const std::string& stackTrace,
                              LogType type) {
    Sink& sink = *this;
    if (sink.disposed) return;
    const bool isError = type == LogType::Error || type == LogType::Exception;
    std::string entry;
    if (isError) {
        entry = message + "\n" + stackTrace + kEndReportError;
        // Reported before the file check, so it goes out in builds without log files too. Error
        // "boom" with trace "at f\n" becomes "ERROR: boom\nat f\n|->EndReportError".
        sink.Report((type == LogType::Error ? "ERROR: " : "EXCEPTION: ") + entry);
    }
    // The error line of this thread's own failed write: reported above, not written again.
    if (t_handlingLine || !sink.writeLogFile) return;
    // Stays in force until the function returns, so it also covers the error line logged at the
    // end.
    HandlingLine handling;
    // Asserts and warnings carry their stack trace without the end marker, plain logs carry the
    // message alone, and errors reuse the entry built above.
    if (type == LogType::Assert || type == LogType::Warning)
        entry = message + "\n" + stackTrace;
    else if (!isError)
        entry = message;
    std::string failure;
    {
        std::lock_guard lock(sink.mutex);
        // Happens when the files could not be opened or have been closed since the flag was
        // tested.
        if (!sink.receivedLogWriter) return;
        std::string& b = sink.receivedLogBuilder;
        b.clear();
        // A warning "low" logged at noon starts as "[12:00:00] [WARN] (Warning): low", followed by
        // its stack trace on the next line.
        b.append("[").append(TimeOfDay()).append("] [").append(LevelLabel(type)).append("] (");
        b.append(TypeLabel(type)).append("): ").append(entry);
        failure = WriteEntry(*sink.receivedLogWriter, b);
    }
    // Outside the lock: this line comes back into this callback on this thread.
    if (!failure.empty())
        LogUtil::LogErrorFormat(
            "[ConsoleMgr]OnLogReceivedCallback Exception:{0}\nLogType: {1} Log: {2}", failure,
            engine::LogTypeName(type), entry);
}

void ConsoleMgr::Sink::OnException(const engine::UnhandledExceptionEventArgs& args) {
    Sink& sink = *this;
    // An event without an exception object is skipped, as the message and full text below are
    // taken from it.
    if (sink.disposed || !sink.writeLogFile || !args.exception) return;
    std::string failure;
    {
        std::lock_guard lock(sink.mutex);
        if (!sink.unhandledLogWriter) return;
        using engine::UnhandledException;
        std::string& b = sink.unhandledLogBuilder;
        b.clear();
        b.append("[").append(TimeOfDay()).append("] [ERROR] (UnresolvedException): \n");
        b.append("ExceptionMessage:").append(UnhandledException::MessageOf(args.exception));
        b.append(" IsTerminating:").append(args.isTerminating ? "True" : "False").append("\n");
        b.append("ExceptionSource:").append(args.source);
        b.append(" ExceptionStackTrace:").append(args.stackTrace).append("\n");
        b.append("Exception:").append(UnhandledException::FullTextOf(args.exception));
        b.append("\n").append(args.stackTrace);
        failure = WriteEntry(*sink.unhandledLogWriter, b);
    }
    // Logged after the lock is released, because the line comes back through OnLine, which takes
    // the same mutex. The thread flag is not set here, so OnLine may write this line to the
    // received file, whose writer is a separate one.
    if (!failure.empty())
        LogUtil::LogErrorFormat("[ConsoleMgr]OnUnresolvedExceptionCallback Exception:{0}", failure);
}

}  // namespace pelorim
