// The frame codec against a twin written directly on OpenSSL and liblz4, on the same message
// bytes, key and IV, for messages of 64 B, 1 KiB, 16 KiB and 256 KiB. Each row is one benchmark
// that alternates batches of the codec and of its twin, so both see the same machine state; the
// row's "ratio" counter is codec speed / twin speed (above 1: the codec is faster), and a table of
// all rows is printed at the end.
//
// The twins do the least work the format needs and hand back an owned result like the codec:
//   encode      a frame of 1 + n + cipher bytes sized once; n padding characters from a
//               Mersenne Twister drawn 8 bytes at a time (the codec's default random source);
//               the cipher written in place with one context kept for the run, re-initialised
//               with the IV per message.
//   kind 0      the bytes after the kind byte as a string.
//   kind 1      the declared length read, the block decoded straight into a string of it.
//   padded AES  the padding skipped unchecked, the cipher decrypted into a string with a context
//               kept for the run, cut at the first NUL.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lz4hc.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/core/crypto_util.h"
#include "framework/core/random_source.h"
#include "framework/net/json_encrypt_util.h"

namespace {

using pelorim::Bytes;
using pelorim::JsonEncryptUtil;

const pelorim::FrameCodecSettings kSettings{"0123456789abcdef", "fedcba9876543210",
                                            "com.pelorim.game.dev"};
constexpr size_t kTypeNameLength = 15;  // "C2S_add_counter"
constexpr int64_t kSizes[] = {64, 1024, 16 * 1024, 256 * 1024};

const uint8_t* U8(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

std::string JsonOfSize(size_t size) {
    std::string s = R"({"type":"S2C_gift_list","data":{"gift_list":[)";
    int i = 0;
    while (s.size() + 64 < size)
        s += R"({"id":)" + std::to_string(i++) + R"(,"currency":"USD","amount":5.0},)";
    s += R"({"id":0}]}})";
    s.resize(size, ' ');
    return s;
}

Bytes Lz4Frame(const std::string& text) {
    Bytes block(size_t(LZ4_compressBound(int(text.size()))));
    int n = LZ4_compress_HC(text.data(), reinterpret_cast<char*>(block.data()), int(text.size()),
                            int(block.size()), 3);
    const auto size = uint32_t(text.size());
    Bytes frame = {1, uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    frame.insert(frame.end(), block.begin(), block.begin() + n);
    return frame;
}

// ---- the twins ----

// One AES-128-CBC context for the whole run, without padding, re-initialised per message.
class TwinCipher {
  public:
    explicit TwinCipher(int encrypt)
        : encrypt_(encrypt),
          cipher_(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr)),
          ctx_(EVP_CIPHER_CTX_new()) {
        EVP_CipherInit_ex2(ctx_, cipher_, U8(kSettings.aesKey), U8(kSettings.aesIv), encrypt_,
                           nullptr);
        EVP_CIPHER_CTX_set_padding(ctx_, 0);
    }
    ~TwinCipher() {
        EVP_CIPHER_CTX_free(ctx_);
        EVP_CIPHER_free(cipher_);
    }
    TwinCipher(const TwinCipher&) = delete;
    TwinCipher& operator=(const TwinCipher&) = delete;

    void Start() {
        EVP_CipherInit_ex2(ctx_, nullptr, nullptr, U8(kSettings.aesIv), encrypt_, nullptr);
    }
    void Update(const uint8_t* in, size_t size, uint8_t* out) {
        int n = 0;
        EVP_CipherUpdate(ctx_, out, &n, in, int(size));
    }

  private:
    int encrypt_;
    EVP_CIPHER* cipher_;
    EVP_CIPHER_CTX* ctx_;
};

class TwinEncoder {
  public:
    Bytes Encode(const std::string& json) {
        const size_t n = kTypeNameLength + kSettings.packageId.size();
        const size_t whole = json.size() / 16 * 16, rest = json.size() - whole;
        Bytes frame(1 + n + whole + (rest ? 16 : 0));
        frame[0] = uint8_t(n);
        uint8_t* pad = frame.data() + 1;
        for (size_t filled = 0; filled < n;) {
            uint64_t word = random_();
            for (int b = 0; b < 8 && filled < n; ++b, word >>= 8)
                if (uint8_t(word) < 252) pad[filled++] = uint8_t(kAlphabet[uint8_t(word) % 36]);
        }
        uint8_t* out = pad + n;
        cipher_.Start();
        cipher_.Update(U8(json), whole, out);
        if (rest) {
            std::array<uint8_t, 16> last{};
            std::memcpy(last.data(), json.data() + whole, rest);
            cipher_.Update(last.data(), 16, out + whole);
        }
        return frame;
    }

  private:
    static constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
    TwinCipher cipher_{1};
    std::mt19937_64 random_{1};
};

std::string TwinDecodePlain(const Bytes& frame) {
    return std::string(reinterpret_cast<const char*>(frame.data() + 1), frame.size() - 1);
}

std::string TwinDecodeLz4(const Bytes& frame) {
    uint32_t size = 0;
    std::memcpy(&size, frame.data() + 1, 4);  // little-endian machine
    std::string text(size, '\0');
    int n = LZ4_decompress_safe(reinterpret_cast<const char*>(frame.data() + 5), text.data(),
                                int(frame.size() - 5), int(size));
    if (n != int(size)) text.clear();
    return text;
}

class TwinPaddedDecoder {
  public:
    std::string Decode(const Bytes& frame) {
        const size_t start = 1 + size_t(frame[0]);
        std::string text(frame.size() - start, '\0');
        cipher_.Start();
        cipher_.Update(frame.data() + start, text.size(), reinterpret_cast<uint8_t*>(text.data()));
        if (const void* nul = std::memchr(text.data(), 0, text.size()); nul && nul != text.data())
            text.resize(size_t(static_cast<const char*>(nul) - text.data()));
        return text;
    }

  private:
    TwinCipher cipher_{0};
};

// ---- the rows ----

// Runs batches of the codec and of the twin in turn (which goes first alternates), a batch being
// about 256 KiB of message, and reports both times per message and their ratio.
template <class Codec, class Twin>
void Row(benchmark::State& state, Codec&& codec, Twin&& twin) {
    using Clock = std::chrono::steady_clock;
    const int64_t batch = std::max<int64_t>(1, 256 * 1024 / state.range(0));
    double codecNs = 0, twinNs = 0;
    auto time = [&](auto& fn) {
        auto start = Clock::now();
        for (int64_t i = 0; i < batch; ++i) benchmark::DoNotOptimize(fn());
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    };
    bool codecFirst = true;
    for (auto _ : state) {
        if (codecFirst) {
            codecNs += time(codec);
            twinNs += time(twin);
        } else {
            twinNs += time(twin);
            codecNs += time(codec);
        }
        codecFirst = !codecFirst;
    }
    const double messages = double(state.iterations()) * double(batch);
    state.counters["codec_ns"] = codecNs / messages;
    state.counters["twin_ns"] = twinNs / messages;
    state.counters["ratio"] = twinNs / codecNs;
    state.SetBytesProcessed(int64_t(messages) * 2 * state.range(0));
}

void Encode(benchmark::State& state) {
    pelorim::RandomSource::SeedShared(1);
    const std::string json = JsonOfSize(size_t(state.range(0)));
    TwinEncoder twin;
    if (twin.Encode(json).size() !=
        JsonEncryptUtil::BuildBinaryFrame(json, kTypeNameLength, kSettings).size())
        state.SkipWithError("the twin's frame differs in size from the codec's");
    Row(
        state, [&] { return JsonEncryptUtil::BuildBinaryFrame(json, kTypeNameLength, kSettings); },
        [&] { return twin.Encode(json); });
}

void DecodePlain(benchmark::State& state) {
    const std::string json = JsonOfSize(size_t(state.range(0)));
    Bytes frame(1, JsonEncryptUtil::kPlainFrameKind);
    frame.insert(frame.end(), json.begin(), json.end());
    if (JsonEncryptUtil::DecodeBinaryFrame(frame, kSettings) != TwinDecodePlain(frame))
        state.SkipWithError("codec and twin disagree");
    Row(
        state, [&] { return JsonEncryptUtil::DecodeBinaryFrame(frame, kSettings); },
        [&] { return TwinDecodePlain(frame); });
}

void DecodeLz4(benchmark::State& state) {
    const std::string json = JsonOfSize(size_t(state.range(0)));
    const Bytes frame = Lz4Frame(json);
    if (JsonEncryptUtil::DecodeBinaryFrame(frame, kSettings) != json ||
        TwinDecodeLz4(frame) != json)
        state.SkipWithError("codec and twin disagree");
    Row(
        state, [&] { return JsonEncryptUtil::DecodeBinaryFrame(frame, kSettings); },
        [&] { return TwinDecodeLz4(frame); });
}

void DecodePaddedAes(benchmark::State& state) {
    const std::string json = JsonOfSize(size_t(state.range(0)));
    const Bytes frame = JsonEncryptUtil::BuildBinaryFrame(json, kTypeNameLength, kSettings);
    TwinPaddedDecoder twin;
    if (JsonEncryptUtil::DecodeBinaryFrame(frame, kSettings) != json || twin.Decode(frame) != json)
        state.SkipWithError("codec and twin disagree");
    Row(
        state, [&] { return JsonEncryptUtil::DecodeBinaryFrame(frame, kSettings); },
        [&] { return twin.Decode(frame); });
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : kSizes) b->Arg(size);
}

BENCHMARK(Encode)->Apply(Sizes);
BENCHMARK(DecodePlain)->Apply(Sizes);
BENCHMARK(DecodeLz4)->Apply(Sizes);
BENCHMARK(DecodePaddedAes)->Apply(Sizes);

// The console output, then one table of the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            failed_ = failed_ || run.error_occurred;
            auto it = run.counters.find("ratio");
            if (it != run.counters.end() && !run.error_occurred)
                rows_.emplace_back(run.benchmark_name(), it->second.value);
        }
    }
    void PrintTable() const {
        std::printf("\n%-28s %s\n", "row", "codec speed / twin speed");
        for (const auto& [name, ratio] : rows_) std::printf("%-28s %.2f\n", name.c_str(), ratio);
    }
    // Whether a row stopped on an error (a codec and its twin that disagree).
    bool failed() const { return failed_; }

  private:
    std::vector<std::pair<std::string, double>> rows_;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
