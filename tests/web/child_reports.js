'use strict';
// Sanitizer reports in what a child program wrote, each one whole; the same
// rules as tests/child_reports.h for the C++ tests.

const START = /==\d+==ERROR: |WARNING: ThreadSanitizer: |: runtime error: /;
const SUMMARY = /^\s*SUMMARY: \w*Sanitizer/;

// Every report in `output`, in order: from its first line ("==PID==ERROR:
// ...", "WARNING: ThreadSanitizer: ...", "...: runtime error: ...") through
// its "SUMMARY:" line, or to the end of the text when the program died before
// its summary. Lines another thread wrote into a report stay in it.
function sanitizerReports(output) {
  const reports = [];
  let open = [];
  for (const line of String(output).split('\n')) {
    if (START.test(line)) {
      // A new report before the last one's summary: that one was cut short.
      if (open.length) reports.push(open.join('\n'));
      open = [line];
    } else if (open.length) {
      open.push(line);
    } else {
      continue;
    }
    if (SUMMARY.test(line)) {
      reports.push(open.join('\n'));
      open = [];
    }
  }
  while (open.length && open[open.length - 1].trim() === '') open.pop();
  if (open.length) reports.push(open.join('\n'));
  return reports;
}

// What a failure shows of a child's output: its reports whole when there are
// any, else the whole output when it is short, else its last lines.
function failureExcerpt(output, shortLines = 80) {
  const reports = sanitizerReports(output);
  if (reports.length) return reports.join('\n\n');
  const lines = String(output).split('\n');
  if (lines.length && lines[lines.length - 1] === '') lines.pop();
  if (lines.length <= shortLines) return lines.join('\n');
  return `[... ${lines.length - shortLines} lines before]\n` + lines.slice(-shortLines).join('\n');
}

module.exports = { sanitizerReports, failureExcerpt };
