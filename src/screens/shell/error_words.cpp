/*
 * Turns a caught exception into words for the user. errorInPlainWords() tests the known types one
 * after another and the first match answers, so the order of the tests matters. File errors go on
 * to fileSystemWords(), which takes what failed from the step and why from the cause; several
 * others join a fixed text with the reason the error carries. setupCodeFailureWords() serves this
 * chain as well as callers that hold only the failure value.
 */
#include "screens/shell/error_words.h"

#include <QDir>
#include <QFileInfo>

#include "data/files/file_export_target_io.h"
#include "data/firebase/cloud_database.h"
#include "data/persistence/sqlite_connection.h"
#include "data/security/lan_crypto.h"
#include "data/security/record_cipher.h"
#include "data/security/secure_storage.h"
#include "data/servers/provisioning_client.h"
#include "l10n/app_localizations.h"
#include "l10n/device_texts.h"
#include "l10n/error_texts.h"
#include "models/errors.h"
#include "screens/shell/command_runner.h"
#include "state/store_errors.h"

namespace velmora {

namespace {

const ErrorTexts& errorTexts()
{
    return AppL10n::l10n().table<ErrorTexts>();
}

// The system's own reason as the end of a sentence: "input/output error".
QString systemReasonWords(QString text)
{
    // Trimmed first, so that a full stop before a line break is found too: "Input/output error.\n"
    // ends as "input/output error".
    text = text.trimmed();
    if (text.endsWith(u'.'))
        text.chop(1);
    // A capital followed by another capital is taken for an abbreviation and kept: "Disk error"
    // becomes "disk error", but "SSL error" stays. A single letter is left alone, as there is no
    // second one to judge by.
    if (text.size() > 1 && text.at(0).isUpper() && !text.at(1).isUpper())
        text[0] = text.at(0).toLower();
    return text;
}

// Why, after "because"; empty when only the system's reason is known.
QString fileSystemCauseWords(const FileSystemError::Details& d)
{
    const ErrorTexts& t = errorTexts();
    using Cause = FileSystemError::Cause;
    switch (d.cause) {
    case Cause::folderMissing: return t.folderMissing(d.where);
    case Cause::notAFolder: return t.notAFolder(d.where);
    case Cause::notPermitted: return t.notPermitted(d.where);
    case Cause::readOnlyDisk: return t.readOnlyDisk(d.where);
    case Cause::diskFull: return t.diskFull();
    case Cause::unknown: break;
    }
    // The empty text is the signal for fileSystemSentence() to give the system's reason instead.
    return {};
}

// "<what could not be done>, because <why>." or, without a known cause,
// "<what could not be done> <where>: <the system's reason>."
QString fileSystemSentence(const QString& what, const QString& where, const FileSystemError::Details& d)
{
    // With a known cause `where` is not used; the cause words name the place themselves where one
    // matters.
    const QString because = fileSystemCauseWords(d);
    if (!because.isEmpty())
        return errorTexts().because(what, because);
    // The two parts are joined with nothing between them, so `where` must bring its own leading
    // space; it may be empty.
    return errorTexts().withReason(what + where, systemReasonWords(d.systemReason));
}

QString fileSystemWords(const FileSystemError& error)
{
    const ErrorTexts& t = errorTexts();
    using Step = FileSystemError::Step;
    const FileSystemError::Details& d = error.details();
    // Only splits the path, so the file need not exist: "/home/club/a.json" gives the name
    // "a.json" and the folder "/home/club".
    const QFileInfo target(d.path);
    const QString name = target.fileName();
    const QString folder = QDir::toNativeSeparators(target.path());
    switch (d.step) {
    case Step::saveFile: return fileSystemSentence(t.fileNotSaved(name), t.inTheFolder(folder), d);
    case Step::makeFolder:
        // Here the missing folder is the very one that was to be made. The general sentence would
        // name it twice, as both the failure and its cause, so it has a text of its own.
        if (d.cause == FileSystemError::Cause::folderMissing && d.where == d.path)
            return t.folderMissingNotMade(d.path);
        return fileSystemSentence(t.folderNotMade(d.path), QString(), d);
    // The cause plays no part here: running out of free names is the whole reason.
    case Step::nameFile: return t.tooManyFilesOfThatName(name, folder);
    case Step::other: break;
    }
    // A step without words of its own falls back to the error's message.
    return error.message();
}

} // namespace

QString setupCodeFailureWords(const AppLocalizations& texts, ProvisioningFetchFailure failure)
{
    const auto& t = texts.table<DeviceTexts>();
    switch (failure) {
    case ProvisioningFetchFailure::alreadyUsed: return t.setupCodeAlreadyUsed();
    case ProvisioningFetchFailure::tooManyTries: return t.setupCodeTooManyTries();
    case ProvisioningFetchFailure::noMatch: return t.setupCodeNoMatch();
    case ProvisioningFetchFailure::timedOut: return t.setupCodeTimedOut();
    case ProvisioningFetchFailure::connectionFailed: return t.setupCodeConnectionFailed();
    case ProvisioningFetchFailure::unreachable: return t.setupCodeUnreachable();
    case ProvisioningFetchFailure::tooLarge: return t.setupCodeAnswerTooLarge();
    }
    // Reached only by a value outside the cases above; it reads as a failed connection.
    return t.setupCodeConnectionFailed();
}

QString errorInPlainWords(std::exception_ptr error)
{
    const ErrorTexts& t = errorTexts();
    // For messages that need an opening saying what failed; the reason is reshaped to stand at the
    // end of that sentence.
    const auto reasoned = [&t](const QString& what, const QString& reason) {
        return t.withReason(what, systemReasonWords(reason));
    };
    // Subclasses before their bases.
    if (const auto notSaved = failureAs<ReplacementNotSaved>(error)) {
        // The cause goes through this same chain, so a file error wrapped in here still names its
        // file and folder.
        QString words = errorInPlainWords(notSaved->cause());
        // Another sentence follows, so the first must be closed: "Disk full" gets a full stop,
        // "Disk full." stays as it is.
        if (!words.endsWith(u'.') && !words.endsWith(u'!') && !words.endsWith(u'?'))
            words += u'.';
        return words + u' ' + t.nothingWasChanged();
    }
    if (const auto files = failureAs<FileSystemError>(error))
        return fileSystemWords(*files);
    if (const auto wrongKind = failureAs<JsonTypeError>(error))
        return reasoned(t.dataOfWrongKind(), wrongKind->message());
    if (const auto keyring = failureAs<SecureStorageError>(error))
        return reasoned(t.keyringFailed(), keyring->message());
    if (const auto sealed = failureAs<RecordCryptoException>(error))
        return reasoned(t.savedDataNotOpened(), sealed->message());
    if (const auto printing = failureAs<PrintPlatformError>(error))
        return reasoned(t.printingFailed(), printing->message());
    // Refusals, format and argument errors say what is wrong in their bare
    // message.
    if (const auto own = failureAs<VelmoraError>(error))
        return own->message();
    if (const auto database = failureAs<SqliteError>(error))
        return reasoned(t.clubDataNotReadOrSaved(), database->message());
    // Opens with the same words as a record that could not be decrypted; only the reason differs,
    // and it comes from the texts, not from the error.
    if (failureAs<RecordKeyLost>(error))
        return reasoned(t.savedDataNotOpened(), t.keyNoLongerStored());
    if (const auto link = failureAs<LanCryptoException>(error))
        return reasoned(t.linkNotSecured(), link->message());
    if (const auto cloud = failureAs<CloudDatabaseException>(error))
        return reasoned(t.cloudRefused(), QString::fromStdString(cloud->what()));
    if (const auto fetch = failureAs<ProvisioningFetchError>(error))
        return setupCodeFailureWords(AppL10n::l10n(), fetch->failure());
    // Only the system's own message is known.
    if (failureAs<std::exception>(error))
        return failureDescription(error);
    // Left for what matched none of the types above, such as a thrown value that is no
    // std::exception.
    return t.unexpected();
}

} // namespace velmora
