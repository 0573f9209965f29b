// The desktop's leaderboard screen: a close-only popup with a tab per board and the top
// ten of the chosen board (rank, name, score), the player's own row highlighted. Names are
// the players' own words and are shown as written, never read as markup.
#pragma once

#include <string>
#include <vector>

#include "services_ui/social/LocalGameServices.h"
#include "ui/popup/PopupBase.h"

namespace quorbit {

class RankingPopup : public PopupBase {
public:
    static constexpr std::size_t RowCount = 10;
    static constexpr engine::Color OwnRowColor = engine::Color::FromBytes(95, 255, 151);

    // Opens it in front of the top scene with the boards as they are now.
    static RankingPopup* Open(const LocalGameServices& services);
    static RankingPopup* Create(engine::Object& parent);

    void Init(const LocalGameServices& services);
    void SelectTab(std::size_t index);
    std::size_t SelectedTab() const { return _selected; }

    struct Row {
        engine::Object* root = nullptr;
        engine::Image* background = nullptr;
        engine::Text* rank = nullptr;
        engine::Text* name = nullptr;
        engine::Text* score = nullptr;
    };
    const std::vector<Row>& Rows() const { return _rows; }
    const std::vector<VnButton*>& TabButtons() const { return _tabButtons; }
    engine::Text* EmptyText() const { return _emptyText; }

    std::string TypeName() const override { return "quorbit::RankingPopup"; }

private:
    struct Tab {
        std::string title;
        std::vector<LocalLeaderboards::Entry> top;
    };
    std::vector<Tab> _tabs;
    std::vector<VnButton*> _tabButtons;
    std::vector<engine::Image*> _tabPlates;
    std::vector<engine::Text*> _tabLabels;
    std::vector<Row> _rows;
    engine::Text* _titleText = nullptr;
    engine::Text* _emptyText = nullptr;
    engine::Object* _panel = nullptr;
    std::string _playerId;
    std::size_t _selected = 0;
};

}  // namespace quorbit
