#ifndef EXPERIMENTATION_SDK_HANDSHAKE_H
#define EXPERIMENTATION_SDK_HANDSHAKE_H

#include <string>

#include "experimentation/AppInterface.h"

namespace experimentation {

// The "InitExp" configuration as compact JSON text. Asks the host for its feature flags (the
// service endpoints travel only with kFeatureServiceEndpoints) and then for its access token.
std::string BuildInitConfiguration(AppInterface& host);

}  // namespace experimentation

#endif  // EXPERIMENTATION_SDK_HANDSHAKE_H
