// What the SDK's operations reach through its host member: the HostSession that the constructor
// put there (see host_session.h).
#ifndef EXPERIMENTATION_SDK_SDK_PARTS_H
#define EXPERIMENTATION_SDK_SDK_PARTS_H

#include <boost/shared_ptr.hpp>

#include "sdk/host_session.h"

namespace experimentation {

// REQUIRES: host is the host member of a constructed ExperimentationSDK with a host.
inline HostSession& SessionOf(const boost::shared_ptr<AppInterface>& host) {
    return static_cast<HostSession&>(*host);
}

}  // namespace experimentation

#endif  // EXPERIMENTATION_SDK_SDK_PARTS_H
