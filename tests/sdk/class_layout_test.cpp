// The layout of ExperimentationSDK is a binary contract: a host compiled against the header
// allocates the object and inlines nothing, but its size and members must be what the library was
// built with. The mirror is the layout hosts were promised; a change to the class fails here.
#include <cstddef>
#include <memory>
#include <set>
#include <string>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "content/content_cache.h"
#include "engine/experience_registry.h"
#include "engine/state_machine.h"
#include "experimentation/ExperimentationSDK.h"
#include "store/experience_store.h"

namespace experimentation {

struct SevenMembers {
    boost::shared_ptr<AppInterface> host;
    std::set<std::string> KnownExperiences;
    bool InvalidateExperience = false;
    std::unique_ptr<ExperienceStore> store;
    std::unique_ptr<StateMachineRegistry> stateMachines;
    std::unique_ptr<ExperienceRegistry> experiences;
    std::unique_ptr<ContentCache> contentCache;
};

template <typename Object, typename Member>
std::ptrdiff_t OffsetIn(const Object& object, const Member& member) {
    return reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&object);
}

struct ExperimentationSDKLayout {
    static void ExpectLayoutOfTheSevenMembers() {
        const ExperimentationSDK sdk{boost::shared_ptr<AppInterface>()};
        const SevenMembers mirror;
        EXPECT_EQ(sizeof(ExperimentationSDK), sizeof(SevenMembers));
        EXPECT_EQ(alignof(ExperimentationSDK), alignof(SevenMembers));
        EXPECT_EQ(OffsetIn(sdk, sdk.host), OffsetIn(mirror, mirror.host));
        EXPECT_EQ(OffsetIn(sdk, sdk.KnownExperiences), OffsetIn(mirror, mirror.KnownExperiences));
        EXPECT_EQ(OffsetIn(sdk, sdk.InvalidateExperience), OffsetIn(mirror, mirror.InvalidateExperience));
        EXPECT_EQ(OffsetIn(sdk, sdk.store), OffsetIn(mirror, mirror.store));
        EXPECT_EQ(OffsetIn(sdk, sdk.stateMachines), OffsetIn(mirror, mirror.stateMachines));
        EXPECT_EQ(OffsetIn(sdk, sdk.experiences), OffsetIn(mirror, mirror.experiences));
        EXPECT_EQ(OffsetIn(sdk, sdk.contentCache), OffsetIn(mirror, mirror.contentCache));
    }
};

namespace {

TEST(ClassLayoutTest, TheExportedClassHoldsExactlyTheSevenMembersInTheirOrder) {
    ExperimentationSDKLayout::ExpectLayoutOfTheSevenMembers();
}

}  // namespace
}  // namespace experimentation
