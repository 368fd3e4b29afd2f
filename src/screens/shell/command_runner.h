#pragma once
// The one way a screen starts asynchronous work and hears of its failure.
// run() starts a command and keeps it alive until it ends; guarded() awaits
// one step of it and ends the command quietly once the screen that started
// it is gone, so nothing after an await touches a destroyed view. A failure
// is logged as "<label> failed: <error>" and shown as its notice says.
// This is the only file of the screens that catches.
#include <QFuture>
#include <QPointer>
#include <QString>
#include <exception>
#include <optional>
#include <type_traits>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "widgets/view_context.h"

namespace velmora {

// How a failed command shows in a four-second notice.
struct Failure {
    enum class Show {
        // A refusal (a state error) with its message unchanged; any other
        // failure behind the prefix in plain words (errorInPlainWords).
        notice,
        // Every failure, refusals too, behind the prefix in plain words
        // (errorInPlainWords: an own error's bare message, a file system
        // failure's file, folder and reason, what else could not be done
        // and the system's reason).
        everyBehindPrefix,
        // Refusals and format errors with their message unchanged; any other
        // failure only in the log.
        refusalsOnly,
        // The command catches nothing for the user: only the log hears of it.
        log,
    };
    Show show = Show::notice;
    // The fixed text that names the action: "Could not save the setting: ".
    QString prefix;
    // Format errors show their message unchanged, as refusals do.
    bool formatErrorsUnchanged = false;

    static Failure notice(QString prefix) { return {Show::notice, std::move(prefix)}; }
    static Failure everyBehind(QString prefix) { return {Show::everyBehindPrefix, std::move(prefix)}; }
    static Failure refusalsOnly() { return {Show::refusalsOnly, {}, true}; }
    static Failure logOnly() { return {Show::log, {}}; }
};

// The notice for a failure; none when it is only logged.
std::optional<QString> failureNotice(std::exception_ptr error, const Failure& failure);
// The error's description: an own error's bare message, any other's text.
QString failureDescription(std::exception_ptr error);
// A refusal's (a state error's) message; none for any other failure.
std::optional<QString> refusalMessage(std::exception_ptr error);
// The error's text as the log and notices give it: an own error's text form
// ("FormatException: ..."), "Exception: " and the message of a plain error.
QString failureText(std::exception_ptr error);

// Ends a command whose screen is gone; the runner drops it without a word.
struct ScreenGone {};

// Starts `command` for `owner` (a screen or a view of one): logs a failure
// and, while `owner` still exists, shows its notice on the context's notices.
void runCommand(QObject* owner, const ViewContext& context, QString label, QCoro::Task<> command, Failure failure = {});

// Awaits one step of a command; throws ScreenGone when `owner` is gone by
// then, which ends the command quietly.
template<typename T>
QCoro::Task<T> guarded(QObject* owner, QCoro::Task<T> step)
{
    QPointer<QObject> alive(owner);
    if constexpr (std::is_void_v<T>) {
        co_await std::move(step);
        if (!alive)
            throw ScreenGone{};
    } else {
        T value = co_await std::move(step);
        if (!alive)
            throw ScreenGone{};
        co_return value;
    }
}

template<typename T>
QCoro::Task<T> guarded(QObject* owner, QFuture<T> step)
{
    QPointer<QObject> alive(owner);
    T value = co_await step;
    if (!alive)
        throw ScreenGone{};
    co_return value;
}

// How a step ended: its failure, none when it succeeded.
struct Outcome {
    std::exception_ptr error;
};
// The failure as an error of type E; none when it is of another type.
template<typename E>
std::optional<E> failureAs(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const E& matching) {
        return matching;
    } catch (...) {
        return std::nullopt;
    }
}

// Awaits `task` and hands back its failure instead of raising it. For
// helpers that never raise and say what happened.
QCoro::Task<Outcome> outcomeOf(QCoro::Task<> task);

// A step's value, or the failure that took its place.
template<typename T>
struct Attempt {
    std::optional<T> value;
    std::exception_ptr error;
};

template<typename T>
QCoro::Task<Attempt<T>> attempt(QCoro::Task<T> task)
{
    Attempt<T> result;
    try {
        result.value = co_await std::move(task);
    } catch (...) {
        result.error = std::current_exception();
    }
    co_return result;
}

// What a command falls back on when a source it reads fails: the failure is
// logged under `label` and the value is none.
void logFailure(const QString& label, std::exception_ptr error);

template<typename T>
QCoro::Task<std::optional<T>> valueOrNone(QString label, QCoro::Task<T> task)
{
    std::exception_ptr error;
    try {
        co_return co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    logFailure(label, error);
    co_return std::nullopt;
}

template<typename T>
QCoro::Task<std::optional<T>> valueOrNone(QString label, QFuture<T> future)
{
    std::exception_ptr error;
    try {
        co_return co_await future;
    } catch (...) {
        error = std::current_exception();
    }
    logFailure(label, error);
    co_return std::nullopt;
}

// What `compute` gives, or none when it fails (logged under `label`, when
// one is given).
template<typename F>
auto callOrNone(const QString& label, F&& compute) -> std::optional<std::invoke_result_t<F>>
{
    try {
        return compute();
    } catch (...) {
        if (!label.isEmpty())
            logFailure(label, std::current_exception());
        return std::nullopt;
    }
}

// The result of a finished future, or none (logged) when it failed.
template<typename T>
std::optional<T> resultOrNone(const QString& label, QFuture<T> future)
{
    try {
        return future.result();
    } catch (...) {
        logFailure(label, std::current_exception());
        return std::nullopt;
    }
}

} // namespace velmora
