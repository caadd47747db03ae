// The local game server as a program: serves ws:// (and wss:// when given a certificate) on
// 127.0.0.1 until SIGINT or SIGTERM, and prints each message it receives that no script answers.
// `game_server --help` lists the options (kHelp below).
//
// The start-up checks what it needs before it makes anything (the ports, the certificate and its
// key, the shipped tables) and stops with a message naming the file, port or key at fault and
// what to do. A start-up that fails after the database was made (the ready file cannot be
// written, a port was taken meanwhile) removes the files it made, so that a failed start leaves
// nothing behind.
//
// Exit codes: 0 stopped by a signal, 1 a start-up failure, 2 a usage error, 70 a database
// reread failure while serving.
#include "server/game_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/error.hpp>
#include <boost/asio/ssl/context.hpp>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/path_util.h"
#include "server/certificate_authority.h"
#include "server/plain_mode.h"
#include "server/server_log.h"

#ifndef PELORIM_DEFAULT_TABLES
#define PELORIM_DEFAULT_TABLES "assets/Config"
#endif

namespace {

namespace fs = std::filesystem;
namespace srv = pelorim::server;

volatile std::sig_atomic_t stopRequested = 0;

constexpr const char* kHelp = R"(usage: game_server [OPTION]...
       game_server --make-dev-ca DIR

The local game server: WebSocket on 127.0.0.1, over ws:// and, with a certificate, wss://. With
--database it answers the game's logins, heartbeats and requests (the plain mode) and keeps every
account in that database; without it, it answers nothing and prints each message it receives.
It runs until SIGINT (Ctrl-C) or SIGTERM.

Listeners:
  --port N             the main listener's port: wss:// with --tls-cert, else ws://
                       (0 or absent: a free port, printed in the "listening on" line)
  --tls-cert FILE      serve wss:// with this certificate chain (PEM); needs --tls-key
  --tls-key FILE       the certificate's private key (PEM); needs --tls-cert
  --ws-port N          with --tls-cert: a ws:// listener on this port besides the wss:// one
                       (without --tls-cert, use --port for the ws:// listener)
  --ready-file FILE    once listening, write the main port into FILE (whole, through a rename)

The plain mode:
  --database FILE      keep the accounts and every ledger in the SQLite database FILE (made when
                       absent); an accounts.json beside it (an earlier version's book) is imported
                       once and renamed to accounts.json.imported
  --accounts FILE      the older option: the database pelorim.db in FILE's folder, importing FILE
  --tables DIR         the shipped client tables (the newest Client_*.json in DIR) the plain mode
                       takes its rules from, such as the first-invitation reward
                       (default: )" PELORIM_DEFAULT_TABLES R"()
  --gifts-credit-exchange-rate N
                       diamonds per gift unit (one dollar) of a conversion, announced in the login
                       reply (default 1000; 0 refuses every conversion)
  --login-time-limit S close a connection not logged in within S seconds (default 30)
  --idle-timeout S     close a connection that sent nothing for S seconds, not even the answer to
                       the keep-alive ping sent after half of it (default 300)

Limits:
  --max-connections N  the most connections open at once (default 60, which keeps the server
                       within its memory budget; fewer when the open-file limit is lower)

Other:
  --make-dev-ca DIR    write a development certificate authority (DIR/dev-ca.pem, the client's
                       trust store) and a server certificate for localhost and 127.0.0.1
                       (DIR/dev-server-chain.pem, DIR/dev-server-key.pem) unless they are there,
                       then exit
  -h, --help           print this help and exit
  (--wss-port, --cert and --key are the older names of --port, --tls-cert and --tls-key.)

Environment:
  PELORIM_AES_KEY, PELORIM_AES_IV
                       the key and IV of binary frames, 16 characters each. A client whose
                       endpoints are not all wss:// (a ws:// endpoint) sends binary frames; without
                       these the server can read text frames only (wss:// clients), and says so at
                       start. The development values are "aesKey" and "aesIv" in
                       assets/settings.dev.json.

The server reads no settings file. It prints "listening on <url>" for each listener and a
"frames:" line saying which frame modes it can read.

Examples:
  game_server --database /tmp/pelorim-server/pelorim.db --port 8006
  game_server --make-dev-ca /tmp/pelorim-server/dev-ca
  game_server --database /tmp/pelorim-server/pelorim.db --port 8443 \
      --tls-cert /tmp/pelorim-server/dev-ca/dev-server-chain.pem \
      --tls-key /tmp/pelorim-server/dev-ca/dev-server-key.pem

Exit status: 0 when stopped by a signal, 1 when it cannot start (the message says why), 2 for a
wrong argument, 70 when the database fails under it.
)";

// A wrong argument: named with what is wrong; the program exits with 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A start-up that cannot go on: the message names the file, port or key and what to do.
class StartError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Args {
    bool help = false;
    std::optional<std::string> makeDevCa;
    std::optional<uint16_t> port, wsPort;
    std::string portOption = "--port";
    std::string cert, key, accounts, database, readyFile;
    std::string tables = PELORIM_DEFAULT_TABLES;
    srv::PlainModeSettings plain;
    int maxConnections = 0;
    std::optional<int> loginTimeLimit;
    std::optional<int> idleTimeout;
};

// A whole decimal number from `min` to `max`, or a usage error naming the option.
long ParseNumber(const std::string& option, const std::string& text, long min, long max,
                 const char* what) {
    errno = 0;
    char* end = nullptr;
    const long value = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || errno == ERANGE || value < min || value > max)
        throw UsageError(option + ": '" + text + "' is not " + what);
    return value;
}

uint16_t ParsePort(const std::string& option, const std::string& text) {
    return uint16_t(ParseNumber(option, text, 0, 65535, "a port (a whole number from 0 to 65535)"));
}

Args ParseArgs(int argc, char** argv) {
    Args a;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            a.help = true;
            return a;
        }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1] != "--"))
                throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--make-dev-ca") {
            a.makeDevCa = value();
        } else if (arg == "--port" || arg == "--wss-port") {
            a.port = ParsePort(arg, value());
            a.portOption = arg;
        } else if (arg == "--ws-port") {
            a.wsPort = ParsePort(arg, value());
        } else if (arg == "--tls-cert" || arg == "--cert") {
            a.cert = value();
        } else if (arg == "--tls-key" || arg == "--key") {
            a.key = value();
        } else if (arg == "--accounts") {
            a.accounts = value();
        } else if (arg == "--database") {
            a.database = value();
        } else if (arg == "--tables") {
            a.tables = value();
        } else if (arg == "--ready-file") {
            a.readyFile = value();
        } else if (arg == "--gifts-credit-exchange-rate") {
            a.plain.giftsCreditExchangeRate = int32_t(ParseNumber(
                arg, value(), 0, 2147483647, "a number of diamonds (a whole number, 0 or more)"));
        } else if (arg == "--max-connections") {
            a.maxConnections =
                int(ParseNumber(arg, value(), 1, 1 << 30, "a count (a whole number, 1 or more)"));
        } else if (arg == "--login-time-limit") {
            a.loginTimeLimit =
                int(ParseNumber(arg, value(), 1, 86400, "a number of seconds (1 to 86400)"));
        } else if (arg == "--idle-timeout") {
            a.idleTimeout =
                int(ParseNumber(arg, value(), 1, 86400, "a number of seconds (1 to 86400)"));
        } else {
            throw UsageError(arg.rfind("-", 0) == 0 ? "unknown option '" + arg + "'"
                                                    : "unexpected argument '" + arg + "'");
        }
    }
    if (a.makeDevCa && args.size() != 2)
        throw UsageError("--make-dev-ca DIR takes no other option");
    if (!a.cert.empty() && a.key.empty())
        throw UsageError("--tls-cert needs --tls-key (the certificate's private key)");
    if (a.cert.empty() && !a.key.empty())
        throw UsageError("--tls-key needs --tls-cert (the certificate chain it belongs to)");
    if (!a.accounts.empty() && !a.database.empty())
        throw UsageError("--database and --accounts name the same thing: give one of them");
    if (a.cert.empty() && a.port && a.wsPort)
        throw UsageError(
            "--ws-port is for a ws:// listener besides the wss:// one (with --tls-cert); without "
            "a certificate, " +
            a.portOption + " is the ws:// port: give one of them");
    return a;
}

