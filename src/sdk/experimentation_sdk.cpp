// Construction, teardown and the operations of ExperimentationSDK that belong to no subsystem.
#include "experimentation/ExperimentationSDK.h"

#include "content/content_cache.h"
#include "engine/experience_registry.h"
#include "engine/state_machine.h"
#include "sdk/database_name.h"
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

    const std::string configuration = BuildInitConfiguration(*host);
    host->SendExtensionCommand(kExtensionId, "InitExp", configuration.c_str());

    const std::string databaseFile = ComposeDatabaseFileName(host->GetDatabaseDirectory(), host->guid,
                                                             host->appId, host->databaseNameSuffix);
    (void)databaseFile;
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
}

Error ExperimentationSDK::ExpInvalidate(const std::string&) { return Failure; }
Error ExperimentationSDK::ExpInvalidateInSession(const std::string&) { return Failure; }
Error ExperimentationSDK::FileDownloadCompleteNotification(const char*) { return Failure; }
Error ExperimentationSDK::HandleExpResponse(const char*, bool) { return Failure; }
bool ExperimentationSDK::IsExpValidInSession(const std::string&) { return false; }
Error ExperimentationSDK::ReportInternalEvent(const std::string&, const std::string&, const std::string&) {
    return Failure;
}
Error ExperimentationSDK::SMIDListResponse(const char*) { return Failure; }
Error ExperimentationSDK::SaveUserData() { return Failure; }
Error ExperimentationSDK::SetContext(const std::string&) { return Failure; }

Error ExperimentationSDK::SetInvalidateExperience(bool value) {
    if (!host) return Failure;
    InvalidateExperience = value;
    return Success;
}

}  // namespace experimentation
