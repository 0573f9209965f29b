// The desktop's own leaderboards: each board keeps the best score of each player id with
// the player's name at report time and the date of that report; a score that is not
// higher never replaces it. They are kept through the save-file store under their own
// key, apart from the player state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorbit {

class LocalLeaderboards {
public:
    struct Entry {
        std::string player_id;
        std::string name;
        std::int64_t score = 0;
        std::int64_t reported_at = 0;  // Unix seconds
        template <class V>
        void Fields(V& v) {
            v("player_id", player_id);
            v("name", name);
            v("score", score);
            v("reported_at", reported_at);
        }
    };
    struct Board {
        std::string id;
        std::vector<Entry> entries;
        template <class V>
        void Fields(V& v) {
            v("id", id);
            v("entries", entries);
        }
    };

    // Reads the stored boards (none when there is no file yet). A file that cannot be
    // read leaves the boards empty and is not overwritten until the next report.
    void Load();
    // Keeps the score when it beats the player's best on that board, then stores the
    // boards; false when nothing changed.
    bool Report(const std::string& boardId, const Entry& entry);
    // The best entries of a board, highest first (ties: the earlier report first).
    std::vector<Entry> Top(const std::string& boardId, std::size_t count) const;
    std::optional<Entry> Find(const std::string& boardId, const std::string& playerId) const;

    // The stored text (tests).
    static std::string Serialize(const std::vector<Board>& boards);

private:
    void Store() const;
    std::vector<Board> _boards;
};

}  // namespace quorbit
