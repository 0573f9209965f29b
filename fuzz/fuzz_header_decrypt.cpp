// The header-form decrypt of save and master-data files: any bytes give plain bytes or
// a DataException, never a crash.
#include <cstddef>
#include <cstdint>

#include "FuzzSettings.h"
#include "data/DataException.h"
#include "data/Info.h"
#include "data/LocalSaveData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorbit::fuzz::LoadSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const quorbit::Bytes input(data, data + size);
    try {
        quorbit::LocalSaveData::DecryptToString(input);
    } catch (const quorbit::DataException&) {
    }
    try {
        quorbit::Info::MasterData::DecryptToString(input);
    } catch (const quorbit::DataException&) {
    }
    // A valid container of the fuzzed bytes must give them back.
    const quorbit::Bytes container = quorbit::LocalSaveData::Encrypt(input);
    if (quorbit::LocalSaveData::DecryptToByteArray(container) != input)
        __builtin_trap();
    return 0;
}
