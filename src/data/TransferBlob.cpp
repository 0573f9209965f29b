/*
 * Compresses, encrypts and Base64-encodes a text in that order, since encrypted bytes no longer
 * compress well, and undoes the steps in reverse when reading.
 */
#include "data/TransferBlob.h"

#include "data/Base64.h"
#include "data/CompressionUtil.h"
#include "data/LocalSaveData.h"

namespace quorbit {

std::string TransferBlob::Build(std::string_view text) {
    return Base64::Encode(LocalSaveData::Encrypt(CompressionUtil::ToCompressedByteArray(text)));
}

std::string TransferBlob::Read(std::string_view blob) {
    return CompressionUtil::ToDecompressedString(
        LocalSaveData::DecryptToByteArray(Base64::Decode(blob)));
}

}  // namespace quorbit
