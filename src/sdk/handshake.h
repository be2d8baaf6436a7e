#ifndef EXPERIMENTATION_SDK_HANDSHAKE_H
#define EXPERIMENTATION_SDK_HANDSHAKE_H

#include <string>

#include "experimentation/ExperimentationSDK.h"

namespace experimentation {

constexpr const char* kExtensionId = "com.zentu.experimentation.extension";

// The "InitExp" configuration as compact JSON text. Asks the host for its feature flags (the
// service endpoints travel only with kFeatureServiceEndpoints) and then for its access token.
std::string BuildInitConfiguration(AppInterface& host);

}  // namespace experimentation

#endif  // EXPERIMENTATION_SDK_HANDSHAKE_H
