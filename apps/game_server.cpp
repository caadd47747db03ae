// The local game server as a program: serves ws:// (and wss:// when given a certificate) on
// 127.0.0.1 until interrupted, and prints each message it receives.
//
// usage: game_server [--ws-port N] [--wss-port N --cert chain.pem --key key.pem]
// The frame key and IV come from PELORIM_AES_KEY and PELORIM_AES_IV (16 characters each);
// without them, binary frames from clients cannot be read.
#include "server/game_server.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

int Usage() {
    std::cerr << "usage: game_server [--ws-port N] [--wss-port N --cert chain.pem --key key.pem]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    pelorim::server::GameServerOptions options;
    std::string cert, key;
    bool wss = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        std::string value = argv[++i];
        try {
            if (arg == "--ws-port")
                options.wsPort = uint16_t(std::stoi(value));
            else if (arg == "--wss-port")
                options.wssPort = uint16_t(std::stoi(value)), wss = true;
            else if (arg == "--cert")
                cert = value;
            else if (arg == "--key")
                key = value;
            else
                return Usage();
        } catch (const std::exception&) {
            return Usage();
        }
    }
    if (wss != (!cert.empty() && !key.empty())) return Usage();
    if (wss) options.tls = pelorim::server::TlsFiles{cert, key};
    if (const char* k = std::getenv("PELORIM_AES_KEY")) options.codec.aesKey = k;
    if (const char* v = std::getenv("PELORIM_AES_IV")) options.codec.aesIv = v;

    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    pelorim::server::GameServer server(options);
    server.SetDefaultHandler([](const pelorim::server::ReceivedMessage& m) {
        std::cout << "[" << m.session << "] " << (m.type.empty() ? "(unreadable)" : m.type)
                  << std::endl;
        return std::vector<pelorim::server::ServerAction>{};
    });
    try {
        server.Start();
    } catch (const std::exception& e) {
        std::cerr << "game_server: " << e.what() << "\n";
        return 1;
    }
    std::cout << "ws://127.0.0.1:" << server.WsPort() << "/" << std::endl;
    if (wss) std::cout << "wss://127.0.0.1:" << server.WssPort() << "/" << std::endl;
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
