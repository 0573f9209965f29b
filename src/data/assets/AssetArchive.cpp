/*
 * Writes and parses a flat binary archive: magic, own name, entry count, then each entry's name
 * and bytes, every length stored low byte first ahead of its data. Parsing moves one
 * bounds-checked cursor through the input and adds entries by the same path a builder uses, so
 * both obey the same name, count and duplicate rules. A bundle file nests two such archives, the
 * inner one written out, encrypted and stored as an entry of the outer.
 */
#include "data/assets/AssetArchive.h"

#include "core/Constant.h"
#include "data/DataException.h"
#include "data/Info.h"
#include "data/assets/AssetNames.h"

namespace quorbit {
namespace {

constexpr char Magic[4] = {'Q', 'B', 'A', '1'};

// Low byte first: 0x0102 is stored as 02 01. Bits above the sixteenth are dropped, so a length
// passed here must be below 65536.
void PutU16(Bytes& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

void PutU32(Bytes& out, std::size_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xff));
}

// Reads forward through the bytes; every read checks what is left first.
class Cursor {
public:
    // Holds a reference only, so the bytes must outlive the cursor.
    explicit Cursor(const Bytes& bytes) : _bytes(bytes) {}

    std::size_t Left() const { return _bytes.size() - _position; }

    std::uint32_t U16(const char* what) { return static_cast<std::uint32_t>(Take(2, what, 0)); }
    std::uint32_t U32(const char* what) { return static_cast<std::uint32_t>(Take(4, what, 0)); }

    std::string Text(std::size_t length, const char* what) {
        Need(length, what);
        std::string text(reinterpret_cast<const char*>(_bytes.data() + _position), length);
        _position += length;
        return text;
    }

    Bytes Block(std::size_t length, const char* what) {
        Need(length, what);
        const auto start = _bytes.begin() + static_cast<std::ptrdiff_t>(_position);
        Bytes block(start, start + static_cast<std::ptrdiff_t>(length));
        _position += length;
        return block;
    }

private:
    // Compares with what is left instead of adding to the position, so a huge length cannot
    // overflow the sum. The position never passes the end, which keeps Left() from wrapping.
    void Need(std::size_t length, const char* what) const {
        if (length > Left())
            throw DataException(std::string("asset archive: ") + what + " runs past the end");
    }
    // Callers pass 0 as the value, and each byte is ORed in eight bits higher than the last: 34 12
    // gives 0x1234.
    std::uint64_t Take(int width, const char* what, std::uint64_t value) {
        Need(static_cast<std::size_t>(width), what);
        for (int i = 0; i < width; ++i)
            value |= static_cast<std::uint64_t>(_bytes[_position + static_cast<std::size_t>(i)])
                     << (8 * i);
        _position += static_cast<std::size_t>(width);
        return value;
    }

    const Bytes& _bytes;
    std::size_t _position = 0;
};

}  // namespace

const Bytes* AssetArchive::Find(std::string_view entryName) const {
    const auto it = _entries.find(std::string(entryName));
    return it == _entries.end() ? nullptr : &it->second;
}

void AssetArchive::Add(const std::string& entryName, Bytes bytes) {
    if (!AssetNames::IsEntryName(entryName))
        throw DataException("asset archive: \"" + entryName + "\" is not an entry name");
    if (_entries.size() >= MaxEntries)
        throw DataException("asset archive: more than 4096 entries");
    // emplace leaves an existing entry alone and reports false, so a repeated name throws instead
    // of replacing the first one's bytes.
    if (!_entries.emplace(entryName, std::move(bytes)).second)
        throw DataException("asset archive: \"" + entryName + "\" is there twice");
}

Bytes AssetArchive::Write() const {
    if (!AssetNames::IsBundleName(_ownName))
        throw DataException("asset archive: \"" + _ownName + "\" is not a bundle name");
    Bytes out(std::begin(Magic), std::end(Magic));
    PutU16(out, _ownName.size());
    out.insert(out.end(), _ownName.begin(), _ownName.end());
    PutU32(out, _entries.size());
    // The map iterates in name order, so the same entries give the same bytes whatever order they
    // were added in.
    for (const auto& [name, bytes] : _entries) {
        PutU16(out, name.size());
        out.insert(out.end(), name.begin(), name.end());
        PutU32(out, bytes.size());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    if (out.size() > AssetNames::MaxBundleBytes)
        throw DataException("asset archive: larger than 64 MiB");
    return out;
}

AssetArchive AssetArchive::Read(const Bytes& bytes) {
    if (bytes.size() > AssetNames::MaxBundleBytes)
        throw DataException("asset archive: larger than 64 MiB");
    Cursor in(bytes);
    if (in.Text(sizeof Magic, "the magic") != std::string_view(Magic, sizeof Magic))
        throw DataException("asset archive: not an asset archive (magic)");
    AssetArchive archive(in.Text(in.U16("the name length"), "the name"));
    if (!AssetNames::IsBundleName(archive._ownName))
        throw DataException("asset archive: its name is not a bundle name");
    // The count comes from the input, so it is checked before the loop; a count larger than the
    // real number of entries then fails in the cursor.
    const std::uint32_t count = in.U32("the entry count");
    if (count > MaxEntries)
        throw DataException("asset archive: more than 4096 entries");
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name = in.Text(in.U16("an entry name length"), "an entry name");
        Bytes block = in.Block(in.U32("an entry length"), "an entry");
        archive.Add(name, std::move(block));
    }
    if (in.Left() != 0)
        throw DataException("asset archive: bytes after the last entry");
    return archive;
}

Bytes AssetBundleFile::Build(const AssetArchive& inner) {
    AssetArchive outer(inner.OwnName());
    outer.Add(Constant::AssetBundle::UnencryptedPrefix + inner.OwnName(),
              CryptoUtil::EncryptWithSpecifiedSalt(inner.Write(), Info::AssetBundle::Ps(),
                                                   Info::AssetBundle::Sa(), Info::AssetBundle::It));
    return outer.Write();
}

// The outer archive's own name picks the entry to decrypt. The pointer from Find points into the
// outer archive, which therefore has to live until decryption is done.
AssetArchive AssetBundleFile::Open(const Bytes& file) {
    const AssetArchive outer = AssetArchive::Read(file);
    const Bytes* sealed = outer.Find(Constant::AssetBundle::UnencryptedPrefix + outer.OwnName());
    if (!sealed || sealed->empty())
        throw DataException("asset bundle: no \"unencrypted_" + outer.OwnName() + "\" entry");
    return AssetArchive::Read(CryptoUtil::DecryptWithSpecifiedSalt(
        *sealed, Info::AssetBundle::Ps(), Info::AssetBundle::Sa(), Info::AssetBundle::It));
}

}  // namespace quorbit
