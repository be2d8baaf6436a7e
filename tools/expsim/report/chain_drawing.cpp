/*
 * Turns an experience's description and event map into a ChainMachine, then draws it as an SVG
 * chain of boxes joined by arrows. LayOutChain does the geometry and writes nothing; DrawChain
 * takes its boxes from there and writes them through an HtmlWriter. Both build the caption from
 * CaptionLines, since the number of lines decides where the boxes start and the longest line may
 * widen the picture. A machine without contexts yields a caption and no boxes.
 */
#include "report/chain_drawing.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "json/json_text.h"
#include "replay/taken_responses.h"
#include "report/html_text.h"
#include "report/html_writer.h"

namespace expsim {

// Contexts are filled in just when "stateMachine" is an object; otherwise the list stays empty,
// which the caption and the layout both take to mean no state machine. An eventActionMap that is
// no object leaves events empty.
ChainMachine DescribedMachine(const std::string& smid, const nlohmann::json& description,
                              const nlohmann::json& eventActionMap) {
    ChainMachine machine;
    machine.smid = smid;
    const nlohmann::json& state = MemberOrNull(description, "stateMachine");
    if (state.is_object()) {
        machine.contexts = ActionNames(MemberOrNull(state, "contexts"));
        const nlohmann::json& type = MemberOrNull(state, "SmType");
        machine.smType = type.is_number() ? type.get<int>() : 0;
    }
    machine.initActions = ActionNames(MemberOrNull(eventActionMap, "sm_init"));
    machine.endActions = ActionNames(MemberOrNull(eventActionMap, "sm_end"));
    if (eventActionMap.is_object()) {
        for (const auto& entry : eventActionMap.items()) {
            if (entry.key() == "sm_init" || entry.key() == "sm_end") continue;
            machine.events.emplace_back(entry.key(), ActionNames(entry.value()));
        }
    }
    return machine;
}

namespace {

constexpr double kMargin = 12;
constexpr double kStartSpace = 28;  // the start dot and its arrow, left of the first box
constexpr double kGapX = 34;
// Has to hold the word "now", whose baseline is 16 below a box, and beneath it the edge to the
// next row, which runs 34 below the box.
constexpr double kGapY = 46;
constexpr double kCaptionLine = 19;
constexpr std::size_t kNameCharacters = 19;
// A generous average for the caption's 13-pixel sans-serif type, so that no caption is cut off.
constexpr double kCaptionCharacterWidth = 7.4;

std::string Named(const std::vector<std::string>& names) {
    return names.empty() ? std::string("nothing") : fmt::format("{}", fmt::join(names, ", "));
}

// The first line doubles as the title of the drawing, so it has to make sense alone. There are at
// least two lines; those for events and bounds are added just when they have content. LayOutChain
// and DrawChain each call this, so the result must depend on machine alone, or text and boxes
// would no longer agree.
std::vector<std::string> CaptionLines(const ChainMachine& machine) {
    std::vector<std::string> lines;
    // Tested before smType, whose default of 0 would otherwise describe a machine that does not
    // exist.
    if (machine.contexts.empty()) {
        lines.push_back(machine.smid +
                        " \u2014 no state machine: \"AGE\" holds no context, so it never completes");
    } else if (machine.smType == 0) {
        lines.push_back(machine.smid + " \u2014 SM_Type 0: a context it does not await sends it back to 1");
    } else {
        lines.push_back(machine.smid + " \u2014 SM_Type " + std::to_string(machine.smType) +
                        ": contexts it does not await are ignored");
    }
    lines.push_back("sm_init delivers " + Named(machine.initActions) + "; sm_end delivers " +
                    Named(machine.endActions));
    // Every other event of "EventActionMap", which the host reports whenever it likes.
    if (!machine.events.empty()) {
        std::string events;
        for (const auto& [event, actions] : machine.events)
            events += (events.empty() ? "" : "; ") + event + " \u2192 " + Named(actions);
        lines.push_back("events: " + events);
    }
    std::string bounds = machine.limits;
    if (!machine.expiry.empty()) bounds += (bounds.empty() ? "" : "; ") + machine.expiry;
    if (!bounds.empty()) lines.push_back(bounds);
    return lines;
}

// "{:g}" drops trailing zeros and the point of a whole value, so 164.0 is written as 164. It keeps
// six significant digits; a value of a million or more would turn to exponent form.
std::string Number(double value) {
    return fmt::format("{:g}", value);
}

}  // namespace

// About the width the caption needs at its font size, from its longest line.
static double CaptionWidth(const std::vector<std::string>& captions) {
    std::size_t characters = 0;
    for (const std::string& line : captions) {
        std::size_t count = 0;
        // UTF-8 continuation bytes (binary 10xxxxxx) add nothing, so the three bytes of an arrow
        // count as one character.
        for (const char c : line)
            count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        characters = std::max(characters, count);
    }
    return kMargin * 2 + static_cast<double>(characters) * kCaptionCharacterWidth;
}

ChainLayout LayOutChain(const ChainMachine& machine) {
    ChainLayout layout;
    const std::vector<std::string> captions = CaptionLines(machine);
    // Two caption lines give 12 + 38 + 8 = 58, three give 77.
    const double top = kMargin + kCaptionLine * static_cast<double>(captions.size()) + 8;
    if (machine.contexts.empty()) {
        layout.width = std::max(kMargin * 2 + kStartSpace + kBoxWidth * 3, CaptionWidth(captions));
        layout.height = top + kMargin;
        return layout;
    }
    // One more than the contexts, for the end box. It is at least 2 here, so columns - 1 below
    // cannot wrap around.
    const std::size_t count = machine.contexts.size() + 1;
    for (std::size_t i = 0; i < count; ++i) {
        ChainBox box;
        // Index 4 starts row 1 in column 0: x is 12 + 28 = 40 again, and y is top + 92.
        box.row = i / kBoxesPerRow;
        box.x = kMargin + kStartSpace + static_cast<double>(i % kBoxesPerRow) * (kBoxWidth + kGapX);
        box.y = top + static_cast<double>(box.row) * (kBoxHeight + kGapY);
        layout.boxes.push_back(box);
    }
    const std::size_t columns = std::min(count, kBoxesPerRow);
    // Four columns need 24 + 28 + 656 + 102 = 810; a longer caption line widens the picture beyond
    // that.
    layout.width = std::max(kMargin * 2 + kStartSpace + static_cast<double>(columns) * kBoxWidth +
                                static_cast<double>(columns - 1) * kGapX,
                            CaptionWidth(captions));
    // The last row has room below it for the word "now".
    layout.height = layout.boxes.back().y + kBoxHeight + 22 + kMargin;
    return layout;
}

// current is an index into the boxes, counted from 0. A value equal to the number of contexts
// marks the end box, a larger one marks nothing, and without boxes it has no effect. The elements
// opened here are closed again on both ways out, so the drawing can be written into the middle of
// a page.
void DrawChain(HtmlWriter& svg, const ChainMachine& machine, std::optional<std::size_t> current) {
    const ChainLayout layout = LayOutChain(machine);
    const std::vector<std::string> captions = CaptionLines(machine);
    // Each drawing has its own arrowhead, so that the page holds no id twice.
    const std::string arrow = HtmlId("arrow-", machine.smid);
    const Attribute arrowEnd{"marker-end", "url(#" + arrow + ")"};
    svg.Open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                     {"class", "machine"},
                     {"data-smid", machine.smid},
                     {"role", "img"},
                     {"viewBox", "0 0 " + Number(layout.width) + " " + Number(layout.height)},
                     {"width", Number(layout.width)},
                     {"height", Number(layout.height)}})
        .Newline();
    svg.Element("title", captions.front()).Newline();
    svg.Open("defs")
        .Open("marker", {{"id", arrow},
                         {"viewBox", "0 0 10 10"},
                         {"refX", "10"},
                         {"refY", "5"},
                         {"markerWidth", "7"},
                         {"markerHeight", "7"},
                         {"orient", "auto-start-reverse"}})
        .Empty("path", {{"d", "M0,0 L10,5 L0,10 z"}})
        .Close()
        .Close()
        .Newline();
    for (std::size_t i = 0; i < captions.size(); ++i) {
        // In SVG, y is the baseline of the text, hence the 13 added to the top of each line: the
        // lines sit at 25, 44 and so on.
        svg.Element("text",
                    {{"class", i == 0 ? "caption smid" : "caption"},
                     {"x", Number(kMargin)},
                     {"y", Number(kMargin + kCaptionLine * static_cast<double>(i) + 13)}},
                    captions[i])
            .Newline();
    }
    // Leaves before front() and size() - 1, neither of which works on an empty list. The svg
    // element still has to be closed, or Finish would throw.
    if (layout.boxes.empty()) {
        svg.Close().Newline();
        return;
    }

    // The start: a dot whose arrow enters the first context.
    const ChainBox& first = layout.boxes.front();
    const double middle = first.y + kBoxHeight / 2;
    svg.Empty("circle", {{"class", "start"}, {"cx", Number(kMargin + 5)}, {"cy", Number(middle)}, {"r", "5"}})
        .Newline();
    // The marker's refX of 10 puts the tip of the arrow on the end of the line, so stopping 2
    // short of the box leaves a small gap: the line runs from x 22 to 38 and the box starts at 40.
    svg.Empty("line", {{"class", "edge"},
                       {"x1", Number(kMargin + 10)},
                       {"y1", Number(middle)},
                       {"x2", Number(first.x - 2)},
                       {"y2", Number(middle)},
                       arrowEnd})
        .Newline();

    const std::size_t end = layout.boxes.size() - 1;
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        const ChainBox& box = layout.boxes[i];
        const bool isEnd = i == end;
        const bool isCurrent = current && *current == i;
        std::string classes = isEnd ? "state end" : "state";
        if (isCurrent) classes += " current";
        // Numbers shown start at 1, so box 0 reads "1. awaits ...", while current still counts
        // from 0.
        const std::string full = isEnd ? "end: sm_end delivers " + Named(machine.endActions)
                                       : fmt::format("{}. awaits {}", i + 1, machine.contexts[i]);
        if (isCurrent) {
            svg.Open("g", {{"class", classes}, {"aria-current", "step"}});
        } else {
            svg.Open("g", {{"class", classes}});
        }
        svg.Element("title", full).Newline();
        svg.Empty("rect", {{"x", Number(box.x)},
                           {"y", Number(box.y)},
                           {"width", Number(kBoxWidth)},
                           {"height", Number(kBoxHeight)},
                           {"rx", isEnd ? "2" : "9"}})
            .Newline();
        if (isEnd) {
            // The end state is drawn with a second outline, as state charts draw final states.
            svg.Empty("rect", {{"class", "inner"},
                               {"x", Number(box.x + 4)},
                               {"y", Number(box.y + 4)},
                               {"width", Number(kBoxWidth - 8)},
                               {"height", Number(kBoxHeight - 8)},
                               {"rx", "1"}})
                .Newline();
        }
        if (isCurrent) {
            // Reaches 4 beyond the box on each side, for which the margin of 12 and the gaps leave
            // room.
            svg.Empty("rect", {{"class", "marker"},
                               {"x", Number(box.x - 4)},
                               {"y", Number(box.y - 4)},
                               {"width", Number(kBoxWidth + 8)},
                               {"height", Number(kBoxHeight + 8)},
                               {"rx", "11"}})
                .Newline();
            svg.Element("text",
                        {{"class", "now"},
                         {"x", Number(box.x + kBoxWidth / 2)},
                         {"y", Number(box.y + kBoxHeight + 16)}},
                        "\u25b2 now")
                .Newline();
        }
        const std::string name =
            isEnd ? std::string("end")
                  : std::to_string(i + 1) + ". " + Shortened(machine.contexts[i], kNameCharacters);
        // Set in smaller type than the name and without a number before it, this line may take 3
        // more characters: 22, the arrow included.
        const std::string detail =
            isEnd ? Shortened(machine.endActions.empty() ? std::string("delivers nothing")
                                                         : "\u2192 " + Named(machine.endActions),
                              kNameCharacters + 3)
                  : std::string(isCurrent ? "awaited now" : "awaits");
        svg.Element("text", {{"class", "name"}, {"x", Number(box.x + 10)}, {"y", Number(box.y + 19)}}, name)
            .Newline();
        svg.Element("text", {{"class", "detail"}, {"x", Number(box.x + 10)}, {"y", Number(box.y + 36)}},
                    detail)
            .Newline();
        svg.Close().Newline();
        // The end has no successor, and boxes[i + 1] would read past the list.
        if (isEnd) continue;

        // The edge to the next box: along the row, or down and back to the start of the next row.
        const ChainBox& next = layout.boxes[i + 1];
        if (next.row == box.row) {
            const double y = box.y + kBoxHeight / 2;
            svg.Empty("line", {{"class", "edge"},
                               {"x1", Number(box.x + kBoxWidth)},
                               {"y1", Number(y)},
                               {"x2", Number(next.x - 2)},
                               {"y2", Number(y)},
                               arrowEnd})
                .Newline();
        } else {
            // Below the word "now" that a box of the row may carry.
            const double down = box.y + kBoxHeight + kGapY - 12;
            // With top at 58 the fourth box gives M716,104 V138 H122 V148: out of its bottom, back
            // through the gap, then down to 2 above the next box at y 150.
            svg.Empty("path", {{"class", "edge"},
                               {"d", fmt::format("M{},{} V{} H{} V{}", Number(box.x + kBoxWidth / 2),
                                                 Number(box.y + kBoxHeight), Number(down),
                                                 Number(next.x + kBoxWidth / 2), Number(next.y - 2))},
                               {"fill", "none"},
                               arrowEnd})
                .Newline();
        }
    }
    svg.Close().Newline();
}

// The writer is new, so no ShowAs replacement applies to this text.
std::string ChainSvg(const ChainMachine& machine, std::optional<std::size_t> current) {
    HtmlWriter svg;
    DrawChain(svg, machine, current);
    return svg.Finish();
}

}  // namespace expsim
