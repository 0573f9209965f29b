/*
 * Builds the table of texts for one language and answers look-ups from it. Each Init empties the
 * table, raises the generation, settles the language and then merges the files in order, so a new
 * language choice shows only after the next Init. The overloads differ in how the rows arrive: as
 * JSON text, as parsed rows or as views. Get falls back to the key, and ReplaceWithKey passes its
 * result on to Replace.
 */
#include "data/text/LocalizedString.h"

#include <charconv>
#include <string_view>
#include <unordered_set>

#include "data/DataException.h"
#include "data/json/JsonConvert.h"
#include "data/text/Language.h"
#include "data/text/LocalizedStringData.h"
#include "engine/core/Log.h"

namespace quorbit {
namespace {

// Built on first use, so a provider can be set even while another file's statics are being
// initialised.
LocalizedString::LanguageProvider& Provider() {
    static LocalizedString::LanguageProvider provider;
    return provider;
}

template <class N>
std::string Decimal(N value) {
    // The longest 64-bit value, "-9223372036854775808", takes 20 characters, so the conversion
    // cannot run out of room and its error code is not read.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

}  // namespace

LocalizedString& LocalizedString::Instance() {
    static LocalizedString instance;
    return instance;
}

void LocalizedString::SetLanguageProvider(LanguageProvider provider) {
    Provider() = std::move(provider);
}

std::string LocalizedString::ResolveLanguage() {
    std::string language;
    if (Provider()) {
        try {
            language = Provider()();
        } catch (const std::exception& e) {
            // The player state could not be read: the system language serves.
            engine::Log::Warning(std::string("language from the player state is unavailable: ") +
                                 e.what());
        }
    }
    // An unset provider, one that threw and one that gave any other code, the empty string
    // included, all end here with the default language.
    if (language != Language::Japanese && language != Language::English)
        language = Language::GetDefaultLanguage();
    return language;
}

void LocalizedString::Init(const std::vector<TextFile>& files) {
    _data.clear();
    // Raised before any file is read, so labels see a reload even when a later file throws and
    // leaves the table partly filled.
    ++_generation;
    _language = ResolveLanguage();
    for (const auto& file : files) {
        if (file.text.empty())
            continue;
        std::vector<LocalizedStringData> rows;
        try {
            rows = JsonConvert::Deserialize<std::vector<LocalizedStringData>>(file.text);
        } catch (const JsonError& e) {
            throw DataException(file.name + ": " + e.what());
        }
        Merge(file.name, rows);
    }
}

void LocalizedString::Init(std::vector<ParsedFile> files) {
    _data.clear();
    ++_generation;
    _language = ResolveLanguage();
    std::size_t rows = 0;
    for (const auto& file : files)
        rows += file.rows.size();
    // An upper bound, since keyless rows and keys shared between files count too; it spares
    // rehashing during the merge.
    _data.reserve(rows);
    for (auto& file : files)
        Merge(file.name, file.rows, file.keysChecked);
}

void LocalizedString::Init(const std::vector<ViewedFile>& files) {
    _data.clear();
    ++_generation;
    _language = ResolveLanguage();
    std::size_t rows = 0;
    for (const auto& file : files)
        rows += file.rows.size();
    _data.reserve(rows);
    const bool japanese = _language == "ja";
    // A key that an earlier file gave keeps that file's text.
    for (const auto& file : files) {
        for (const auto& row : file.rows) {
            if (!row.key || row.key->empty())
                continue;
            const auto& text = japanese ? row.ja : row.en;
            // The key is claimed even when its text is absent. If the first file has "a" without a
            // text and the second has "a" with one, the second is ignored: HasKey("a") is true and
            // Get("a") gives "a".
            auto [at, added] = _data.try_emplace(std::string(*row.key));
            if (added && text)
                at->second.emplace(*text);
        }
    }
}

void LocalizedString::Merge(const std::string& name, std::vector<LocalizedStringData>& rows,
                            bool keysChecked) {
    // A key twice in one file adds nothing of the file.
    if (!keysChecked) {
        // The set holds views into the rows' own keys, so it must be gone before the loop below
        // moves those keys away.
        std::unordered_set<std::string_view> keys;
        keys.reserve(rows.size());
        for (const auto& row : rows) {
            if (!row.key || row.key->empty())
                continue;
            if (!keys.insert(*row.key).second)
                throw DataException(name + ": key '" + *row.key + "' appears twice");
        }
    }
    const bool japanese = _language == "ja";
    // A key that an earlier file gave keeps that file's text.
    for (auto& row : rows) {
        if (!row.key || row.key->empty())
            continue;
        // When the key is already in the table, try_emplace moves nothing. An absent text is
        // stored as an empty optional, which Get treats like an unknown key.
        _data.try_emplace(std::move(*row.key), std::move(japanese ? row.ja : row.en));
    }
}

std::string LocalizedString::Get(std::string_view key) const {
    const auto it = _data.find(std::string(key));
    if (it == _data.end() || !it->second)
        return std::string(key);
    return *it->second;
}

bool LocalizedString::HasKey(std::string_view key) const {
    return _data.count(std::string(key)) != 0;
}

std::string LocalizedString::Replace(std::string_view input, std::string_view key,
                                     std::string_view replaced) {
    // The scan goes on behind each placeholder and does not look at inserted text, so a value that
    // contains "${n}" cannot loop. With key "n" and value "5", "${n}/${n}" matches at 0 and 5 and
    // gives "5/5".
    const std::string placeholder = "${" + std::string(key) + "}";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = input.find(placeholder, from)) != std::string_view::npos;
         from = at + placeholder.size()) {
        out.append(input.substr(from, at - from));
        out.append(replaced);
    }
    out.append(input.substr(from));
    return out;
}

std::string LocalizedString::Replace(std::string_view input, std::string_view key,
                                     std::int32_t replaced) {
    return Replace(input, key, Decimal(replaced));
}

std::string LocalizedString::Replace(std::string_view input, std::string_view key,
                                     std::int64_t replaced) {
    return Replace(input, key, Decimal(replaced));
}

std::string LocalizedString::ReplaceWithKey(std::string_view localizedKey, std::string_view key,
                                            std::string_view replaced) const {
    return Replace(Get(localizedKey), key, replaced);
}
std::string LocalizedString::ReplaceWithKey(std::string_view localizedKey, std::string_view key,
                                            std::int32_t replaced) const {
    return Replace(Get(localizedKey), key, replaced);
}
std::string LocalizedString::ReplaceWithKey(std::string_view localizedKey, std::string_view key,
                                            std::int64_t replaced) const {
    return Replace(Get(localizedKey), key, replaced);
}

}  // namespace quorbit
