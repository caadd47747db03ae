// Speed of the codecs on the connection's hot path: LZ4 frame decoding into the reused buffer,
// AES frames, and inflating Base64 game settings.
#include <benchmark/benchmark.h>

#include "framework/core/compress_util.h"
#include "framework/core/crypto_util.h"

namespace {

using namespace pelorim;

std::string MessageText(size_t size) {
    std::string text;
    while (text.size() < size)
        text += R"({"type":"S2C_info","data":{"coin":12345,"name":"player"}},)";
    text.resize(size);
    return text;
}

void LZ4DecodeFrame(benchmark::State& state) {
    std::string text = MessageText(size_t(state.range(0)));
    LZ4Result packed = LZ4Util::CompressToShared(ByteUtil::ToBytes(text));
    Bytes frame = ByteUtil::Concat(Bytes{2, 0, 0, 0, 0}, packed.bytes());
    for (auto _ : state) {
        LZ4Result r = LZ4Util::Decompress(frame, 1, 4, int32_t(text.size()));
        benchmark::DoNotOptimize(r.length);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(LZ4DecodeFrame)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

void AesFrameRoundTrip(benchmark::State& state) {
    std::string text = MessageText(size_t(state.range(0)));
    for (auto _ : state) {
        Bytes cipher = AesUtil::Encrypt(text, "0123456789abcdef", "fedcba9876543210");
        benchmark::DoNotOptimize(AesUtil::Decrypt(cipher, "0123456789abcdef", "fedcba9876543210"));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(AesFrameRoundTrip)->Arg(1 << 10)->Arg(64 << 10);

void InflateBase64Settings(benchmark::State& state) {
    std::string packed = *CompressUtil::CompressToBase64(MessageText(size_t(state.range(0))), 6);
    for (auto _ : state) benchmark::DoNotOptimize(CompressUtil::DecompressBase64String(packed));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(InflateBase64Settings)->Arg(64 << 10)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
