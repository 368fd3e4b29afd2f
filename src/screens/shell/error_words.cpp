#include "screens/shell/error_words.h"

#include <QDir>
#include <QFileInfo>

#include "data/files/file_export_target_io.h"
#include "models/errors.h"
#include "screens/shell/command_runner.h"

namespace velmora {

namespace {

// The system's own reason as the end of a sentence: "input/output error".
QString systemReasonWords(QString text)
{
    text = text.trimmed();
    if (text.endsWith(u'.'))
        text.chop(1);
    if (text.size() > 1 && text.at(0).isUpper() && !text.at(1).isUpper())
        text[0] = text.at(0).toLower();
    return text;
}

// Why, after "because"; empty when only the system's reason is known.
QString fileSystemCauseWords(const FileSystemError::Details& d)
{
    using Cause = FileSystemError::Cause;
    switch (d.cause) {
    case Cause::folderMissing: return QStringLiteral("the folder %1 does not exist").arg(d.where);
    case Cause::notAFolder: return QStringLiteral("%1 is a file, not a folder").arg(d.where);
    case Cause::notPermitted: return QStringLiteral("this user may not write to the folder %1").arg(d.where);
    case Cause::readOnlyDisk:
        return QStringLiteral("the folder %1 is on a disk that cannot be written to").arg(d.where);
    case Cause::diskFull: return QStringLiteral("the disk is full");
    case Cause::unknown: break;
    }
    return {};
}

// "<what could not be done>, because <why>." or, without a known cause,
// "<what could not be done> <where>: <the system's reason>."
QString fileSystemSentence(const QString& what, const QString& where, const FileSystemError::Details& d)
{
    const QString because = fileSystemCauseWords(d);
    if (!because.isEmpty())
        return what + QStringLiteral(", because ") + because + u'.';
    const QString reason = systemReasonWords(d.systemReason);
    return what + where + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) + u'.';
}

QString fileSystemWords(const FileSystemError& error)
{
    using Step = FileSystemError::Step;
    const FileSystemError::Details& d = error.details();
    const QFileInfo target(d.path);
    const QString name = target.fileName();
    const QString folder = QDir::toNativeSeparators(target.path());
    switch (d.step) {
    case Step::saveFile:
        return fileSystemSentence(QStringLiteral("The file %1 could not be saved").arg(name),
                                  QStringLiteral(" in the folder %1").arg(folder), d);
    case Step::makeFolder:
        if (d.cause == FileSystemError::Cause::folderMissing && d.where == d.path)
            return QStringLiteral("The folder %1 does not exist and could not be made.").arg(d.path);
        return fileSystemSentence(QStringLiteral("The folder %1 could not be made").arg(d.path), QString(), d);
    case Step::nameFile:
        return QStringLiteral("The file %1 could not be saved, because the folder %2 already holds too many files "
                              "of that name.")
            .arg(name, folder);
    case Step::other: break;
    }
    return error.message();
}

} // namespace

QString errorInPlainWords(std::exception_ptr error)
{
    if (const std::optional<FileSystemError> files = failureAs<FileSystemError>(error))
        return fileSystemWords(*files);
    // The domain's own errors say what is wrong in their bare message.
    return failureDescription(error);
}

} // namespace velmora
