/*
 * Checks how a machine's contexts are laid out as boxes and drawn as SVG. LayOutChain is tested by
 * the positions of its boxes, measured with the constants kBoxesPerRow, kBoxWidth and kBoxHeight,
 * and ChainSvg by fragments of its text that are searched for or counted. Names reach the drawing
 * escaped, and long ones are cut only in the visible label.
 */
#include "report/chain_drawing.h"

#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace expsim {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

ChainMachine Machine(std::size_t contexts) {
    ChainMachine machine;
    machine.smid = "tour";
    for (std::size_t i = 0; i < contexts; ++i)
        machine.contexts.push_back("c" + std::to_string(i + 1));
    machine.endActions = {"done"};
    return machine;
}

// The search resumes one character after each hit, so overlapping matches count too.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(ChainDrawingTest, ChainsOfOneTwoAndTwelveContextsWrapIntoRowsInsideTheDrawing) {
    const struct {
        std::size_t contexts;
        std::size_t rows;
        std::size_t columns;
    } rows[] = {{1, 1, 2}, {2, 1, 3}, {12, 4, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.contexts);
        const ChainMachine machine = Machine(row.contexts);
        const ChainLayout layout = LayOutChain(machine);
        ASSERT_EQ(layout.boxes.size(), row.contexts + 1);  // and the end
        // Twelve contexts and the end make 13 boxes; at four to a row the last has index 12, and
        // 12 / 4 + 1 gives 4 rows.
        EXPECT_EQ(layout.boxes.back().row + 1, row.rows);
        for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
            const ChainBox& box = layout.boxes[i];
            EXPECT_EQ(box.row, i / kBoxesPerRow);
            EXPECT_GE(box.x, 0);
            EXPECT_LE(box.x + kBoxWidth, layout.width);
            EXPECT_LE(box.y + kBoxHeight, layout.height);
            if (i > 0 && box.row == layout.boxes[i - 1].row) {
                EXPECT_GT(box.x, layout.boxes[i - 1].x + kBoxWidth);  // in order, without overlap
            }
            if (i > 0 && box.row != layout.boxes[i - 1].row) {
                EXPECT_GT(box.y, layout.boxes[i - 1].y + kBoxHeight);
            }
        }
        const std::string svg = ChainSvg(machine);
        // The pattern stops before the closing quote, so it matches "state end" as well and the
        // end is part of the count.
        EXPECT_EQ(Count(svg, "<g class=\"state"), row.contexts + 1);
        EXPECT_EQ(Count(svg, "<g class=\"state end"), 1u);
        // One edge into the first context and one between each two boxes, a row change included.
        EXPECT_EQ(Count(svg, "marker-end=\"url(#arrow-tour)\""), row.contexts + 1);
        // Only an edge that changes rows is drawn as a path: none for one row, three for four.
        EXPECT_EQ(Count(svg, "<path class=\"edge\""), row.rows - 1);
        EXPECT_THAT(svg,
                    HasSubstr(std::to_string(row.contexts) + ". awaits c" + std::to_string(row.contexts)));
        EXPECT_THAT(svg, HasSubstr("end: sm_end delivers done"));
    }
}

TEST(ChainDrawingTest, TheAwaitedContextIsMarkedByShapeAndWords) {
    // The argument counts from 0 and the labels from 1, so 1 marks c2, labelled 2. Without the
    // argument nothing is marked.
    const std::string svg = ChainSvg(Machine(3), 1);
    EXPECT_EQ(Count(svg, "aria-current=\"step\""), 1u);
    EXPECT_EQ(Count(svg, "class=\"marker\""), 1u);
    EXPECT_EQ(Count(svg, "\u25b2 now</text>"), 1u);
    EXPECT_THAT(svg,
                HasSubstr("<g class=\"state current\" aria-current=\"step\"><title>2. awaits c2</title>"));
    EXPECT_THAT(ChainSvg(Machine(3)), Not(HasSubstr("aria-current")));
}

TEST(ChainDrawingTest, LongContextNamesAreShortenedInTheBoxAndWholeInItsTitle) {
    ChainMachine machine = Machine(0);
    const std::string longName = "settings/advanced/<experimental> & more";
    // The second name has 23 characters in 35 bytes. Its first 18 characters take 27 bytes, so a
    // cut after 18 bytes would give a shorter label than the one expected below.
    machine.contexts = {longName,
                        "\xc3\xa9t\xc3\xa9-\xc3\xa9t\xc3\xa9-\xc3\xa9t\xc3\xa9-\xc3\xa9t\xc3\xa9-"
                        "\xc3\xa9t\xc3\xa9-\xc3\xa9t\xc3\xa9"};
    const std::string svg = ChainSvg(machine);
    EXPECT_THAT(svg, HasSubstr("<title>1. awaits settings/advanced/&lt;experimental&gt; &amp; more</title>"));
    EXPECT_THAT(svg, HasSubstr(">1. settings/advanced/\xe2\x80\xa6</text>"));  // 18 characters and "…"
    // Shortened by characters, not bytes: no UTF-8 sequence is cut.
    EXPECT_THAT(svg, HasSubstr(">2. "
                               "\xc3\xa9t\xc3\xa9-\xc3\xa9t\xc3\xa9-\xc3\xa9t\xc3\xa9-\xc3\xa9t\xc3\xa9-"
                               "\xc3\xa9t\xe2\x80\xa6</text>"));
    EXPECT_THAT(svg, Not(HasSubstr("<experimental>")));
    // The second box must not move right because of a long name before it.
    EXPECT_LE(LayOutChain(machine).boxes[1].x, LayOutChain(Machine(2)).boxes[1].x);  // same box widths
}

TEST(ChainDrawingTest, AMachineWithoutContextsIsSaidToBeNone) {
    ChainMachine machine;
    // The angle brackets would be read as markup, so the SMID must be escaped in the attribute and
    // in the visible text alike.
    machine.smid = "banner<1>";
    machine.initActions = {"show"};
    // An event with an empty list is still named and said to deliver nothing, like sm_end, whose
    // actions are left unset here.
    machine.events = {{"clicked", {"open", "thank"}}, {"closed", {}}};
    const std::string svg = ChainSvg(machine);
    // Without contexts even the box for the end is left out, so the rule of one box more than
    // contexts starts at one context.
    EXPECT_TRUE(LayOutChain(machine).boxes.empty());
    EXPECT_EQ(Count(svg, "<g class=\"state"), 0u);
    EXPECT_THAT(svg, HasSubstr("data-smid=\"banner&lt;1&gt;\""));
    EXPECT_THAT(svg,
                HasSubstr("banner&lt;1&gt; \xe2\x80\x94 no state machine: &quot;AGE&quot; holds no context"));
    EXPECT_THAT(svg, HasSubstr("sm_init delivers show; sm_end delivers nothing"));
    // Every other event of "EventActionMap", with what it delivers.
    EXPECT_THAT(svg, HasSubstr(">events: clicked \u2192 open, thank; closed \u2192 nothing</text>"));
}

}  // namespace
}  // namespace expsim
