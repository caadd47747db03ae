// Received binary frames of any content: the decoder must never read outside the frame or its
// buffers, whatever the kind byte, lengths and block say.
#include <cstddef>
#include <cstdint>

#include "engine/debug.h"
#include "framework/net/json_encrypt_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetConsoleEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const pelorim::FrameCodecSettings settings{"0123456789abcdef", "fedcba9876543210",
                                                      "com.pelorim.game.dev"};
    pelorim::ByteSpan frame(data, size);
    (void)pelorim::JsonEncryptUtil::DecodeBinaryFrame(frame, settings);
    (void)pelorim::JsonEncryptUtil::DecodeOtherFrame(frame, settings);
    return 0;
}
