// What the two collections (pets and monsters) and their two detail popups share: an
// icon slot that shows a monster once it is known and only the frame of its kind before,
// the collection popup's pager with its arrows, page dots and count, the detail popup's
// pager of monster pages, a page whose figure attacks when tapped, and the detail panel
// that fades through when the page changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/list/ScrollerCell.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/tween/TweenCallback.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/button/VnButton.h"
#include "ui/front/PopupView.h"
#include "ui/list/JumpableLoopScroller.h"

namespace quorbit {

struct MonsterSettingData;

namespace CollectionParts {

// "monster_icon_{id}", or "monster_icon_{id}_{personality}" for a monster drawn with the
// player's own look.
std::string MonsterIconName(const MonsterSettingData& row, std::int32_t personality);
// The same, written over name (which keeps its room).
void WriteMonsterIconName(const MonsterSettingData& row, std::int32_t personality,
                          std::string& name);

}  // namespace CollectionParts

// One monster's slot on a collection page: the frame of its kind (mob, boss, rare) always,
// the base and the picture only once the monster is known; only a known one reacts.
class CollectionIconUi : public engine::Component {
public:
    // Makes the slot's parts under it; the frame (named frameName) carries the button.
    void Build(const std::string& frameName);
    void Dress(std::int32_t monsterId, bool known);

    VnButton* _selectButton = nullptr;
    engine::Image* _base = nullptr;
    engine::Image* _frame = nullptr;
    engine::Image* _icon = nullptr;

    std::string TypeName() const override { return "quorbit::CollectionIconUi"; }

private:
    std::string _iconName;  // the picture's name, kept from fill to fill
};

// A collection popup: a looping pager of pages, the arrows either side (which sway and are
// hidden while a detail is open above), a dot for each page and the known/total count.
class CollectionPagerView : public PopupView {
public:
    // The arrows page the pager and sway; then the popup opens.
    void Init() override;
    void SetGuideVisibility(bool visible);
    // The pager's report of the page in the middle: a new page lights its dot and turns
    // a page audibly; the same page again does nothing.
    void OnChangePageIndex(std::int32_t pageIndex);
    std::optional<std::int32_t> CurrentPageIndex() const { return _currentPageIndex; }
    void SetCount(engine::Color baseColor, const std::string& text);

    engine::Image* _countBase = nullptr;
    engine::Text* _countText = nullptr;
    VnButton* _showPrevButton = nullptr;
    VnButton* _showNextButton = nullptr;
    engine::Object* _prevArrowImage = nullptr;
    engine::Object* _nextArrowImage = nullptr;
    JumpableLoopScroller* _scroller = nullptr;
    engine::Object* _pageIndexObjectRoot = nullptr;
    std::vector<engine::Image*> _pageIndexObjectList;

    std::string TypeName() const override { return "quorbit::CollectionPagerView"; }

protected:
    // One dot per page, made anew.
    void BuildPageDots(std::size_t pageCount);

private:
    std::optional<std::int32_t> _currentPageIndex;
};

// What the pages of one detail popup share, so that a recycled page turned to a monster
// another page showed before makes nothing: the monsters' parts as found in their atlases,
// each monster's skin, and the avatar's skeleton, parts and skin (dressed once: the
// player's look does not change while the popup is open).
struct DetailFigures {
    std::shared_ptr<engine::RegionSprites> monsterParts;
    struct MonsterSkin {
        std::int32_t monsterId = 0;
        std::shared_ptr<const engine::Skin> skin;
    };
    std::vector<MonsterSkin> monsterSkins;
    // Set when a page of the popup shows the avatar.
    std::shared_ptr<const engine::SkeletonData> avatarData;
    std::shared_ptr<engine::RegionSprites> avatarParts;
    std::shared_ptr<const engine::Skin> avatarSkin;
};

// A detail page: the monster (or the player's avatar, for a monster drawn with the
// player's look, mirrored at half size) standing at its wait point, attacking when tapped.
class MonsterFigureCell : public engine::ScrollerCell {
public:
    static constexpr float PlayerSkeletonScale = 0.5f;
    static constexpr float MonsterSkeletonScale = 1.0f;
    static constexpr float MoveDuration = 0.167f;

