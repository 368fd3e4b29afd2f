'use strict';
// Sanitizer reports in what a child program wrote, each one whole (the same
// rules as tests/child_reports.h for the C++ tests), and a failed test's
// evidence of a VelmoraProcess: its folder kept, its reports shown.

const fs = require('node:fs');
const path = require('node:path');
const { finished } = require('node:stream/promises');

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

// Everything a VelmoraProcess wrote, once its outputs have ended (a sanitizer
// writes its report as the program dies); a program still running is killed.
async function wholeLog(program) {
  if (!program.child) return '';
  program.kill();
  const ended = Promise.all([finished(program.child.stdout), finished(program.child.stderr)]).catch(() => {});
  let timer;
  await Promise.race([ended, new Promise((resolve) => { timer = setTimeout(resolve, 10000); })]);
  clearTimeout(timer);
  return program.log;
}

// After a failure: writes the program's whole log into its folder (home,
// database) and returns what to show: where the folder is kept and its
// sanitizer reports whole, or the end of its log. The caller then kills the
// program instead of cleaning it up.
async function keptEvidence(program) {
  const log = await wholeLog(program);
  fs.writeFileSync(path.join(program.root, 'velmora.log'), log);
  return `--- ${program.name}: kept ${program.root} (its whole log: velmora.log) ---\n`
    + failureExcerpt(log) + `\n--- end of ${program.name} ---`;
}

module.exports = { sanitizerReports, failureExcerpt, wholeLog, keptEvidence };
