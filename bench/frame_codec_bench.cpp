// The frame codec against the same work done by calling OpenSSL and liblz4 directly, for frames
// of 200 B, 4 KiB and 64 KiB. Each codec benchmark has a "Direct" twin; the ratio is printed as
// the "vs_direct" counter of the codec run (computed from the twin's time, run first).
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <openssl/evp.h>

#include <map>
#include <string>

#include "framework/core/compress_util.h"
#include "framework/net/json_encrypt_util.h"

namespace {

using pelorim::Bytes;
using pelorim::JsonEncryptUtil;

const pelorim::FrameCodecSettings kSettings{"0123456789abcdef", "fedcba9876543210",
                                            "com.pelorim.game.dev"};

std::string JsonOfSize(size_t size) {
    std::string s = R"({"type":"S2C_gift_list","data":{"gift_list":[)";
    int i = 0;
    while (s.size() + 64 < size)
        s += R"({"id":)" + std::to_string(i++) + R"(,"currency":"USD","amount":5.0},)";
    s += R"({"id":0}]}})";
    s.resize(size, ' ');
    return s;
}

Bytes DirectAes(const std::string& text) {
    Bytes plain(text.begin(), text.end());
    plain.resize((plain.size() + 15) / 16 * 16, 0);
    Bytes out(plain.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(kSettings.aesKey.data()),
                       reinterpret_cast<const unsigned char*>(kSettings.aesIv.data()));
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0, m = 0;
    EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), int(plain.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(size_t(n + m));
    return out;
}

Bytes Lz4Frame(const std::string& text) {
    Bytes block(size_t(LZ4_compressBound(int(text.size()))));
    int n = LZ4_compress_default(text.data(), reinterpret_cast<char*>(block.data()),
                                 int(text.size()), int(block.size()));
    Bytes frame = {1, uint8_t(text.size()), uint8_t(text.size() >> 8), uint8_t(text.size() >> 16),
                   0};
    frame.insert(frame.end(), block.begin(), block.begin() + n);
    return frame;
}

// Nanoseconds per iteration of the direct twins, by benchmark name and size.
std::map<std::string, double>& DirectTimes() {
    static std::map<std::string, double> times;
    return times;
}

double Elapsed(benchmark::State& state, std::chrono::steady_clock::time_point start) {
    auto ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return ns / double(state.iterations());
}

void ReportRatio(benchmark::State& state, const std::string& name, double nsPerIteration) {
    auto key = name + "/" + std::to_string(state.range(0));
    if (auto it = DirectTimes().find(key); it != DirectTimes().end() && it->second > 0)
        state.counters["vs_direct"] = nsPerIteration / it->second;
}

void Encode_Direct(benchmark::State& state) {
    std::string json = JsonOfSize(size_t(state.range(0)));
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Bytes cipher = DirectAes(json);
        Bytes frame(1 + 35);
        frame.insert(frame.end(), cipher.begin(), cipher.end());
        benchmark::DoNotOptimize(frame);
    }
    DirectTimes()["encode/" + std::to_string(state.range(0))] = Elapsed(state, start);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void Encode_Codec(benchmark::State& state) {
    std::string json = JsonOfSize(size_t(state.range(0)));
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonEncryptUtil::BuildBinaryFrame(json, 15, kSettings));
    ReportRatio(state, "encode", Elapsed(state, start));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void DecodeLZ4_Direct(benchmark::State& state) {
    std::string json = JsonOfSize(size_t(state.range(0)));
    Bytes frame = Lz4Frame(json);
    std::string out(json.size(), '\0');
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        int n = LZ4_decompress_safe(reinterpret_cast<const char*>(frame.data() + 5), out.data(),
                                    int(frame.size() - 5), int(json.size()));
        benchmark::DoNotOptimize(std::string(out.data(), size_t(n)));
    }
    DirectTimes()["decode/" + std::to_string(state.range(0))] = Elapsed(state, start);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void DecodeLZ4_Codec(benchmark::State& state) {
    std::string json = JsonOfSize(size_t(state.range(0)));
    Bytes frame = Lz4Frame(json);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonEncryptUtil::DecodeBinaryFrame(frame, kSettings));
    ReportRatio(state, "decode", Elapsed(state, start));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(Encode_Direct)->Arg(200)->Arg(4096)->Arg(65536);
BENCHMARK(Encode_Codec)->Arg(200)->Arg(4096)->Arg(65536);
BENCHMARK(DecodeLZ4_Direct)->Arg(200)->Arg(4096)->Arg(65536);
BENCHMARK(DecodeLZ4_Codec)->Arg(200)->Arg(4096)->Arg(65536);
BENCHMARK_MAIN();