    // Makes the page's parts under it; the attack button is named attackButtonName.
    void Build(engine::Vec2 pageSize, const std::string& attackButtonName);
    // The popup's shared figures, handed to the page before each Init (the same again
    // changes nothing). A page given none keeps what it makes for itself.
    void ShareFigures(const std::shared_ptr<DetailFigures>& figures);
    // A page for the monster. A recycled page may still be in its attack: the motion is
    // stopped and the figure put back at the wait point first.
    virtual void Init(std::int32_t monsterId);
    // Ignored while the page's motion runs.
    void Attack();
    bool IsAttacking() const;

    engine::SkeletonGraphic* _monsterSkeleton = nullptr;
    engine::RectTransform* _monsterSkeletonRoot = nullptr;
    engine::RectTransform* _monsterSkeletonAttackPoint = nullptr;
    engine::RectTransform* _monsterSkeletonWaitPoint = nullptr;
    VnButton* _attackButton = nullptr;

    std::string TypeName() const override { return "quorbit::MonsterFigureCell"; }

protected:
    // Renames the page to prefix + the monster's id, in a buffer kept from page to page.
    void NameAfter(std::string_view prefix, std::int32_t monsterId);

private:
    // A page has a figure for the monsters and one for the avatar, made at its first Init
    // in a popup that lists the avatar (its parts come from other atlases than the
    // monsters'), so that no page makes one later. _monsterSkeleton is whichever of the
    // two is shown.
    void MakeAvatarFigure();
    void ShowFigure(bool avatar);
    void DressMonster(std::int32_t monsterId);
    void DressAvatar();

    engine::SkeletonGraphic* _monsterFigure = nullptr;  // the monsters' skeleton
    engine::SkeletonGraphic* _avatarFigure = nullptr;   // the avatar's
    bool _avatarDressed = false;
    std::shared_ptr<DetailFigures> _figures;
    std::string _name;
};

// A detail popup: a looping pager of monster pages (a single monster comes twice), the
// arrows either side, and the monster in the middle handed to the panel every frame.
class DetailPagerView : public PopupView {
public:
    void Init() override;
    void InitMonsterScroller(std::int32_t defaultSelectedIndex);

    std::function<const std::vector<std::int32_t>&()> GetMonsterIdList;

    JumpableLoopScroller* _monsterScroller = nullptr;
    VnButton* _showPrevButton = nullptr;
    VnButton* _showNextButton = nullptr;
    engine::Object* _prevArrowImage = nullptr;
    engine::Object* _nextArrowImage = nullptr;

    std::string TypeName() const override { return "quorbit::DetailPagerView"; }

protected:
    virtual void InitPanel() = 0;
    virtual void UpdateMonsterId(std::int32_t monsterId) = 0;
    // Decodes the avatar's pages ahead once the popup has opened, and makes their
    // textures as they come.
    void Update() override;

private:
    // Shared by the popup's pages; with the avatar's skeleton and atlases, held while the
    // popup lives when one of its pages shows the avatar, and its pages decoded ahead (the
    // regions of its look, and the ticket).
    std::shared_ptr<DetailFigures> _figures;
    std::vector<std::string> _avatarRegions;
    std::shared_ptr<const void> _avatarPagesAhead;
};

namespace CollectionParts {

// The panel's change to another monster: the page-turning sound, the running fade cut,
// then (when something was shown) a fade out, fill, and a fade in, bound to the panel.
void SwitchDetailPanel(engine::Component& panel, engine::CanvasGroup& group, bool wasShown,
                       engine::TweenCallback fill);
// A looping pager of pages built by makePage under parent, stretched over it.
JumpableLoopScroller* AddPager(engine::Object& parent, const std::string& listName,
                               const std::string& pageName, engine::Vec2 pageSize,
                               std::function<engine::ScrollerCell*(engine::Object&)> makePage);

}  // namespace CollectionParts

}  // namespace quorbit
