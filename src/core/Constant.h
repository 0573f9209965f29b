// Fixed values the rules, screens and services read, grouped by topic. Tuning values
// that designers change live in the master data instead. Values that the build
// configures (server address, request-hash key, advert unit ids, the Android board ids)
// are read from the settings file on first use, never written here.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace quorbit {

struct Constant {
    static constexpr std::int32_t FlagOn = 1;
    static constexpr std::int32_t UserNameLengthMax = 12;
    static constexpr std::int32_t EquipmentPositionDivisor = 10000;
    static constexpr std::int32_t DivisorForMonsterIdToCalcStageId = 1000;
    static constexpr std::int32_t DivisorForStageIdToCalcStageType = 1000;
    static constexpr std::int32_t DivisorForItemIdToCalcItemType = 10000;
    static constexpr std::int32_t ProtectorElementCountMax = 1;
    static constexpr std::int32_t PetFullnessMaxDefault = 100;
    static constexpr std::int32_t PetFullnessMaxLimit = 200;
    static constexpr std::int32_t MonsterDetailDefaultId = 1001001;
    static constexpr std::int32_t FeedablePetItemIdCount = 4;
    static constexpr float MoveToAttackDuration = 0.167f;
    static constexpr float MoveToWaitDuration = 0.167f;
    static constexpr const char* IgnoreErrorPopupExceptionMessage = "Kx7Wq2_IGNORE_exCeption";

    // The request-hash key (from the settings file), its rounds and the header name.
    static const std::string& AppDataS();
    static constexpr std::int32_t AppDataC = 8;
    static constexpr const char* AppDataH = "X-App-Date-Hash";

    // The screen's dots per inch (a positive default when the platform cannot tell).
    static float DPI();
    static float PixelPerCentimeter() { return DPI() / 2.54f; }
    static float CentimeterPerPixel() { return 1.0f / (DPI() / 2.54f); }

    struct Server {
        static constexpr std::int32_t ApiRequestTimeout = 60;
        // Base address of the API server, ending with a slash (from the settings file).
        static const std::string& ApiGatewayEndPointUrl();
    };

    struct Ad {
        static const std::string& BannerUnitId();
        static const std::string& InterstitialUnitId();
        static const std::string& RewardedVideoUnitId();
    };

    struct UserData {
        static constexpr std::int32_t DefaultPetSlotCount = 3;
        static constexpr std::int32_t DefaultPersonalityId = 2;
        static const std::vector<std::int32_t>& DefaultPersonalityIdList();
        static constexpr std::int32_t DefaultInteriorId = 0;
        static constexpr std::int32_t DefaultLevel = 1;
        static constexpr std::int64_t DefaultPlayerHpMax = 100;
        static constexpr std::int64_t DefaultPlayerAtk = 1;
        static constexpr std::int64_t DefaultPlayerDef = 1;
        static constexpr std::int32_t DefaultExplorationSlotCount = 3;
    };

    struct MasterData {
        static constexpr std::int32_t EmptyNumber = 0;
    };

    struct Ui {
        static constexpr engine::Color HighlightColor = engine::Color::FromBytes(95, 255, 151);
    };

    struct Battle {
        static constexpr float ProtectorElementResistanceFixedRate = 0.05f;
        static constexpr float ProtectorElementResistanceRatePerElementLevel = 0.002f;
        static constexpr std::int32_t RareBossProbabilityPercentMin = 1;
        static constexpr std::int32_t RareBossProbabilityPercentMax = 50;
        static constexpr std::int32_t EquipmentCountAttackSpeedBonusPercentMax = 50;
        static constexpr std::int32_t MonsterItemDropPercentBonusDefault = 1;
        static constexpr std::int32_t FixedAdditiveAgiWithWind = 1;
        static constexpr std::int32_t FixedAdditiveHolyRecoverLimit = 10;
        static constexpr float FixedEarthBonusRateBonus = 0.1f;
        static constexpr std::int32_t FireInvokeGuaranteedCount = 5;
        static constexpr std::int32_t WaterInvokeGuaranteedCount = 5;
        static constexpr std::int32_t InfiniteTrialBgmIdDefault = 1;
        static constexpr std::int32_t InfiniteTrialBgmIdMax = 3;
        // Buttons of the battle's heal-item panel; the content holds no more heal items.
        static constexpr std::int32_t HealItemButtonCount = 6;
    };

