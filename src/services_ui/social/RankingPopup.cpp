/*
 * Builds the ranking popup and fills it from a snapshot of the local boards. Open calls Create,
 * which lays out a fixed set of blank rows, and then Init, which copies each board's top entries
 * and adds a button per board. SelectTab reuses the same rows for whichever board is chosen, so it
 * must set or hide everything that the previous board left in them. Scores reported while the
 * popup is open do not appear in it.
 */
#include "services_ui/social/RankingPopup.h"

#include "data/text/LocalizedString.h"
#include "engine/ui/RichText.h"
#include "ui/UiFactory.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit {
namespace {

constexpr engine::Color kTabFocused = engine::Color::FromBytes(61, 90, 152);
constexpr engine::Color kTabUnfocused = engine::Color::FromBytes(170, 180, 200);
constexpr engine::Color kRowPlain = engine::Color::FromBytes(236, 231, 222);
constexpr float kRowHeight = 42;

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

}  // namespace

RankingPopup* RankingPopup::Open(const LocalGameServices& services) {
    auto* popup = FrontCanvas::AddObjectToForefrontInScene<RankingPopup>(&RankingPopup::Create);
    popup->Init(services);
    return popup;
}

// Builds only the parts that do not depend on the boards. The tab buttons wait for Init, which
// knows how many there are.
RankingPopup* RankingPopup::Create(engine::Object& parent) {
    const PopupFrame frame = PopupFrame::Build(parent, "RankingPopup", {500, 720}, true);
    auto* popup = frame.root->AddComponent<RankingPopup>();
    frame.root->AddComponent<BackKeyActionRegister>();
    popup->AdoptFrame(frame);
    popup->_panel = frame.panel;
    popup->_titleText = frame.title;
    engine::Object& panel = *frame.panel;
    for (std::size_t i = 0; i < RowCount; ++i) {
        Row row;
        // Rows go down in steps of 46, the height of 42 plus a gap of 4: the first is centred at
        // 190 and the tenth at 190 - 9 * 46 = -224, above the close button at -310.
        const float y = 190 - static_cast<float>(i) * (kRowHeight + 4);
        row.root =
            UiFactory::Centered(panel, "Row" + std::to_string(i + 1), {450, kRowHeight}, {0, y});
        row.background = UiFactory::AddRect(*row.root, kRowPlain);
        engine::Object* rank = UiFactory::Centered(*row.root, "Rank", {50, kRowHeight}, {-195, 0});
        row.rank = UiFactory::AddLabel(*rank, "", 22, UiPalette::BodyText);
        engine::Object* name = UiFactory::Centered(*row.root, "Name", {240, kRowHeight}, {-40, 0});
        // Names and scores are single lines without wrapping, since a second line would not fit
        // the row height.
        row.name = UiFactory::AddLabel(*name, "", 20, UiPalette::BodyText,
                                       engine::TextAlign::MiddleLeft, false);
        engine::Object* score =
            UiFactory::Centered(*row.root, "Score", {130, kRowHeight}, {150, 0});
        row.score = UiFactory::AddLabel(*score, "", 22, UiPalette::BodyText,
                                        engine::TextAlign::MiddleRight, false);
        popup->_rows.push_back(row);
    }
    engine::Object* empty = UiFactory::Centered(panel, "EmptyText", {420, 60}, {0, 40});
    popup->_emptyText = UiFactory::AddLabel(*empty, "", 22, UiPalette::BodyText);
    popup->_closeButton = PopupFrame::AddButton(panel, "CloseButton", {0, -310}, {200, 60},
                                                UiPalette::CloseButton, &popup->_closeButtonText);
    popup->_closeButton->ChangeSe(VnButton::SeType::Cancel);
    return popup;
}

// The boards must already be loaded, because Boards() does not load them; ShowLeaderboardUI does
// so before it opens the popup.
void RankingPopup::Init(const LocalGameServices& services) {
    PopupBase::Init(PopupBaseData(PopupType::CloseOnly));
    if (_titleText)
        _titleText->SetText(Text("co_ranking_title"));
    // Kept so that SelectTab can find the player's own entries by id, as names need not be unique.
    _playerId = services.CurrentPlayer().id;
    _tabs.clear();
    for (const auto& tab : services.Tabs())
        _tabs.push_back(Tab{Text(tab.titleKey), services.Boards().Top(tab.id, RowCount)});
    // The tabs share a strip 460 wide. Two tabs get 230 each, with centres at -230 + 115 = -115
    // and at 115, and the 8 taken off each button leaves a gap between them. Without tabs the
    // width is 0, which avoids a division by zero.
    const float width = _tabs.empty() ? 0 : 460.0f / static_cast<float>(_tabs.size());
    for (std::size_t i = 0; i < _tabs.size(); ++i) {
        engine::Text* label = nullptr;
        const float x = -230 + width * (static_cast<float>(i) + 0.5f);
        VnButton* button = PopupFrame::AddButton(*_panel, "Tab" + std::to_string(i + 1), {x, 250},
                                                 {width - 8, 56}, kTabUnfocused, &label);
        label->SetText(_tabs[i].title);
        label->SetFontSize(18);
        // The lambda holds the index, not a pointer into _tabs, and SelectTab checks it again.
        button->SetOnPointerClickCallback([this, i] { SelectTab(i); });
        _tabButtons.push_back(button);
        _tabPlates.push_back(button->GetObject().GetComponent<engine::Image>());
        _tabLabels.push_back(label);
    }
    // With no boards the range check in SelectTab turns this into a no-op.
    SelectTab(0);
}

// An index out of range leaves the present selection and rows as they are.
void RankingPopup::SelectTab(std::size_t index) {
    if (index >= _tabs.size())
        return;
    _selected = index;
    for (std::size_t i = 0; i < _tabPlates.size(); ++i)
        if (_tabPlates[i])
            _tabPlates[i]->SetColor(i == index ? kTabFocused : kTabUnfocused);
    const auto& top = _tabs[index].top;
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        Row& row = _rows[i];
        // A board with three entries shows rows 1 to 3 and hides the others. Hidden rows keep
        // their old text, which is replaced before they are shown again.
        row.root->SetActive(i < top.size());
        if (i >= top.size())
            continue;
        const auto& entry = top[i];
        row.rank->SetText(std::to_string(i + 1));
        row.name->SetText(engine::RichText::Escape(entry.name));
        row.score->SetText(std::to_string(entry.score));
        // Both colours are set explicitly, because this row may have been the player's own on the
        // previous tab.
        row.background->SetColor(entry.player_id == _playerId ? OwnRowColor : kRowPlain);
    }
    _emptyText->GetObject().SetActive(top.empty());
    _emptyText->SetText(Text("co_ranking_empty"));
}

}  // namespace quorbit
