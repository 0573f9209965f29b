// The single holder of every master-data table, the one General row and the story
// scripts. Init loads the texts first, then every table in a fixed order, then the
// stories, then runs the validator; the game never starts with broken tables.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/OrderedMap.h"
#include "data/DataException.h"
#include "data/master/ChallengeAbilitySettingData.h"
#include "data/master/ChallengeBonusSettingData.h"
#include "data/master/ChallengeContinuousEffectTypeSettingData.h"
#include "data/master/ChallengeFloorSettingData.h"
#include "data/master/ChallengeMonsterSettingData.h"
#include "data/master/ChallengePointRushLevelSettingData.h"
#include "data/master/ChallengeTradeShopItemSettingData.h"
#include "data/master/ContentManifest.h"
#include "data/master/Datatable.h"
#include "data/master/EquipmentSettingData.h"
#include "data/master/ExplorationRaritySettingData.h"
#include "data/master/GachaEventSettingData.h"
#include "data/master/GachaRewardSettingData.h"
#include "data/master/GeneralSettingData.h"
#include "data/master/IMasterDataSource.h"
#include "data/master/InteriorSettingData.h"
#include "data/master/ItemSettingData.h"
#include "data/master/LabShopItemSettingData.h"
#include "data/master/MissionIndex.h"
#include "data/master/MissionSettingData.h"
#include "data/master/MonsterSettingData.h"
#include "data/master/PersonalitySettingData.h"
#include "data/master/StageSettingData.h"
#include "data/master/StorySettingData.h"
#include "data/master/ValidationReport.h"

namespace quorbit {

// Broken master data: the message lists the problems with file, row and column.
class MasterDataFilePrefetch;
struct ViewedTextRows;

class MasterDataException : public DataException {
public:
    explicit MasterDataException(ValidationReport report);
    const ValidationReport& Report() const { return _report; }

private:
    ValidationReport _report;
};

class MasterData {
public:
    struct RowOrigin {
        std::string file;
        int row = 0;
    };

    // The loaded holder; throws InvalidOperationException before Init.
    static MasterData& Instance();
    static bool IsLoaded();
    // Loads everything from the source and validates it; throws MasterDataException when
    // anything is wrong (nothing is installed then). The source is kept for text reloads.
    static void Init(std::unique_ptr<IMasterDataSource> source);
    // Loads and validates without installing or throwing for data problems (the content
    // tool): every problem goes to the report.
    static std::unique_ptr<MasterData> Load(IMasterDataSource& source, ValidationReport& report);
    // How the rows are made from each file's text. The load makes them straight from the
    // parse's events, and reads a file through a parsed document (where every problem is
    // named) only when a row does not read straight; Document reads every file that way,
    // which gives the same tables and report (the tests compare the two).
    enum class RowReading { ParseEvents, Document };
    static std::unique_ptr<MasterData> Load(IMasterDataSource& source, ValidationReport& report,
                                            RowReading reading);
    // The files of the load that were read through a document although their rows were
    // asked for from the parse's events (none for the content the tools write).
    std::size_t FilesReadThroughDocument() const { return _filesReadThroughDocument; }
    // Drops the loaded holder (tests).
    static void Reset();

    // The row types the loader reads, by table name ("text" for the text files, "story"
    // for the story files); the fuzz target and the tools read one file of one of them.
    static const std::vector<std::string>& TableNames();
    // Reads one file of rows of a table as the loader does (every row's columns and
    // values checked, ids unique) and returns the number of good rows; problems go to
    // the report. Throws std::out_of_range for a name not in TableNames.
    static std::size_t ReadTable(const std::string& table, const std::string& where,
                                 const std::string& text, ValidationReport& report);

    // Reloads the text table in the language the provider gives now (language switch).
    void ReloadTextSetting();

