// The transfer blob that comes back from the server, and raw inflate on its own: bad
// Base64, containers and streams are refused; the inflate never exceeds its cap.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSettings.h"
#include "data/CompressionUtil.h"
#include "data/DataException.h"
#include "data/TransferBlob.h"
#include "data/Utf8.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorbit::fuzz::LoadSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        quorbit::TransferBlob::Read(text);
    } catch (const quorbit::DataException&) {
    }
    constexpr std::size_t kCap = 1 << 20;
    try {
        const quorbit::Bytes out =
            quorbit::CompressionUtil::Decompress(quorbit::Bytes(data, data + size), kCap);
        if (out.size() > kCap)
            __builtin_trap();
    } catch (const quorbit::DataException&) {
    }
    // Any UTF-8 text survives the round trip exactly.
    if (quorbit::Utf8::IsValid(text) &&
        quorbit::TransferBlob::Read(quorbit::TransferBlob::Build(text)) != text) {
        __builtin_trap();
    }
    return 0;
}