int MakeDevCa(const std::string& dir) {
    try {
        auto files = srv::EnsureDevCertificates(dir);
        std::cout << (files.created ? "made " : "kept ") << files.caFile.string() << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "game_server: cannot make the development authority in " << dir << ": "
                  << e.what() << "\n";
        return 1;
    }
}

// ---- start-up checks: each makes nothing, and names what is wrong ----

// A file the server reads: it must open, else the reason.
void CheckReadable(const std::string& file, const std::string& what) {
    if (const std::optional<std::string> why = pelorim::FileUtil::WhyUnreadable(file))
        throw StartError("cannot read " + what + " " + file + ": " + *why);
}

void CheckCertificate(const std::string& cert, const std::string& key) {
    const std::string hint =
        "; make a development one with `game_server --make-dev-ca DIR` "
        "(DIR/dev-server-chain.pem and DIR/dev-server-key.pem)";
    try {
        CheckReadable(cert, "the certificate chain (--tls-cert)");
        CheckReadable(key, "the private key (--tls-key)");
    } catch (const StartError& e) {
        throw StartError(e.what() + hint);
    }
    namespace ssl = boost::asio::ssl;
    ssl::context context(ssl::context::tls_server);
    boost::system::error_code ec;
    context.use_certificate_chain_file(cert, ec);
    if (ec)
        throw StartError("the certificate chain (--tls-cert) " + cert +
                         " is not usable: " + ec.message() + hint);
    context.use_private_key_file(key, ssl::context::pem, ec);
    if (ec)
        throw StartError("the private key (--tls-key) " + key +
                         " is not usable or not the key of " + cert + ": " + ec.message() + hint);
}

