/*
 * Runs commands as coroutines and turns what they throw into log lines and notices. runCommand
 * hands a command to drive, which awaits it, catches whatever it throws, logs it and then asks
 * failureNotice for the words to show. The functions that sort errors do so by rethrowing the
 * stored exception, so they must be given a non-null one.
 */
#include "screens/shell/command_runner.h"

#include <QDebug>

#include "models/errors.h"
#include "screens/shell/error_words.h"
#include "widgets/notice_host.h"

namespace velmora {

// Gives the bare message, where failureText uses an own error's text form and puts "Exception: "
// before a plain one.
QString failureDescription(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VelmoraError& own) {
        return own.message();
    } catch (const std::exception& other) {
        return QString::fromStdString(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

namespace {

// A refusal's or (when asked) a format error's message: shown unchanged.
std::optional<QString> unchangedMessage(std::exception_ptr error, bool formatErrors)
{
    // A format error that was not asked for leaves its handler without a result and ends at the
    // final none, like any unrelated error.
    try {
        std::rethrow_exception(error);
    } catch (const StateError& refusal) {
        return refusal.message();
    } catch (const FormatException& bad) {
        if (formatErrors)
            return bad.message();
    } catch (...) {
    }
    return std::nullopt;
}

// The parameters are taken by value because the coroutine goes on after its caller has returned.
// The guarded pointers turn null if the screen or the notice host is destroyed during the wait.
QCoro::Task<> drive(QPointer<QObject> owner, QPointer<NoticeHost> notices, QString label, QCoro::Task<> command,
                    Failure failure)
{
    std::exception_ptr error;
    try {
        co_await std::move(command);
        co_return;
    } catch (const ScreenGone&) {
        // Thrown by guarded() when the screen has gone: an intended end, so it is not logged.
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    logFailure(label, error);
    // Checked after logging, so a failure reaches the log even when nobody is left to see the
    // notice.
    if (!owner || !notices)
        co_return;
    if (const std::optional<QString> notice = failureNotice(error, failure))
        notices->showNotice(*notice);
}

} // namespace

std::optional<QString> refusalMessage(std::exception_ptr error)
{
    return unchangedMessage(error, false);
}

QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VelmoraError& own) {
        return own.text();
    } catch (const std::exception& plain) {
        return QStringLiteral("Exception: ") + QString::fromStdString(plain.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

std::optional<QString> failureNotice(std::exception_ptr error, const Failure& failure)
{
    switch (failure.show) {
    case Failure::Show::log: return std::nullopt;
    case Failure::Show::refusalsOnly: return unchangedMessage(error, true);
    case Failure::Show::everyBehindPrefix: return failure.prefix + errorInPlainWords(error);
    // Tries the unchanged message first. With formatErrorsUnchanged false, a format error falls
    // through to the prefix and plain words.
    case Failure::Show::notice:
        if (std::optional<QString> unchanged = unchangedMessage(error, failure.formatErrorsUnchanged))
            return unchanged;
        return failure.prefix + errorInPlainWords(error);
    }
    return std::nullopt;
}

QCoro::Task<Outcome> outcomeOf(QCoro::Task<> task)
{
    Outcome outcome;
    try {
        co_await std::move(task);
    } catch (...) {
        // On success this is never reached, and the null error marks the step as succeeded.
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

void logFailure(const QString& label, std::exception_ptr error)
{
    qWarning().noquote() << label + QStringLiteral(" failed: ") + failureText(error);
}

// QCoro tasks start as soon as they are created, so `command` may already have run to its first
// wait when it arrives here.
void runCommand(QObject* owner, const ViewContext& context, QString label, QCoro::Task<> command, Failure failure)
{
    // QCoro keeps the started frame until it finishes; drive() lets nothing out.
    drive(owner, context.notices, std::move(label), std::move(command), std::move(failure));
}

} // namespace velmora
