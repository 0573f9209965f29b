// Raw DEFLATE (no zlib or gzip framing) of the transfer blob. Inflating is bounded:
// the blob comes from the server, so a small stream must not expand without limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "data/Bytes.h"

namespace quorbit {

class CompressionUtil {
public:
    // The largest inflated size accepted by default (far above any player state).
    static constexpr std::size_t DefaultMaxInflatedSize = 64u * 1024u * 1024u;

    static Bytes Compress(const Bytes& bytes);
    static Bytes ToCompressedByteArray(std::string_view text);
    // Throws DataException for a damaged stream, a stream without its end, bytes after
    // the end, or output above maxSize.
    static Bytes Decompress(const Bytes& deflated, std::size_t maxSize = DefaultMaxInflatedSize);
    static std::string ToDecompressedString(const Bytes& deflated,
                                            std::size_t maxSize = DefaultMaxInflatedSize);
};

}  // namespace quorbit
