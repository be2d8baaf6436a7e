#include "report/chain_drawing.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "report/html_text.h"

namespace expsim {

namespace {

constexpr double kMargin = 12;
constexpr double kStartSpace = 28;  // the start dot and its arrow, left of the first box
constexpr double kGapX = 34;
constexpr double kGapY = 46;
constexpr double kCaptionLine = 19;
constexpr std::size_t kNameCharacters = 19;
// A generous average for the caption's 13-pixel sans-serif type, so that no caption is cut off.
constexpr double kCaptionCharacterWidth = 7.4;

std::vector<std::string> CaptionLines(const ChainMachine& machine) {
    std::vector<std::string> lines;
    if (machine.contexts.empty()) {
        lines.push_back(machine.smid +
                        " \u2014 no state machine: \"AGE\" holds no context, so it never completes");
    } else if (machine.smType == 0) {
        lines.push_back(machine.smid + " \u2014 SM_Type 0: a context it does not await sends it back to 1");
    } else {
        lines.push_back(machine.smid + " \u2014 SM_Type " + std::to_string(machine.smType) +
                        ": contexts it does not await are ignored");
    }
    const auto named = [](const std::vector<std::string>& names) {
        return names.empty() ? std::string("nothing") : fmt::format("{}", fmt::join(names, ", "));
    };
    lines.push_back("sm_init delivers " + named(machine.initActions) + "; sm_end delivers " +
                    named(machine.endActions));
    std::string bounds = machine.limits;
    if (!machine.expiry.empty()) bounds += (bounds.empty() ? "" : "; ") + machine.expiry;
    if (!bounds.empty()) lines.push_back(bounds);
    return lines;
}

std::string Number(double value) {
    return fmt::format("{:g}", value);
}

}  // namespace

// About the width the caption needs at its font size, from its longest line.
static double CaptionWidth(const std::vector<std::string>& captions) {
    std::size_t characters = 0;
    for (const std::string& line : captions) {
        std::size_t count = 0;
        for (const char c : line)
            count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        characters = std::max(characters, count);
    }
    return kMargin * 2 + static_cast<double>(characters) * kCaptionCharacterWidth;
}

ChainLayout LayOutChain(const ChainMachine& machine) {
    ChainLayout layout;
    const std::vector<std::string> captions = CaptionLines(machine);
    const double top = kMargin + kCaptionLine * static_cast<double>(captions.size()) + 8;
    if (machine.contexts.empty()) {
        layout.width = std::max(kMargin * 2 + kStartSpace + kBoxWidth * 3, CaptionWidth(captions));
        layout.height = top + kMargin;
        return layout;
    }
    const std::size_t count = machine.contexts.size() + 1;
    for (std::size_t i = 0; i < count; ++i) {
        ChainBox box;
        box.row = i / kBoxesPerRow;
        box.x = kMargin + kStartSpace + static_cast<double>(i % kBoxesPerRow) * (kBoxWidth + kGapX);
        box.y = top + static_cast<double>(box.row) * (kBoxHeight + kGapY);
        layout.boxes.push_back(box);
    }
    const std::size_t columns = std::min(count, kBoxesPerRow);
    layout.width = std::max(kMargin * 2 + kStartSpace + static_cast<double>(columns) * kBoxWidth +
                                static_cast<double>(columns - 1) * kGapX,
                            CaptionWidth(captions));
    // The last row has room below it for the word "now".
    layout.height = layout.boxes.back().y + kBoxHeight + 22 + kMargin;
    return layout;
}

std::string ChainSvg(const ChainMachine& machine, std::optional<std::size_t> current) {
    const ChainLayout layout = LayOutChain(machine);
    const std::vector<std::string> captions = CaptionLines(machine);
    // Each drawing has its own arrowhead, so that the page holds no id twice.
    const std::string arrow = HtmlId("arrow-", machine.smid);
    const std::string arrowEnd = "marker-end=\"url(#" + arrow + ")\"";
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"machine\" data-smid=\"{}\" role=\"img\" "
        "viewBox=\"0 0 {} {}\" width=\"{}\" height=\"{}\">\n",
        EscapeHtml(machine.smid), Number(layout.width), Number(layout.height), Number(layout.width),
        Number(layout.height));
    svg += fmt::format("<title>{}</title>\n", EscapeHtml(captions.front()));
    svg += fmt::format(
        "<defs><marker id=\"{}\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"7\" "
        "markerHeight=\"7\" orient=\"auto-start-reverse\"><path d=\"M0,0 L10,5 L0,10 z\"/></marker></defs>\n",
        arrow);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        svg += fmt::format("<text class=\"caption{}\" x=\"{}\" y=\"{}\">{}</text>\n", i == 0 ? " smid" : "",
                           Number(kMargin), Number(kMargin + kCaptionLine * static_cast<double>(i) + 13),
                           EscapeHtml(captions[i]));
    }
    if (layout.boxes.empty()) return svg + "</svg>\n";

    // The start: a dot whose arrow enters the first context.
    const ChainBox& first = layout.boxes.front();
    const double middle = first.y + kBoxHeight / 2;
    svg += fmt::format("<circle class=\"start\" cx=\"{}\" cy=\"{}\" r=\"5\"/>\n", Number(kMargin + 5),
                       Number(middle));
    svg += fmt::format("<line class=\"edge\" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" {}/>\n",
                       Number(kMargin + 10), Number(middle), Number(first.x - 2), Number(middle), arrowEnd);

    const std::size_t end = layout.boxes.size() - 1;
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        const ChainBox& box = layout.boxes[i];
        const bool isEnd = i == end;
        const bool isCurrent = current && *current == i;
        std::string classes = isEnd ? "state end" : "state";
        if (isCurrent) classes += " current";
        const std::string full =
            isEnd ? "end: sm_end delivers " + (machine.endActions.empty()
                                                   ? std::string("nothing")
                                                   : fmt::format("{}", fmt::join(machine.endActions, ", ")))
                  : fmt::format("{}. awaits {}", i + 1, machine.contexts[i]);
        svg += fmt::format("<g class=\"{}\"{}><title>{}</title>\n", classes,
                           isCurrent ? " aria-current=\"step\"" : "", EscapeHtml(full));
        svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" rx=\"{}\"/>\n", Number(box.x),
                           Number(box.y), Number(kBoxWidth), Number(kBoxHeight), isEnd ? "2" : "9");
        if (isEnd) {
            // The end state is drawn with a second outline, as state charts draw final states.
            svg += fmt::format(
                "<rect class=\"inner\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" rx=\"1\"/>\n",
                Number(box.x + 4), Number(box.y + 4), Number(kBoxWidth - 8), Number(kBoxHeight - 8));
        }
        if (isCurrent) {
            svg += fmt::format(
                "<rect class=\"marker\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" rx=\"11\"/>\n",
                Number(box.x - 4), Number(box.y - 4), Number(kBoxWidth + 8), Number(kBoxHeight + 8));
            svg += fmt::format("<text class=\"now\" x=\"{}\" y=\"{}\">\u25b2 now</text>\n",
                               Number(box.x + kBoxWidth / 2), Number(box.y + kBoxHeight + 16));
        }
        const std::string first =
            isEnd ? std::string("end")
                  : std::to_string(i + 1) + ". " + Shortened(machine.contexts[i], kNameCharacters);
        const std::string second =
            isEnd ? Shortened(machine.endActions.empty()
                                  ? std::string("delivers nothing")
                                  : "\u2192 " + fmt::format("{}", fmt::join(machine.endActions, ", ")),
                              kNameCharacters + 3)
                  : std::string(isCurrent ? "awaited now" : "awaits");
        svg += fmt::format("<text class=\"name\" x=\"{}\" y=\"{}\">{}</text>\n", Number(box.x + 10),
                           Number(box.y + 19), EscapeHtml(first));
        svg += fmt::format("<text class=\"detail\" x=\"{}\" y=\"{}\">{}</text>\n", Number(box.x + 10),
                           Number(box.y + 36), EscapeHtml(second));
        svg += "</g>\n";
        if (isEnd) continue;

        // The edge to the next box: along the row, or down and back to the start of the next row.
        const ChainBox& next = layout.boxes[i + 1];
        if (next.row == box.row) {
            const double y = box.y + kBoxHeight / 2;
            svg += fmt::format("<line class=\"edge\" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" {}/>\n",
                               Number(box.x + kBoxWidth), Number(y), Number(next.x - 2), Number(y), arrowEnd);
        } else {
            // Below the word "now" that a box of the row may carry.
            const double down = box.y + kBoxHeight + kGapY - 12;
            svg += fmt::format("<path class=\"edge\" d=\"M{},{} V{} H{} V{}\" fill=\"none\" {}/>\n",
                               Number(box.x + kBoxWidth / 2), Number(box.y + kBoxHeight), Number(down),
                               Number(next.x + kBoxWidth / 2), Number(next.y - 2), arrowEnd);
        }
    }
    return svg + "</svg>\n";
}

}  // namespace expsim
