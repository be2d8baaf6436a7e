// What every public operation of ExperimentationSDK goes through: the HostSession that the
// constructor put in its host member (see host_session.h), the guard at the operation's door, and
// the report of a database write that failed.
#ifndef EXPERIMENTATION_SDK_SDK_PARTS_H
#define EXPERIMENTATION_SDK_SDK_PARTS_H

#include <new>
#include <string>

#include <boost/shared_ptr.hpp>

#include "protocol/host_texts.h"
#include "sdk/host_session.h"
#include "store/experience_store.h"

namespace experimentation {

// REQUIRES: host is the host member of a constructed ExperimentationSDK with a host.
inline HostSession& SessionOf(const boost::shared_ptr<AppInterface>& host) {
    return static_cast<HostSession&>(*host);
}

// Runs body() as the public operation named operation, and returns its result, or refused:
// - for an object built without a host;
// - for a call made while another is in progress, before anything is read or changed, with one
//   log line from the calling thread: from inside one of this object's own host calls (the SDK is
//   in the middle of an operation: a state machine advanced, a delivery under way), or from
//   another thread (the object is used by one thread at a time);
// - when the library itself runs out of memory part way (what was done before stays done). An
//   exception of the host's own, std::bad_alloc included, passes through unchanged.
// An operation that the SDK runs from inside one of its own (the start-up's replay, ExpInvalidate's
// invalidation for the session) runs within the outer one's hold of the gate.
template <typename Result, typename Body>
Result RunOperation(const boost::shared_ptr<AppInterface>& host, const char* operation, Result refused,
                    Body&& body) {
    if (!host) return refused;
    HostSession& session = SessionOf(host);
    const CallGate::Holder holder = session.Gate().Enter();
    const bool fromAnotherThread = holder == CallGate::Holder::AnotherThread;
    if (fromAnotherThread || (holder == CallGate::Holder::ThisThread && session.InHostCall())) {
        const CallGate::RefusalLine line(session.Gate());
        if (!line.Claimed()) return refused;
        std::string text;
        try {
            text = RefusedCallLine(holder, operation);
        } catch (const std::bad_alloc&) {
            return refused;
        }
        if (fromAnotherThread) {
            session.LogFromAnotherThread(text);
        } else {
            host->Log(text);
        }
        return refused;
    }
    const GatePass pass(session.Gate(), holder);
    session.ForgetHostThrow();
    try {
        return body();
    } catch (const std::bad_alloc&) {
        if (session.HostThrew()) throw;
        return refused;
    }
}

// The line that tells the host a database write failed: the profile is not being saved.
inline void ReportStoreFailure(AppInterface& host, const std::string& smid, const std::string& reason) {
    host.Log(texts::kLogStoreWriteFailedFor + smid + texts::kLogReasonSeparator + reason);
}

inline void ReportStoreFailure(AppInterface& host, const ExperienceStore& store, const std::string& smid) {
    ReportStoreFailure(host, smid, store.LastError());
}

inline void ReportStoreFailure(AppInterface& host, const ExperienceStore& store) {
    host.Log(texts::kLogStoreWriteFailed + store.LastError());
}

}  // namespace experimentation

#endif  // EXPERIMENTATION_SDK_SDK_PARTS_H
