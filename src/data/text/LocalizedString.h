// The table of player-facing texts by key, in the language chosen when it was loaded.
// A missing key shows as the key itself. Placeholders are "${name}" and are filled with
// plain text by Replace. The language is asked once per Init through a provider, which
// the player state supplies (the player's choice, or the system language).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/text/LocalizedStringData.h"

namespace quorbit {

class LocalizedString {
public:
    struct TextFile {
        std::string name;  // for messages
        std::string text;  // the decrypted JSON array of rows
    };
    using LanguageProvider = std::function<std::string()>;

    static LocalizedString& Instance();

    // The language source of every later Init; the default is Language::GetDefaultLanguage.
    static void SetLanguageProvider(LanguageProvider provider);

    // Rebuilds the table from the files in order; a key shared by two files keeps the
    // earlier file's text. A duplicate key within a file or a malformed file throws,
    // leaving the files before it loaded.
    void Init(const std::vector<TextFile>& files);
    // As Init, for files whose rows are already parsed (the master-data loader has them).
    struct ParsedFile {
        std::string name;
        std::vector<LocalizedStringData> rows;
        // The caller has already refused a key twice in the file (the loader checks it
        // while it reads the rows), so Init does not look again.
        bool keysChecked = false;
    };
    // (given as a temporary, the rows' texts are moved into the table, not copied).
    void Init(std::vector<ParsedFile> files);
    // As Init, for rows seen as views into texts kept alive by `keep`, their keys already
    // refused when twice in a file: only the keys and the loaded language's texts are copied.
    struct ViewedFile {
        std::string name;
        std::vector<LocalizedStringView> rows;
        std::shared_ptr<const void> keep;
    };
    void Init(const std::vector<ViewedFile>& files);

    std::string Get(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    // The language of the last Init ("ja" or "en").
    const std::string& CurrentLanguage() const { return _language; }
    // Counts the Inits, so that labels can tell that the texts were reloaded.
    std::uint64_t Generation() const { return _generation; }

    static std::string Replace(std::string_view input, std::string_view key,
                               std::string_view replaced);
    static std::string Replace(std::string_view input, std::string_view key, std::int32_t replaced);
    static std::string Replace(std::string_view input, std::string_view key, std::int64_t replaced);
    std::string ReplaceWithKey(std::string_view localizedKey, std::string_view key,
                               std::string_view replaced) const;
    std::string ReplaceWithKey(std::string_view localizedKey, std::string_view key,
                               std::int32_t replaced) const;
    std::string ReplaceWithKey(std::string_view localizedKey, std::string_view key,
                               std::int64_t replaced) const;

private:
    LocalizedString() = default;
    static std::string ResolveLanguage();
    // Takes the keys and texts out of the rows.
    void Merge(const std::string& name, std::vector<LocalizedStringData>& rows,
               bool keysChecked = false);

    std::unordered_map<std::string, std::optional<std::string>> _data;
    std::string _language = "en";
    std::uint64_t _generation = 0;
};

}  // namespace quorbit
