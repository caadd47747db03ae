// The local game server as a program: serves ws:// (and wss:// when given a certificate) on
// 127.0.0.1 until SIGINT or SIGTERM, and prints each message it receives that no script answers.
//
// usage: game_server [--port N] [--tls-cert chain.pem --tls-key key.pem] [--ws-port N]
//                    [--database FILE | --accounts FILE] [--ready-file FILE]
//                    [--max-connections N] [--login-time-limit S]
//        game_server --make-dev-ca DIR
//
// --port N            the port of the main listener (wss:// with a certificate, else ws://);
//                     0 or absent: a free port
// --tls-cert/--tls-key  serve wss:// with this certificate chain and key (PEM); then there is no
//                     ws:// listener unless --ws-port is given
// --ws-port N         a ws:// listener on this port besides the wss:// one
// --database FILE     answer logins, heartbeats and the scripts' requests (the plain mode),
//                     keeping the accounts and every ledger in the SQLite database FILE across
//                     restarts; an accounts.json beside it (an earlier version's book) is
//                     imported once and renamed to accounts.json.imported
// --accounts FILE     the older option: the plain mode with the database pelorim.db in FILE's
//                     folder, importing FILE (an earlier version's accounts.json) once
// --ready-file FILE   once listening, write the main port into FILE (through a rename, so a
//                     reader never sees half of it)
// --gifts-credit-exchange-rate N  diamonds per gift unit (one dollar) of a conversion, announced
//                     in the login reply (plain mode; 1000 when absent, 0 refuses conversions)
// --max-connections N the most connections open at once; by default the open-file limit less
//                     the files the server keeps for itself
// --login-time-limit S  with a database: close a connection that has not logged in within S
//                     seconds (default 30)
// --idle-timeout S    close a connection that sent nothing (not even the answer to a keep-alive
//                     ping, sent after half of it) for S seconds (default 300)
// --make-dev-ca DIR   write a development authority ("dev-ca.pem") and a server certificate for
//                     localhost and 127.0.0.1 into DIR unless they are there, then exit
// (--wss-port N, --cert and --key are the older names of the TLS options.)
//
// Once listening it prints "listening on <url>" for each listener. The frame key and IV come from
// PELORIM_AES_KEY and PELORIM_AES_IV (16 characters each); without them, binary frames from
// clients cannot be read.
#include "server/game_server.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "server/certificate_authority.h"
#include "server/plain_mode.h"
#include "server/server_log.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

int Usage() {
    std::cerr << "usage: game_server [--port N] [--tls-cert chain.pem --tls-key key.pem]"
                 " [--ws-port N] [--database FILE | --accounts FILE] [--ready-file FILE]\n"
                 "                   [--max-connections N] [--login-time-limit S]\n"
                 "       game_server --make-dev-ca DIR\n";
    return 2;
}

uint16_t ParsePort(const std::string& text) {
    size_t used = 0;
    int port = std::stoi(text, &used);
    if (used != text.size() || port < 0 || port > 65535) throw std::invalid_argument("port");
    return uint16_t(port);
}

int32_t ParseRate(const std::string& text) {
    size_t used = 0;
    const int rate = std::stoi(text, &used);
    if (used != text.size() || rate < 0) throw std::invalid_argument("rate");
    return rate;
}

bool WriteReadyFile(const std::filesystem::path& file, uint16_t port) {
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << port << "\n";
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    return !ec;
}