    // The one General row; throws when the table is empty.
    const GeneralSettingData& General() const { return _general.First(); }
    const Datatable<GeneralSettingData>& GeneralTable() const { return _general; }
    const Datatable<ItemSettingData>& Item() const { return _item; }
    const Datatable<MonsterSettingData>& Monster() const { return _monster; }
    const Datatable<EquipmentSettingData>& Equipment() const { return _equipment; }
    const Datatable<PersonalitySettingData>& Personality() const { return _personality; }
    const Datatable<StageSettingData>& Stage() const { return _stage; }
    const Datatable<MissionSettingData>& Mission() const { return _mission; }
    // The missions by what they count (built with the table).
    const MissionIndex& MissionsByCount() const { return _missionIndex; }
    const Datatable<ExplorationRaritySettingData>& ExplorationRarity() const {
        return _explorationRarity;
    }
    const Datatable<LabShopItemSettingData>& LabShopItem() const { return _labShopItem; }
    const Datatable<GachaEventSettingData>& GachaEvent() const { return _gachaEvent; }
    const Datatable<GachaRewardSettingData>& GachaReward() const { return _gachaReward; }
    const Datatable<ChallengeMonsterSettingData>& ChallengeMonster() const {
        return _challengeMonster;
    }
    const Datatable<ChallengeFloorSettingData>& ChallengeFloor() const { return _challengeFloor; }
    const Datatable<ChallengeTradeShopItemSettingData>& ChallengeTradeShopItem() const {
        return _challengeTradeShopItem;
    }
    const Datatable<ChallengeAbilitySettingData>& ChallengeAbility() const {
        return _challengeAbility;
    }
    const Datatable<ChallengeBonusSettingData>& ChallengeBonus() const { return _challengeBonus; }
    const Datatable<InteriorSettingData>& Interior() const { return _interior; }
    const Datatable<ChallengePointRushLevelSettingData>& ChallengePointRushLevel() const {
        return _challengePointRushLevel;
    }
    const Datatable<ChallengeContinuousEffectTypeSettingData>& ChallengeContinuousEffectType()
        const {
        return _challengeContinuousEffectType;
    }
    // The stories by tag, in manifest order.
    const OrderedMap<std::string, Datatable<StorySettingData>>& StoryDic() const {
        return _stories;
    }
    // The story of that tag, or null when no story has it.
    const Datatable<StorySettingData>* GetStory(const std::string& storyTag) const {
        return _stories.Find(storyTag);
    }

    const ContentManifest& Manifest() const { return _manifest; }
    IMasterDataSource& Source() const { return *_source; }
    // Where a row came from; tables are named as their files ("Stage", "story_intro").
    RowOrigin OriginOf(const std::string& table, std::int32_t id) const;
    // An issue about one row of a table, naming its file and position.
    ValidationIssue RowIssue(const std::string& table, std::int32_t id, const std::string& column,
                             const std::string& message) const;

private:
    MasterData() = default;
    void LoadAll(ValidationReport& report);
    template <class T>
    Datatable<T> LoadTable(const std::string& table, const std::vector<std::string>& files,
                           ValidationReport& report);
    void LoadTexts(ValidationReport& report);
    // The rows of one file, from the prefetch when it has the file; false when the file
    // could not be read (in the report).
    template <class T>
    bool ReadFileRows(const std::string& file, const std::string& where, ValidationReport& report,
                      std::vector<int>* positions, std::vector<T>& rows);

    // The rows of one text file as views, kept with what they point into (as ReadFileRows).
    bool ReadTextRows(const std::string& file, const std::string& where, ValidationReport& report,
                      std::vector<int>& positions, std::shared_ptr<ViewedTextRows>& rows);

    IMasterDataSource* _source = nullptr;
    RowReading _reading = RowReading::ParseEvents;
    std::size_t _filesReadThroughDocument = 0;
    // The files read and parsed ahead while a load runs.
    MasterDataFilePrefetch* _prefetch = nullptr;
    std::unique_ptr<IMasterDataSource> _ownedSource;
    ContentManifest _manifest;
    // Where each table's rows came from, for the validator's issues: the file (once, in
    // _originFiles) and the row's position in it.
    struct RowPlace {
        std::uint32_t file = 0;
        int row = 0;
    };
    std::vector<std::string> _originFiles;
    std::map<std::string, std::unordered_map<std::int32_t, RowPlace>> _origins;

    Datatable<GeneralSettingData> _general;
    Datatable<ItemSettingData> _item;
    Datatable<MonsterSettingData> _monster;
    Datatable<EquipmentSettingData> _equipment;
    Datatable<PersonalitySettingData> _personality;
    Datatable<StageSettingData> _stage;
    Datatable<MissionSettingData> _mission;
    MissionIndex _missionIndex;
    Datatable<ExplorationRaritySettingData> _explorationRarity;
    Datatable<LabShopItemSettingData> _labShopItem;
    Datatable<GachaEventSettingData> _gachaEvent;
    Datatable<GachaRewardSettingData> _gachaReward;
    Datatable<ChallengeMonsterSettingData> _challengeMonster;
    Datatable<ChallengeFloorSettingData> _challengeFloor;
    Datatable<ChallengeTradeShopItemSettingData> _challengeTradeShopItem;
    Datatable<ChallengeAbilitySettingData> _challengeAbility;
    Datatable<ChallengeBonusSettingData> _challengeBonus;
    Datatable<InteriorSettingData> _interior;
    Datatable<ChallengePointRushLevelSettingData> _challengePointRushLevel;
    Datatable<ChallengeContinuousEffectTypeSettingData> _challengeContinuousEffectType;
    OrderedMap<std::string, Datatable<StorySettingData>> _stories;
};

}  // namespace quorbit
