// Construction and teardown of ExperimentationSDK, and the store's life in between.
#include <utility>

#include <boost/make_shared.hpp>

#include "content/content_cache.h"
#include "engine/experience_registry.h"
#include "engine/state_machine.h"
#include "experimentation/ExperimentationSDK.h"
#include "protocol/host_texts.h"
#include "sdk/database_name.h"
#include "sdk/handshake.h"
#include "sdk/sdk_parts.h"
#include "store/experience_store.h"

namespace experimentation {

using ordwin::serialize::JsonValue;

ExperimentationSDK::ExperimentationSDK(boost::shared_ptr<AppInterface> hostArgument) {
    // Without a host there is nothing to work for: the object stays inert and every operation
    // refuses.
    if (!hostArgument) return;
    host = boost::make_shared<HostSession>(std::move(hostArgument));
    stateMachines = std::make_unique<StateMachineRegistry>();
    experiences =
        std::make_unique<ExperienceRegistry>((host->GetFeatureFlags() & kFeatureEnforceCountLimits) != 0);
    contentCache = std::make_unique<ContentCache>(host);

    const std::string configuration = BuildInitConfiguration(*host);
    host->SendExtensionCommand(texts::kExtensionId, texts::kInitCommand, configuration.c_str());

    const std::string databaseFile = ComposeDatabaseFileName(host->GetDatabaseDirectory(), host->guid,
                                                             host->appId, host->databaseNameSuffix);
    if ((host->GetFeatureFlags() & kFeaturePersistence) == 0) return;
    // A file that cannot be opened leaves a store whose statements all fail: nothing is loaded and
    // the object works in memory.
    store = std::make_unique<ExperienceStore>();
    store->Open(databaseFile);
    LoadStoredExperiences();
}

ExperimentationSDK::~ExperimentationSDK() {
    host.reset();
    if (store) {
        // A host that never saved keeps what a failed write left behind too, if the file takes it
        // now; there is no host left to tell otherwise.
        try {
            store->SettleOwedRows();
        } catch (...) {
        }
        store->Close();
        store.reset();
    }
    stateMachines.reset();
    experiences.reset();
    contentCache.reset();
    KnownExperiences.clear();
}

Error ExperimentationSDK::SaveUserData() {
    return RunOperation(host, "SaveUserData", Failure, [&] {
        if (!store) return Success;
        // What a failed write left behind is written now or never: the session's last chance.
        for (const auto& [smid, reason] : store->SettleOwedRows())
            ReportStoreFailure(*host, smid, reason);
        try {
            store->Close();
            store.reset();
        } catch (...) {
            store.reset();
            return Failure;
        }
        return Success;
    });
}

int ExperimentationSDK::UpdateStoredField(const std::string& smid, const std::string& fieldName,
                                          const std::string& typeName, JsonValue data) {
    if (!store) return 0;
    // What memory holds of the row beside this change: a row that an earlier failure left behind
    // is written whole with it.
    HeldRow held;
    const ExperienceNotes* note = SessionOf(host).Notes().Find(smid);
    if (const ExperienceRecord* record = experiences->Find(smid))
        held.sessionCount = record->counters.ExpSessionCount;
    held.invalidated = note != nullptr && note->invalidatedForGood ? 1 : 0;
    held.rowExpected = (KnownExperiences.count(smid) != 0 || (note != nullptr && note->hasStoredRow)) &&
                       !(note != nullptr && note->RowsWithdrawn());
    return store->UpdateField(smid, MakeUpdateRequest(fieldName, typeName, std::move(data)), held);
}

}  // namespace experimentation
