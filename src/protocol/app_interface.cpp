// The host contract's one out-of-line member: its virtual table and type information live here,
// beside the texts that cross to the host, so that every component that talks to the host links.
#include "experimentation/AppInterface.h"

namespace experimentation {

AppInterface::~AppInterface() = default;

}  // namespace experimentation
