// The style sheet and the script that every report page carries inline: expsim's own markup,
// written into the page as it is (HtmlWriter::RawMarkup).
#ifndef EXPSIM_REPORT_REPORT_STYLE_H
#define EXPSIM_REPORT_REPORT_STYLE_H

namespace expsim {

// CSS for the page and its drawings; state is marked by outline and words as well as colour, and
// a print rule keeps each step on one page where it can.
inline constexpr char kReportStyle[] = R"CSS(
:root { color-scheme: light; }
body { font: 14px/1.45 system-ui, "DejaVu Sans", sans-serif; color: #111; background: #fff; margin: 0 auto;
       max-width: 1280px; padding: 16px 24px 48px; }
h1 { font-size: 22px; margin: 0 0 4px; }
h2 { font-size: 18px; border-bottom: 2px solid #111; padding-bottom: 2px; margin-top: 28px; }
h3 { font-size: 15px; margin: 0 0 6px; }
code, pre { font: 12.5px/1.4 ui-monospace, "DejaVu Sans Mono", monospace; }
pre { margin: 2px 0; white-space: pre-wrap; overflow-wrap: anywhere; }
/* JSON wraps between its tokens only (at the <wbr> after "," and ":", or at a blank); a token
   wider than its column scrolls rather than breaking. */
.json { overflow-wrap: normal; word-break: normal; }
pre.json { overflow-x: auto; }
.description { font-size: 15px; margin: 4px 0 10px; }
dl.host { display: grid; grid-template-columns: max-content 1fr; gap: 2px 14px; margin: 8px 0; }
dl.host dt { font-weight: 600; }
dl.host dd { margin: 0; overflow-wrap: anywhere; }
.meta { color: #444; }
figure.experience { margin: 12px 0 20px; break-inside: avoid; }
svg.machine { max-width: 100%; height: auto; display: block; }
svg.machine .caption { font-size: 13px; fill: #222; }
svg.machine .caption.smid { font-weight: 700; }
svg.machine .state rect { fill: #fff; stroke: #222; stroke-width: 1.5; }
svg.machine .state.end rect.inner { fill: none; }
svg.machine .state.current rect { fill: #fff3b0; stroke-width: 2.5; }
svg.machine .state rect.marker { fill: none; stroke: #111; stroke-width: 2; stroke-dasharray: 5 3; }
svg.machine .name { font-size: 13px; font-weight: 600; fill: #111; }
svg.machine .detail { font-size: 12px; fill: #333; }
svg.machine .now { font-size: 12px; font-weight: 700; text-anchor: middle; fill: #111; }
svg.machine .edge { stroke: #222; stroke-width: 1.5; fill: none; }
svg.machine marker path, svg.machine .start { fill: #222; }
#filter { margin: 8px 0; }
#filter input { font: inherit; padding: 3px 6px; width: 22em; }
article.step { border-top: 1px solid #bbb; padding: 10px 0; break-inside: avoid; }
article.step h3 .number { display: inline-block; min-width: 4.5em; }
article.step h3 .note { font-weight: 400; font-style: italic; color: #333; }
.step-body { display: grid; grid-template-columns: minmax(0, 3fr) minmax(0, 2fr); gap: 18px; }
ol.calls { list-style: none; margin: 0; padding: 0; }
ol.calls li { display: grid; grid-template-columns: 5.5em minmax(0, 1fr); gap: 6px; padding: 1px 0; }
ol.calls .kind { font-weight: 600; color: #333; }
ol.calls li > div { min-width: 0; overflow-wrap: anywhere; overflow-x: auto; }
ol.calls details summary { cursor: pointer; }
ol.calls ol.folded { list-style: none; margin: 2px 0 2px 1em; padding: 0; }
ol.calls li.action .kind { color: #0a5d1a; }
ol.calls li.command .kind { color: #0b4f8a; }
ol.calls li.result.failure { font-weight: 700; }
ol.calls .with { color: #333; }
.none { color: #555; font-style: italic; }
.position { margin-bottom: 10px; }
.position .smid { font-weight: 700; }
ol.chain { list-style: none; margin: 2px 0; padding: 0; display: flex; flex-wrap: wrap; gap: 4px; }
ol.chain li { border: 1px solid #777; border-radius: 8px; padding: 0 7px; }
ol.chain li.end { border-radius: 2px; border-style: double; border-width: 3px; }
ol.chain li.current { border: 2.5px solid #111; background: #fff3b0; font-weight: 700; }
.verdict { margin: 2px 0; }
.verdict.invalid, .verdict.stopped, .verdict.completed { font-weight: 700; }
#outcome ul.outcomes { padding-left: 1.2em; }
#outcome li.never-completed { font-weight: 600; }
ol.expectations, ul.expectations { margin: 4px 0; padding-left: 1.6em; }
li.expectation.failed { font-weight: 700; }
li.expectation.passed { color: #333; }
ul.why { font-weight: 400; margin: 0; padding-left: 1.2em; }
article.step.completion { border-left: 4px double #0a5d1a; padding-left: 8px; }
article.step h3 .completed { border: 1.5px solid #0a5d1a; border-radius: 8px; padding: 0 6px; font-weight: 600; }
ul.trace { margin: 2px 0; padding-left: 1.2em; }
ul.trace li.taken { font-weight: 700; }
@media print {
  body { max-width: none; padding: 0; font-size: 11px; }
  #filter { display: none; }
  .step-body { grid-template-columns: 3fr 2fr; }
  ol.chain li.current { background: none; }
}
)CSS";

// Shows the step filter and filters the timeline; the page loses nothing without it.
inline constexpr char kReportScript[] = R"JS(
(function () {
  var filter = document.getElementById('filter');
  var input = document.getElementById('filter-text');
  if (!filter || !input) return;
  filter.hidden = false;
  input.addEventListener('input', function () {
    var words = input.value.toLowerCase();
    var steps = document.querySelectorAll('article.step');
    for (var i = 0; i < steps.length; ++i) {
      steps[i].hidden = words !== '' && steps[i].textContent.toLowerCase().indexOf(words) < 0;
    }
  });
})();
)JS";

}  // namespace expsim

#endif  // EXPSIM_REPORT_REPORT_STYLE_H
