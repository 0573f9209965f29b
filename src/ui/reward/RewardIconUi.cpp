/*
 * Shows a reward by switching between three prebuilt subtrees: a default image, the avatar image
 * and an InteriorIconUi. Create builds all of them once. Init hides them, brings back the one its
 * reward type needs, then sets the count text and fits the plate to it. The other Init and
 * InitWithMissionId only unpack their source and end in that same Init. LoadIconsAhead builds the
 * sprite names for the same reward types, so its names have to stay in step with what Init asks
 * for.
 */
#include "ui/reward/RewardIconUi.h"

#include <algorithm>

#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/popup/RewardIconSlot.h"
#include "ui/reward/InteriorIconUi.h"

namespace quorbit {

namespace {

// The avatar's icon in a personality.
std::string AvatarIconName(std::int32_t personalityId) {
    // The first row flagged as the player's spine supplies the monster id, and the personality is
    // appended to it: with avatar row 7, personality 3 gives "monster_icon_7_3".
    const MonsterSettingData* avatar = nullptr;
    for (const auto* row : MasterData::Instance().Monster().Array()) {
        if (row->is_player_spine == 1) {
            avatar = row;
            break;
        }
    }
    // Without such a row no name can be formed, so both LoadIconsAhead and Init throw for a
    // personality reward.
    if (!avatar)
        throw engine::InvalidOperationException("No monster row is the player's avatar");
    return "monster_icon_" + std::to_string(avatar->id) + "_" + std::to_string(personalityId);
}

}  // namespace

std::shared_ptr<const void> RewardIconUi::LoadIconsAhead(
    const std::vector<std::pair<GlobalRewardType, std::int32_t>>& rewards) {
    SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
    if (!holder)
        return nullptr;
    // The sheets of the icons Init puts up (the coin and gem icons are the UI skin's,
    // always loaded).
    std::vector<std::string> items, avatars, interiors;
    // Names are grouped by sheet because LoadAhead takes one sheet at a time. Types with no branch
    // here add nothing.
    for (const auto& [type, id] : rewards) {
        if (type == GlobalRewardType::Item)
            items.push_back("item_icon_" + std::to_string(id));
        else if (type == GlobalRewardType::PersonalityAvatar)
            avatars.push_back(AvatarIconName(id));
        else if (type == GlobalRewardType::InteriorDeco)
            interiors.push_back("interior_icon_" + std::to_string(id));
    }
    // One ticket stands for up to three sheet tickets: the caller's pointer owns the vector, and
    // dropping its last copy drops them all. With no names to load the vector is empty, but the
    // returned pointer is not null.
    auto tickets = std::make_shared<std::vector<std::shared_ptr<const void>>>();
    for (const auto& [sheet, names] :
         {std::pair{SpriteAtlasHolder::Sheet::ItemIcon, &items},
          std::pair{SpriteAtlasHolder::Sheet::MonsterIcon, &avatars},
          std::pair{SpriteAtlasHolder::Sheet::InteriorIcon, &interiors}}) {
        if (!names->empty())
            tickets->push_back(holder->LoadAhead(sheet, *names));
    }
    return tickets;
}

RewardIconUi* RewardIconUi::Create(engine::Object& parent) {
    engine::Object* root = UiFactory::Stretched(parent, "RewardIconUi");
    auto* ui = root->AddComponent<RewardIconUi>();
    ui->_rootCanvasGroup = root->AddComponent<engine::CanvasGroup>();
    ui->_itemIconSpriteProvider = root->AddComponent<ItemIconSpriteProvider>();
    // This rectangle is kept because Init hands it to the icon provider together with the default
    // image.
    engine::Object* fit = UiFactory::Stretched(*root, "IconFitRect", 10, 14, 10, 6);
    ui->_iconFitRect = &fit->Transform();
    engine::Object* icon = UiFactory::Centered(*fit, "DefaultIcon", {64, 64});
    ui->_defaultIcon = icon->AddComponent<engine::Image>();
    ui->_defaultIcon->SetPreserveAspect(true);
    ui->_defaultIcon->SetRaycastTarget(false);
    ui->_personalityRoot = UiFactory::Stretched(*root, "PersonalityRoot", 6, 10, 6, 4);
    engine::Object* avatar = UiFactory::Stretched(*ui->_personalityRoot, "PersonalityIcon");
    ui->_personalityIcon = avatar->AddComponent<engine::Image>();
    ui->_personalityIcon->SetPreserveAspect(true);
    ui->_personalityIcon->SetRaycastTarget(false);
    ui->_interiorIconUi = InteriorIconUi::Create(*root);
    // A dark plate under the count keeps the white number readable on light panels too.
    engine::Object* plate = engine::Object::Create("CountPlate", root);
    // The plate sits in the lower right corner with its pivot there, so it grows to the left as
    // Init widens it. It starts with width 0 and hidden.
    plate->Transform().AnchorAt({1, 0}, {0, CountPlateHeight}, {1, 0});
    plate->Transform().SetAnchoredPosition({-3, 1});
    ui->_countPlate = UiFactory::AddRect(*plate, engine::Color(0, 0, 0, 0.45f));
    ui->_countPlate->SetRaycastTarget(false);
    plate->SetActive(false);
    engine::Object* count = UiFactory::Stretched(*root, "CountText", 2, 0, 6, 0);
    // These calls replace the full stretch: the label now follows the bottom edge, 26 high and 8
    // narrower than the root, so a root 100 wide gives a label 92 wide.
    count->Transform().SetAnchors({0, 0}, {1, 0});
    count->Transform().SetPivot({0.5f, 0});
    count->Transform().SetSizeDelta({-8, 26});
    ui->_countText = UiFactory::AddLabel(*count, "", 20, engine::Color::White(),
                                         engine::TextAlign::LowerRight, false);
    return ui;
}

void RewardIconUi::Init(GlobalRewardType globalRewardType, std::int32_t id,
                        std::optional<std::int64_t> count, bool isBoosted) {
    // Everything is hidden first, since the same widget may have shown another reward type before.
    // The switch then turns exactly one subtree back on.
    _defaultIcon->GetObject().SetActive(false);
    _personalityRoot->SetActive(false);
    _interiorIconUi->Hide();
    switch (globalRewardType) {
        case GlobalRewardType::InteriorDeco:
            _interiorIconUi->Show();
            _interiorIconUi->Init(id, false);
            break;
        // Here the id is a personality, not a monster: AvatarIconName adds the monster part.
        // Without an atlas holder the sprite is set to null.
        case GlobalRewardType::PersonalityAvatar: {
            _personalityRoot->SetActive(true);
            SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
            _personalityIcon->SetSprite(
                holder ? holder->Find(SpriteAtlasHolder::Sheet::MonsterIcon, AvatarIconName(id))
                       : nullptr);
            break;
        }
        // Any type without a case above lands here, and the provider chooses the picture from the
        // type and id.
        default:
            _defaultIcon->GetObject().SetActive(true);
            _itemIconSpriteProvider->SetIcon(*_defaultIcon, globalRewardType, id, _iconFitRect);
            break;
    }
    _countText->SetColor(isBoosted ? BoostedCountColor : engine::Color::White());
    // An empty string means there is no count to show, and it hides the plate as well.
    const std::string countText = RewardIconSlot::CountText(count);
    _countText->SetText(countText);
    engine::Object& plate = _countPlate->GetObject();
    plate.SetActive(!countText.empty());
    if (!countText.empty()) {
        // The width is measured after SetText, because it depends on the new text. The plate gets
        // 8 more than the text but at most the icon's width less 4: in an icon 80 wide, text of 30
        // gives 38, and text of 90 gives 76 instead of 98. The outer max keeps the width from
        // going negative when the icon's own rectangle is narrower than 4.
        const float room = GetObject().Transform().GetRect().width - 4;
        const float width = _countText->PreferredSize().x + 8;
        plate.Transform().SetSizeDelta({std::max(0.0f, std::min(width, room)), CountPlateHeight});
    }
}

void RewardIconUi::Init(const GlobalRewardData& rewardData, bool isBoosted) {
    Init(rewardData.Type(), rewardData.Id(), rewardData.Count(), isBoosted);
}

void RewardIconUi::InitWithMissionId(std::int32_t missionId) {
    // The row's reward_type is cast without a range check, so a value with no case of its own
    // takes the default branch of Init.
    const MissionSettingData& row = MasterData::Instance().Mission().Get(missionId);
    Init(static_cast<GlobalRewardType>(row.reward_type), row.reward_id, row.reward_count, false);
}

}  // namespace quorbit
