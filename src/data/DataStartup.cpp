/*
 * Runs the start-up steps one after another; an exception in one leaves the later steps undone.
 */
#include "data/DataStartup.h"

#include "data/CryptoSettings.h"
#include "data/LocalSaveData.h"
#include "data/master/ContentRuleChecks.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"

namespace quorbit {

void DataStartup::Run(const std::string& saveFolder, const std::string& packedRoot) {
    CryptoSettings::Validate();
    LocalSaveData::Configure(saveFolder);
    ContentRuleChecks::RegisterAll();
    // The table source is a temporary: after this statement nothing here holds it.
    MasterData::Init(
        std::make_unique<MasterDataFileSource>(packedRoot, MasterDataFileSource::Form::Packed));
}

}  // namespace quorbit