// The shipped tables the plain mode takes its rules from.
pelorim::json::Json ReadTables(const std::string& dir) {
    const std::string hint =
        "; give the folder of the shipped tables with --tables DIR (assets/Config in the source "
        "folder)";
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw StartError("cannot read the shipped tables: " + dir + " is not a folder" + hint);
    pelorim::json::Json tables = srv::ReadClientTables(dir);
    if (!tables.is_object())
        throw StartError("cannot read the shipped tables: no Client_*.json in " + dir +
                         " holds a JSON object" + hint);
    return tables;
}

// The ready file is written through FILE.tmp and a rename in its folder: that must be possible.
void CheckReadyFile(const std::string& file) {
    const fs::path temp = file + ".tmp";
    std::error_code ec;
    const bool existed = fs::exists(temp, ec);
    errno = 0;
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::app);
        ok = bool(out);
    }
    const int error = errno;
    if (ok && !existed) fs::remove(temp, ec);
    if (!ok)
        throw StartError("cannot write the ready file (--ready-file) " + file + ": " +
                         (error ? std::strerror(error) : "cannot open it") +
                         "; give a file in a folder that exists and can be written");
}

std::string PortInUse(uint16_t port, const std::string& option, const std::string& reason) {
    return "cannot listen on 127.0.0.1 port " + std::to_string(port) + " (" + option +
           "): " + reason + "; stop what holds it, or give " + option +
           " 0 for a free port (printed in the \"listening on\" line and the ready file)";
}

// A fixed port must be free: bound and let go again, as the listener will bind it.
void CheckPort(uint16_t port, const std::string& option) {
    if (port == 0) return;
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return;  // the listener itself will say what is wrong
    const int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int rc = ::bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at);
    const int error = errno;
    ::close(s);
    if (rc != 0) throw StartError(PortInUse(port, option, std::strerror(error)));
}

// What the server can read of the clients' frames, for the start-up line.
std::string FrameModes(const pelorim::FrameCodecSettings& codec) {
    std::string missing;
    auto check = [&](const char* name, const std::string& value) {
        std::string fault =
            value.empty() ? std::string(name) + " is not set"
            : value.size() != 16
                ? std::string(name) + " has " + std::to_string(value.size()) + " characters, not 16"
                : std::string();
        if (fault.empty()) return;
        missing += (missing.empty() ? "" : ", ") + fault;
    };
    check("PELORIM_AES_KEY", codec.aesKey);
    check("PELORIM_AES_IV", codec.aesIv);
    if (missing.empty())
        return "frames: text and binary (binary frames with the AES key and IV of "
               "PELORIM_AES_KEY and PELORIM_AES_IV)";
    return "frames: text only; binary frames (from a client with a ws:// endpoint) cannot be "
           "read: " +
           missing + " (16 characters each, the client's \"aesKey\" and \"aesIv\")";
}

// The files a database of the plain mode may make, so that a failed start can take back those
// it made (and the import of an earlier version's book, renamed aside).
class MadeFiles {
  public:
    MadeFiles(const fs::path& database, const fs::path& legacy) : legacy_(legacy) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const fs::path file = database.string() + suffix;
            std::error_code ec;
            if (!fs::exists(file, ec)) fresh_.push_back(file);
        }
        std::error_code ec;
        legacyWasThere_ = fs::exists(legacy_, ec) && !fs::exists(Imported(), ec);
    }
    void TakeBack() const {
        std::error_code ec;
        for (const fs::path& file : fresh_) fs::remove(file, ec);
        if (legacyWasThere_ && !fs::exists(legacy_, ec) && fs::exists(Imported(), ec))
            fs::rename(Imported(), legacy_, ec);
    }

  private:
    fs::path Imported() const { return legacy_.string() + ".imported"; }
    std::vector<fs::path> fresh_;
    fs::path legacy_;
    bool legacyWasThere_ = false;
};

