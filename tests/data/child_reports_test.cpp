// Sanitizer reports in a child's output are found whole, and a report a real
// child writes to standard error fails the test that started it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QProcess>

#include "child_folder.h"
#include "child_reports.h"

using velmora::testing::ChildFolder;
using velmora::testing::failureExcerpt;
using velmora::testing::sanitizerReports;

namespace {

// Has a log line from another thread in its middle, which must stay in the result: a report runs
// from its header to its SUMMARY line, whatever stands between. Like the other samples it has no
// final newline, because reports are returned without one.
const QString kDoubleFree = QStringLiteral(
    "==6394==ERROR: AddressSanitizer: attempting double-free on 0x60200000ea10 in thread T1 (Thread (pooled)):\n"
    "    #0 0x7f3c in operator delete(void*)\n"
    "    #1 0x55a1 in velmora::LocalDatabase::close() src/data/persistence/local_database.cpp:210\n"
    "12.345 warning another thread's line inside the report\n"
    "SUMMARY: AddressSanitizer: double-free in operator delete(void*)");
// The blank lines are part of the report and must not end it. The header names LeakSanitizer but
// the summary AddressSanitizer, so the two cannot be matched by tool name.
const QString kLeak = QStringLiteral("==7001==ERROR: LeakSanitizer: detected memory leaks\n"
                                     "\n"
                                     "Direct leak of 2464 byte(s) in 10 object(s) allocated from:\n"
                                     "    #0 0x7f3c in malloc\n"
                                     "    #1 0x7f40 in CRYPTO_zalloc\n"
                                     "\n"
                                     "SUMMARY: AddressSanitizer: 2464 byte(s) leaked in 10 allocation(s).");
// This kind has no process number or ERROR marker in front: its first line opens with a source
// position, and only "runtime error:" gives it away.
const QString kUndefined = QStringLiteral(
    "src/domain/utils/scoring_utils.cpp:52:10: runtime error: signed integer overflow: 2147483647 + 1 cannot be "
    "represented in type 'int'\n"
    "    #0 0x55a1 in velmora::frameTotal() src/domain/utils/scoring_utils.cpp:52\n"
    "SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior src/domain/utils/scoring_utils.cpp:52:10 in");
// Opens with WARNING, not ERROR. The rulers that frame such a report are added by the test case
// and do not belong to the expected text.
const QString kRace =
    QStringLiteral("WARNING: ThreadSanitizer: data race (pid=4242)\n"
                   "  Write of size 8 at 0x7b0400000010 by thread T1:\n"
                   "    #0 velmora::ChangeOutbox::close() src/data/repositories/change_outbox.cpp:88\n"
                   "  Previous read of size 8 at 0x7b0400000010 by main thread:\n"
                   "    #0 velmora::ChangeOutbox::pending() src/data/repositories/change_outbox.cpp:40\n"
                   "SUMMARY: ThreadSanitizer: data race src/data/repositories/change_outbox.cpp:88 in "
                   "velmora::ChangeOutbox::close()");

} // namespace

