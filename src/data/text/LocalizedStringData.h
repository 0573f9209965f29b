// One row of a text file: a key and its Japanese and English texts. A text absent from
// the row has no value, so a look-up shows the key instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbit {

struct LocalizedStringData {
    std::optional<std::string> key;
    std::optional<std::string> ja;
    std::optional<std::string> en;

    template <class V>
    void Fields(V& v) {
        v("key", key);
        v("ja", ja);
        v("en", en);
    }

    std::vector<std::optional<std::string>> AllTextList() const { return {ja, en}; }
    const std::optional<std::string>& GetByLanguage(const std::string& language) const {
        return language == "ja" ? ja : en;
    }
};

// The same row as views into a text that outlives it: the loader copies out only the key
// and the text of the language it loads.
struct LocalizedStringView {
    std::optional<std::string_view> key;
    std::optional<std::string_view> ja;
    std::optional<std::string_view> en;

    template <class V>
    void Fields(V& v) {
        v("key", key);
        v("ja", ja);
        v("en", en);
    }
};

}  // namespace quorbit