bool WriteReadyFile(const fs::path& file, uint16_t port) {
    const fs::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << port << "\n";
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

int Serve(const Args& a) {
    srv::GameServerOptions options;
    // The program reads no received message back; keeping none holds its memory steady.
    options.keepReceived = 0;
    // A few threads for the connections, so that a crowd of logins is answered in parallel.
    options.threads = 4;
    options.maxConnections = a.maxConnections;
    if (a.loginTimeLimit) options.loginTimeLimit = std::chrono::seconds(*a.loginTimeLimit);
    if (a.idleTimeout) options.idleTimeout = std::chrono::seconds(*a.idleTimeout);
    const bool wss = !a.cert.empty();
    if (wss) {
        options.tls = srv::TlsFiles{a.cert, a.key};
        options.wssPort = a.port.value_or(0);
        options.ws = a.wsPort.has_value();
        options.wsPort = a.wsPort.value_or(0);
    } else {
        options.wsPort = a.port ? *a.port : a.wsPort.value_or(0);
    }
    const std::string wsOption = wss || !a.port ? "--ws-port" : a.portOption;
    if (const char* k = std::getenv("PELORIM_AES_KEY")) options.codec.aesKey = k;
    if (const char* v = std::getenv("PELORIM_AES_IV")) options.codec.aesIv = v;

    std::string database = a.database;
    fs::path legacy;
    if (!a.accounts.empty()) {
        legacy = a.accounts;
        database = (legacy.parent_path() / "pelorim.db").string();
    } else if (!database.empty()) {
        legacy = fs::path(database).parent_path() / "accounts.json";
    }

    // Everything that can be checked before anything is made.
    pelorim::json::Json tables;
    if (wss) CheckCertificate(a.cert, a.key);
    if (!database.empty()) tables = ReadTables(a.tables);
    if (options.ws) CheckPort(options.wsPort, wsOption);
    if (wss) CheckPort(options.wssPort, a.portOption);

    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    // From here on the output is the server's log: every line with its time.
    srv::StampProgramLog();
    std::optional<MadeFiles> made;
    if (!database.empty()) made.emplace(database, legacy);
    std::shared_ptr<srv::AccountBook> book;
    auto server = std::make_unique<srv::GameServer>(options);
    // A failed start: the server and the book let go of the database, then its files go.
    auto fail = [&](const std::string& message) {
        std::cerr << "game_server: " << message << "\n";
        server.reset();
        book.reset();
        if (made) made->TakeBack();
        return 1;
    };
    server->SetDefaultHandler([](const srv::ReceivedMessage& m) {
        srv::LogLine(std::cout,
                     "[" + std::to_string(m.session) + "] " +
                         (m.type.empty() ? "(unreadable)" : srv::Script::LogText(m.type)));
        return std::vector<srv::ServerAction>{};
    });
    try {
        if (!database.empty()) {
            // Stops here, naming the file, when the database (or a book to import) is unreadable:
            // never a fresh start over a player's data.
            book = std::make_shared<srv::AccountBook>(database, legacy);
            // The first-invitation and bind rewards and the fast cards' terms come from the
            // shipped tables.
            srv::InstallPlainMode(*server, book, tables, a.plain);
            // A connection is logged in once the book knows its account.
            server->SetLoginCheck([book](int session) { return !book->UidOf(session).empty(); });
        }
        // After the database, whose faults come first; a failure here takes the database back.
        if (!a.readyFile.empty()) CheckReadyFile(a.readyFile);
        server->Start();
    } catch (const boost::system::system_error& e) {
        // A port taken between the check and the listener.
        if (e.code() == boost::asio::error::address_in_use)
            return fail(PortInUse(wss ? options.wssPort : options.wsPort,
                                  wss ? a.portOption : wsOption, e.code().message()));
        return fail(e.what());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    const uint16_t mainPort = wss ? server->WssPort() : server->WsPort();
    if (!a.readyFile.empty() && !WriteReadyFile(a.readyFile, mainPort)) {
        server->Stop();
        return fail("cannot write the ready file (--ready-file) " + a.readyFile);
    }
    if (options.ws)
        std::cout << "listening on ws://127.0.0.1:" << server->WsPort() << "/" << std::endl;
    if (wss) std::cout << "listening on wss://127.0.0.1:" << server->WssPort() << "/" << std::endl;
    std::cout << FrameModes(options.codec) << std::endl;
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server->Stop();
    std::cout << "stopped" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    try {
        args = ParseArgs(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "game_server: " << e.what() << "\nTry 'game_server --help' for the options.\n";
        return 2;
    }
    if (args.help) {
        std::cout << kHelp;
        return 0;
    }
    if (args.makeDevCa) return MakeDevCa(*args.makeDevCa);
    try {
        return Serve(args);
    } catch (const std::exception& e) {
        std::cerr << "game_server: " << e.what() << "\n";
        return 1;
    }
}
