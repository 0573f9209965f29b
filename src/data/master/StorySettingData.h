// One line of a story script. Columns are named as in the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbit {

// Both languages of a message sit side by side in the row, and the stage directions are kept as
// separate lists. Nothing here makes the lists equal in length, so code that pairs them by index
// must check their sizes.
struct StorySettingData {
    std::int32_t id = 0;
    std::int32_t speaker_name_id = 0;
    std::string message_ja;
    std::string message_en;
    std::vector<std::string> appear_list;
    std::vector<std::string> move_list;
    // Plain numbers, as in highlight_list, whereas the appear, move and change-skin entries are
    // strings.
    std::vector<std::int32_t> disappear_list;
    std::vector<std::string> change_skin_list;
    std::vector<std::int32_t> highlight_list;
    std::vector<std::string> pre_command_list;
    std::vector<std::int32_t> pre_command_duration_millisec_list;
    std::vector<std::string> pre_command_param_list;

    std::int32_t Key() const { return id; }

    // Passes members by reference under their column names; a column left out here stays at its
    // default.
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("speaker_name_id", speaker_name_id);
        v("message_ja", message_ja);
        v("message_en", message_en);
        v("appear_list", appear_list);
        v("move_list", move_list);
        v("disappear_list", disappear_list);
        v("change_skin_list", change_skin_list);
        v("highlight_list", highlight_list);
        v("pre_command_list", pre_command_list);
        v("pre_command_duration_millisec_list", pre_command_duration_millisec_list);
        v("pre_command_param_list", pre_command_param_list);
    }
};

}  // namespace quorbit