TEST(ChildReports, EachReportIsFoundWholeAmidOtherLines)
{
    const QString before = QStringLiteral("started\n10.001 out [velmora.lan] linked to admin\nlinked yes\n");
    // The line comes after the SUMMARY and carries the same process number as the header, but is
    // not part of the report.
    const QString after = QStringLiteral("\n==6394==ABORTING\n");
    // Each case pairs an output with the reports expected from it, in order of appearance. A
    // report without a SUMMARY ends where the next header starts, as in the SEGV case followed by
    // a leak, or else at the end of the output, less its final newline.
    const struct {
        const char* name;
        QString output;
        QStringList reports;
    } cases[] = {
        {"none", before + QStringLiteral("done\nattempt 12|9|2\n12.000 warning QSocketNotifier: no event loop\n"), {}},
        {"a double free amid other lines", before + kDoubleFree + after, {kDoubleFree}},
        {"a leak report with its blank lines", kLeak + QLatin1Char('\n'), {kLeak}},
        {"undefined behaviour", before + kUndefined + QLatin1Char('\n'), {kUndefined}},
        {"a ThreadSanitizer warning between its rulers",
         QStringLiteral("==================\n") + kRace + QStringLiteral("\n==================\n"),
         {kRace}},
        {"two reports", kUndefined + QStringLiteral("\nsaved 7\n") + kDoubleFree + after, {kUndefined, kDoubleFree}},
        // The program died inside its report: the rest of the text is the report.
        {"a report cut short by the next",
         QStringLiteral("==31==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000\n    #0 0x1 in f\n")
             + kLeak,
         {QStringLiteral("==31==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000\n    #0 0x1 in f"),
          kLeak}},
        {"a report without its summary",
         before + QStringLiteral("==77==ERROR: AddressSanitizer: stack-overflow\n"),
         {QStringLiteral("==77==ERROR: AddressSanitizer: stack-overflow")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sanitizerReports(c.output), c.reports);
        // The overload for raw bytes must agree with the one for QString, since a child's output
        // can arrive in either form.
        EXPECT_EQ(sanitizerReports(c.output.toUtf8()), c.reports);
    }
}

TEST(ChildReports, AFailureShowsTheReportsOrTheOutputOrItsEnd)
{
    // When there is a report, the excerpt is that report alone, and the lines around it are
    // dropped.
    EXPECT_EQ(failureExcerpt(QStringLiteral("a\n") + kRace + QStringLiteral("\nb\n")), kRace);
    // Without a report the output itself is shown, less its final newline.
    EXPECT_EQ(failureExcerpt(QStringLiteral("one\ntwo\n")), QStringLiteral("one\ntwo"));
    QStringList many;
    for (int i = 1; i <= 100; ++i)
        many.append(QString::number(i));
    // With 100 lines and a limit of 3, the last three are kept and the first line tells how many
    // were left out: 100 - 3 = 97.
    EXPECT_EQ(failureExcerpt(many.join(QLatin1Char('\n')), 3), QStringLiteral("[... 97 lines before]\n98\n99\n100"));
}

// A child that answered well but wrote a report to standard error fails the
// test, with the report whole; one that wrote none does not.
TEST(ChildReports, AReportOnAChildsStandardErrorFailsTheTest)
{
    // The child answers on standard output and writes `errors` to standard error.
    auto runChild = [](const QString& errors) {
        // Declared before the process, so it is destroyed after it and outlives the child it
        // watches. Both end inside the lambda, so a failure added on the way out still falls
        // within runChild.
        ChildFolder folder;
        QProcess child;
        // Must come before start, so that the child's standard error is watched from its first
        // byte.
        folder.watch(child, QStringLiteral("child"));
        // With `sh -c`, the first argument after the script becomes $0 and the next one $1.
        // Passing the text as $1 and printing it through %s keeps its quotes, percent signs and
        // newlines from being read as shell or format syntax.
        child.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("echo 'linked yes'; printf '%s\\n' \"$1\" >&2"),
                     QStringLiteral("sh"), errors});
        // A fatal check leaves only the lambda, not the test that called it. That works here
        // because the lambda returns nothing.
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.readAllStandardOutput(), QByteArray("linked yes\n"));
        // The extra newline comes from the printf format, not from the text passed in.
        EXPECT_EQ(folder.errors(QStringLiteral("child")), errors + QLatin1Char('\n'));
    };
    // The macro wants exactly one non-fatal failure whose message contains the given text. So the
    // report must appear whole, and the checks inside runChild must themselves all pass.
    EXPECT_NONFATAL_FAILURE(runChild(QStringLiteral("a warning\n") + kUndefined), kUndefined.toStdString());
    // Called without the macro, so a failure here counts against this test: an ordinary warning
    // must not be taken for a report.
    runChild(QStringLiteral("QSocketNotifier: a warning"));
}