int MakeDevCa(const std::string& dir) {
    try {
        auto files = pelorim::server::EnsureDevCertificates(dir);
        std::cout << (files.created ? "made " : "kept ") << files.caFile.string() << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "game_server: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    pelorim::server::GameServerOptions options;
    // The program reads no received message back; keeping none holds its memory steady.
    options.keepReceived = 0;
    // A few threads for the connections, so that a crowd of logins is answered in parallel.
    options.threads = 4;
    std::string cert, key, accounts, database, readyFile;
    std::optional<uint16_t> port, wsPort;
    pelorim::server::PlainModeSettings plain;
    auto positive = [](const std::string& text) {
        size_t used = 0;
        const int n = std::stoi(text, &used);
        if (used != text.size() || n <= 0) throw std::invalid_argument("not a positive number");
        return n;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        std::string value = argv[++i];
        try {
            if (arg == "--make-dev-ca")
                return argc == 3 ? MakeDevCa(value) : Usage();
            else if (arg == "--port" || arg == "--wss-port")
                port = ParsePort(value);
            else if (arg == "--ws-port")
                wsPort = ParsePort(value);
            else if (arg == "--tls-cert" || arg == "--cert")
                cert = value;
            else if (arg == "--tls-key" || arg == "--key")
                key = value;
            else if (arg == "--accounts")
                accounts = value;
            else if (arg == "--database")
                database = value;
            else if (arg == "--ready-file")
                readyFile = value;
            else if (arg == "--gifts-credit-exchange-rate")
                plain.giftsCreditExchangeRate = ParseRate(value);
            else if (arg == "--max-connections")
                options.maxConnections = positive(value);
            else if (arg == "--login-time-limit")
                options.loginTimeLimit = std::chrono::seconds(positive(value));
            else if (arg == "--idle-timeout")
                options.idleTimeout = std::chrono::seconds(positive(value));
            else
                return Usage();
        } catch (const std::exception&) {
            return Usage();
        }
    }
    if (cert.empty() != key.empty()) return Usage();
    if (!accounts.empty() && !database.empty()) return Usage();
    std::filesystem::path legacy;
    if (!accounts.empty()) {
        legacy = accounts;
        database = (legacy.parent_path() / "pelorim.db").string();
    }
    const bool wss = !cert.empty();
    if (wss) {
        options.tls = pelorim::server::TlsFiles{cert, key};
        options.wssPort = port.value_or(0);
        options.ws = wsPort.has_value();
        options.wsPort = wsPort.value_or(0);
    } else {
        if (port && wsPort) return Usage();
        options.wsPort = port ? *port : wsPort.value_or(0);
    }
    if (const char* k = std::getenv("PELORIM_AES_KEY")) options.codec.aesKey = k;
    if (const char* v = std::getenv("PELORIM_AES_IV")) options.codec.aesIv = v;

    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    // From here on the output is the server's log: every line with its time.
    pelorim::server::StampProgramLog();
    pelorim::server::GameServer server(options);
    server.SetDefaultHandler([](const pelorim::server::ReceivedMessage& m) {
        pelorim::server::LogLine(
            std::cout,
            "[" + std::to_string(m.session) + "] " +
                (m.type.empty() ? "(unreadable)" : pelorim::server::Script::LogText(m.type)));
        return std::vector<pelorim::server::ServerAction>{};
    });
    try {
        if (!database.empty()) {
            namespace srv = pelorim::server;
            // Stops here, naming the file, when the database (or a book to import) is unreadable:
            // never a fresh start over a player's data.
            auto book = std::make_shared<srv::AccountBook>(database, legacy);
            // The first-invitation reward comes from the shipped tables, read from the source
            // folder the server runs in.
            srv::InstallPlainMode(server, book, srv::ReadClientTables("assets/Config"), plain);
            // A connection is logged in once the book knows its account.
            server.SetLoginCheck([book](int session) { return !book->UidOf(session).empty(); });
        }
        server.Start();
    } catch (const std::exception& e) {
        std::cerr << "game_server: " << e.what() << "\n";
        return 1;
    }
    if (options.ws)
        std::cout << "listening on ws://127.0.0.1:" << server.WsPort() << "/" << std::endl;
    if (wss) std::cout << "listening on wss://127.0.0.1:" << server.WssPort() << "/" << std::endl;
    if (!readyFile.empty() &&
        !WriteReadyFile(readyFile, wss ? server.WssPort() : server.WsPort())) {
        std::cerr << "game_server: cannot write " << readyFile << "\n";
        server.Stop();
        return 1;
    }
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    std::cout << "stopped" << std::endl;
    return 0;
}
