/*
 * Keeps score boards in memory and mirrors them as JSON text in the local save store. Load fills
 * the list, Report changes it and writes the whole list back, and Top and Find read only the copy
 * in memory. A board comes into being with the first report for its id, so asking for an unknown
 * id gives an empty result.
 */
#include "services/social/LocalLeaderboards.h"

#include <algorithm>

#include "data/LocalSaveData.h"
#include "data/json/JsonConvert.h"
#include "engine/core/Log.h"

namespace quorbit {
namespace {

constexpr auto kKey = LocalSaveData::Key::LocalLeaderboard;

// Wraps the list so that the stored JSON has an object with a "boards" member at its root;
// Serialize and Load both go through this type.
struct File {
    std::vector<LocalLeaderboards::Board> boards;
    template <class V>
    void Fields(V& v) {
        v("boards", boards);
    }
};

}  // namespace

std::string LocalLeaderboards::Serialize(const std::vector<Board>& boards) {
    return JsonConvert::Serialize(File{boards});
}

void LocalLeaderboards::Load() {
    // Cleared before the file check, so a missing file also drops boards from an earlier Load.
    _boards.clear();
    try {
        if (!LocalSaveData::FileExists(kKey))
            return;
        _boards = JsonConvert::Deserialize<File>(LocalSaveData::Load(kKey)).boards;
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("The local leaderboards could not be read: ") + e.what());
        _boards.clear();
    }
}

// A failed save is logged and not passed on. The list in memory keeps the new score, and the next
// successful Store writes it, since the whole list goes out each time.
void LocalLeaderboards::Store() const {
    try {
        LocalSaveData::Save(Serialize(_boards), kKey);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("The local leaderboards could not be saved: ") + e.what());
    }
}

bool LocalLeaderboards::Report(const std::string& boardId, const Entry& entry) {
    auto board = std::find_if(_boards.begin(), _boards.end(),
                              [&](const Board& b) { return b.id == boardId; });
    if (board == _boards.end()) {
        _boards.push_back(Board{boardId, {}});
        // push_back may reallocate the vector, so the iterator is taken again instead of reused.
        board = _boards.end() - 1;
    }
    auto best = std::find_if(board->entries.begin(), board->entries.end(),
                             [&](const Entry& e) { return e.player_id == entry.player_id; });
    if (best != board->entries.end()) {
        // With a best of 500, another 500 returns here and keeps the old name and date; 501
        // replaces the whole entry.
        if (entry.score <= best->score)
            return false;
        *best = entry;
    } else {
        board->entries.push_back(entry);
    }
    Store();
    return true;
}

std::vector<LocalLeaderboards::Entry> LocalLeaderboards::Top(const std::string& boardId,
                                                             std::size_t count) const {
    std::vector<Entry> out;
    for (const Board& board : _boards)
        if (board.id == boardId)
            out = board.entries;
    // Sorts the copy, as the stored entries stay in order of first report. Scores 50 (time 10), 80
    // (time 20) and 50 (time 5) come out as 80, 50 (time 5), 50 (time 10).
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.reported_at < b.reported_at;
    });
    if (out.size() > count)
        out.resize(count);
    return out;
}

std::optional<LocalLeaderboards::Entry> LocalLeaderboards::Find(const std::string& boardId,
                                                                const std::string& playerId) const {
    for (const Board& board : _boards) {
        if (board.id != boardId)
            continue;
        for (const Entry& e : board.entries)
            if (e.player_id == playerId)
                return e;
    }
    return std::nullopt;
}

}  // namespace quorbit
