/*
 * Deflates a whole buffer in one zlib call and inflates it in bounded steps, with text variants
 * layered on the byte versions. Both directions use the same raw window setting, so the output of
 * one is valid input for the other. Each zlib stream that was started is ended before a result is
 * checked or an error is thrown for it.
 */
#include "data/CompressionUtil.h"

#include <zlib.h>

#include <climits>

#include "data/DataException.h"
#include "data/Utf8.h"

namespace quorbit {
namespace {

// A negative value tells zlib to write and expect no header or checksum; 15 is the 32 KB window.
// Changing it on one side alone makes existing data unreadable.
constexpr int kRawDeflateWindowBits = -15;
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

Bytes CompressionUtil::Compress(const Bytes& bytes) {
    // zlib counts input in a uInt, so the cast below would cut off a larger size.
    if (bytes.size() > UINT_MAX)
        throw DataException("Data is too large to compress");
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawDeflateWindowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw DataException("Cannot start the compressor");
    }
    // deflateBound gives the worst-case size for these stream settings, which lets a single
    // deflate call with Z_FINISH reach the stream's end.
    Bytes out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const auto produced = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw DataException("Compression did not finish");
    out.resize(produced);
    return out;
}

Bytes CompressionUtil::ToCompressedByteArray(std::string_view text) {
    return Compress(ToBytes(text));
}

Bytes CompressionUtil::Decompress(const Bytes& deflated, std::size_t maxSize) {
    if (deflated.size() > UINT_MAX)
        throw DataException("Compressed data is too large");
    z_stream stream{};
    if (inflateInit2(&stream, kRawDeflateWindowBits) != Z_OK) {
        throw DataException("Cannot start the decompressor");
    }
    stream.next_in = const_cast<Bytef*>(deflated.data());
    stream.avail_in = static_cast<uInt>(deflated.size());
    Bytes out;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        const std::size_t used = out.size();
        // Checked before the buffer grows, so room is at least 1 and the output can't pass
        // maxSize.
        if (used >= maxSize) {
            inflateEnd(&stream);
            throw DataException("Inflated data exceeds " + std::to_string(maxSize) + " bytes");
        }
        const std::size_t room = std::min(kChunk, maxSize - used);
        out.resize(used + room);
        stream.next_out = out.data() + used;
        stream.avail_out = static_cast<uInt>(room);
        result = inflate(&stream, Z_NO_FLUSH);
        // Cuts off the unwritten tail, so out.size() is both the count of real bytes and the next
        // write offset. Growing the buffer may move it, hence next_out is set anew each round.
        out.resize(used + (room - stream.avail_out));
        if (result == Z_STREAM_END)
            break;
        // Z_BUF_ERROR means that no progress was possible. With no input left the stream is cut
        // short, and empty input ends here too; otherwise the next round offers fresh room.
        if (result == Z_BUF_ERROR && stream.avail_in == 0) {
            inflateEnd(&stream);
            throw DataException("Compressed data ends before the end of its stream");
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            inflateEnd(&stream);
            throw DataException("Compressed data is damaged");
        }
    }
    const bool trailing = stream.avail_in != 0;
    inflateEnd(&stream);
    if (trailing)
        throw DataException("Compressed data has bytes after the end of its stream");
    return out;
}

std::string CompressionUtil::ToDecompressedString(const Bytes& deflated, std::size_t maxSize) {
    std::string text = ToText(Decompress(deflated, maxSize));
    Utf8::Require(text, "inflated text");
    return text;
}

}  // namespace quorbit
