// The inputs every benchmark reads: experience definitions generated deterministically, so that
// each run and each machine measures the same bytes.
#ifndef EXPERIMENTATION_BENCH_DEFINITION_TEXTS_H
#define EXPERIMENTATION_BENCH_DEFINITION_TEXTS_H

#include <cstddef>
#include <string>
#include <vector>

namespace experimentation {
namespace bench {

// The three sizes of definition measured, in bytes of text (each text comes out slightly longer).
constexpr std::size_t kSmallDefinition = 2 * 1024;
constexpr std::size_t kMediumDefinition = 20 * 1024;
constexpr std::size_t kLargeDefinition = 200 * 1024;

// A compact experience definition of at least approximateBytes: "SM_ID", "SM_Version" 1, "SM_Type"
// 0, "AGE" holding contexts, an "AG" of named actions (strings, integers, fractions, booleans and a
// nested "content" object with "url", "manifest" and "file"), an "EventActionMap" of arrays of
// action names with one action for "sm_init" and one for "sm_end", both count limits and an
// "Expiry" far in the future. The same arguments always give the same text.
std::string DefinitionText(const std::string& smid, std::size_t approximateBytes,
                           const std::vector<std::string>& contexts = {"home", "settings", "checkout"});

// One action of the kind DefinitionText writes into "AG", as compact JSON.
std::string ActionText();

// "exp-000042": SMIDs whose byte order is their numeric order.
std::string NumberedSmid(std::size_t number);

}  // namespace bench
}  // namespace experimentation

#endif  // EXPERIMENTATION_BENCH_DEFINITION_TEXTS_H
