// An experience's state machine drawn as an SVG picture for the report page, laid out by expsim
// itself: its contexts as a chain of boxes in order, wrapped into rows, and the end.
#ifndef EXPSIM_REPORT_CHAIN_DRAWING_H
#define EXPSIM_REPORT_CHAIN_DRAWING_H

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "report/html_writer.h"

namespace expsim {

struct ChainMachine {
    std::string smid;
    // The expected contexts in order; empty when the experience has no state machine.
    std::vector<std::string> contexts;
    int smType = 0;
    // The action names "sm_init" and "sm_end" deliver, as "AG" names them.
    std::vector<std::string> initActions;
    std::vector<std::string> endActions;
    // Every other event of "EventActionMap" with the action names it delivers, in its order.
    std::vector<std::pair<std::string, std::vector<std::string>>> events;
    // "PerSessionCount 1, TotalSessionsCount 3" and "Expiry 2031-01-01T00:00:00 (UTC)", or empty.
    std::string limits;
    std::string expiry;
};

// The machine of experience smid: its contexts and SmType from the "stateMachine" of its
// description as DescribeExperience writes it, its actions from eventActionMap, the
// "EventActionMap" of the text the library runs (null when none is known). No limits or expiry.
ChainMachine DescribedMachine(const std::string& smid, const nlohmann::json& description,
                              const nlohmann::json& eventActionMap);

// Where one box of the chain sits: the contexts from 0, then the end.
struct ChainBox {
    double x = 0;
    double y = 0;
    std::size_t row = 0;
};

struct ChainLayout {
    double width = 0;
    double height = 0;
    // One per context, then the end box; empty without a state machine.
    std::vector<ChainBox> boxes;
};

// The layout: at most kBoxesPerRow boxes a row, the rows below the caption lines.
constexpr std::size_t kBoxesPerRow = 4;
constexpr double kBoxWidth = 164;
constexpr double kBoxHeight = 46;
ChainLayout LayOutChain(const ChainMachine& machine);

// Writes the <svg> element, every text escaped: a caption (the SMID, the machine kind, the actions
// of "sm_init", "sm_end" and every other event, the limits and expiry), the chain, and the end with its
// "sm_end" actions. current marks the box of the awaited context by a thicker double outline and the word
// "now", so that it reads without colour. A context name too long for its box is shortened there and given
// whole in its title.
void DrawChain(HtmlWriter& svg, const ChainMachine& machine,
               std::optional<std::size_t> current = std::nullopt);
// The same <svg> element as a text of its own.
std::string ChainSvg(const ChainMachine& machine, std::optional<std::size_t> current = std::nullopt);

}  // namespace expsim

#endif  // EXPSIM_REPORT_CHAIN_DRAWING_H