    struct Gacha {
        static constexpr std::int32_t RewardRarityMin = 1;
        static constexpr std::int32_t RewardRarityMax = 4;
        static const std::vector<std::int32_t>& RewardRarityList();
        // Free draws of each gacha over the player's lifetime (gacha ids 1 and 2 only).
        static const std::map<std::int32_t, std::int32_t>& CountOfFree();
        // The showcase dresses the figure in the top helm and armor of one of these areas
        // (helm 10000 + u, armor 40000 + u), with the first weapon and shield.
        static const std::vector<std::int32_t>& ShowcaseEquipmentUniqueIdList();
        // The result card's outfit: the first piece of each position.
        static constexpr std::int32_t ResultHelmId = 10001;
        static constexpr std::int32_t ResultWeaponId = 20001;
        static constexpr std::int32_t ResultShieldId = 30001;
        static constexpr std::int32_t ResultArmorId = 40001;
    };

    struct Item {
        // Most tickets of each kind a player may hold (the four tickets only).
        static const std::map<std::int32_t, std::int64_t>& TicketAddableLimitDic();
    };

    struct Shop {
        static constexpr std::int32_t TradeCountMin = 1;
    };
    struct LabShop {
        static constexpr std::int32_t PurchaseCountMin = 1;
        // The shop shows its table in a fixed grid of 3 x 5 cells, one row each.
        static constexpr std::int32_t CellCount = 15;
    };
    struct Storage {
        // The consumables tab shows the heal items in a fixed row of slots, one each.
        static constexpr std::int32_t HealItemSlotCount = 6;
    };

    struct Math {
        static constexpr std::int32_t SecondsPerMinute = 60;
        static constexpr std::int32_t MinutesPerHour = 60;
        static constexpr std::int32_t HoursPerDay = 24;
        static constexpr std::int32_t SecondsPerHour = 3600;
        static constexpr std::int32_t SecondsPerDay = 86400;
    };

    struct AssetBundle {
        static constexpr const char* UnencryptedPrefix = "unencrypted_";
        static const std::vector<std::string>& PersistentSpriteAtlasList();
    };

    struct EquipmentColor {
        static constexpr engine::Color Red = engine::Color::FromBytes(255, 22, 99);
        static constexpr engine::Color Blue = engine::Color::FromBytes(20, 148, 255);
        static constexpr engine::Color Yellow = engine::Color::FromBytes(255, 222, 2);
        static constexpr engine::Color Green = engine::Color::FromBytes(91, 203, 61);
    };

    struct Pet {
        static constexpr std::int32_t CustomNameMaxLength = 15;
        static constexpr std::int32_t RedrawDefaultChallengeParameterLimitPerDay = 3;
        static constexpr std::int32_t RedrawChallengeDefaultParameterCostCoin = 1000;
    };

    struct Platform {
        struct Android {
            static constexpr const char* AndroidNativePluginClassName =
                "custom.android.plugin.CustomAndroidPlugin";
            // The game-services board ids on Android (from the settings file).
            static const std::string& LevelLeaderboardId();
            static const std::string& SecretScoreLeaderboardId();
            static const std::string& ChallengeScoreLeaderboardId();
        };
        struct iOS {
            struct LeaderboardId {
                static constexpr const char* Level = "Level_Ranking";
                static constexpr const char* SecretScore = "SecretScoreRanking";
                static constexpr const char* ChallengeScore = "ChallengeScoreRanking";
            };
        };
    };
};

}  // namespace quorbit
