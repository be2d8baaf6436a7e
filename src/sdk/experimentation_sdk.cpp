// Construction, teardown and the operations of ExperimentationSDK that belong to no subsystem.
#include "content/content_cache.h"
#include "engine/experience_registry.h"
#include "engine/state_machine.h"
#include "experimentation/ExperimentationSDK.h"
#include "sdk/database_name.h"
#include "sdk/diagnostics_book.h"
#include "sdk/handshake.h"
#include "store/experience_store.h"

namespace experimentation {

AppInterface::~AppInterface() = default;

ExperimentationSDK::ExperimentationSDK(boost::shared_ptr<AppInterface> hostArgument) {
    // Without a host there is nothing to work for: the object stays inert and every operation
    // refuses.
    if (!hostArgument) return;
    host = hostArgument;
    stateMachines = std::make_unique<StateMachineRegistry>();
    experiences =
        std::make_unique<ExperienceRegistry>((host->GetFeatureFlags() & kFeatureEnforceCountLimits) != 0);
    contentCache = std::make_unique<ContentCache>(host);
    diagnostics = std::make_unique<DiagnosticsBook>();

    const std::string configuration = BuildInitConfiguration(*host);
    host->SendExtensionCommand(kExtensionId, "InitExp", configuration.c_str());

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
        store->Close();
        store.reset();
    }
    stateMachines.reset();
    experiences.reset();
    contentCache.reset();
    KnownExperiences.clear();
    diagnostics.reset();
}

Error ExperimentationSDK::FileDownloadCompleteNotification(const char* notification) {
    if (!host) return Failure;
    return contentCache->RecordDownload(notification) == 0 ? Success : Failure;
}

Error ExperimentationSDK::SaveUserData() {
    if (!host) return Failure;
    if (!store) return Success;
    try {
        store->Close();
        store.reset();
    } catch (...) {
        store.reset();
        return Failure;
    }
    return Success;
}

}  // namespace experimentation
