// The style sheet and the script that every report page carries inline.
#ifndef EXPSIM_REPORT_REPORT_STYLE_H
#define EXPSIM_REPORT_REPORT_STYLE_H

namespace expsim {

// CSS for the page and its drawings; state is marked by outline and words as well as colour, and
// a print rule keeps each step on one page where it can.
extern const char* const kReportStyle;
// Shows the step filter and filters the timeline; the page loses nothing without it.
extern const char* const kReportScript;

}  // namespace expsim

#endif  // EXPSIM_REPORT_REPORT_STYLE_H
