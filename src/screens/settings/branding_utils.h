#pragma once
// Turns a picked branding image into the address the branding record
// keeps: a "data:" address holding the whole file, so the image travels
// with the record (snapshots, backups, scorer tablets, TV pages).
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/files/file_export_target_io.h"

namespace velmora {

enum class BrandingImageKind { clubIcon, backgroundPng };

struct BrandingImageRule {
    QStringList extensions; // what the picker offers
    qint64 maxBytes;        // exactly this many is accepted
};

class BrandingUtils {
public:
    explicit BrandingUtils(std::shared_ptr<FilePicker> picker) : m_picker(std::move(picker)) {}

    static BrandingImageRule ruleFor(BrandingImageKind kind);
    // "image/jpeg" for "jpg" and "jpeg", "image/png", "image/webp", else
    // "application/octet-stream".
    static QString contentTypeFor(const QString& extension);
    // The address of a picked file; a plain error (std::runtime_error) when
    // it has no bytes or is too large.
    static QString addressFor(const PickedFile& file, BrandingImageKind kind);

    // The picked image's address; none when nothing was picked. The club id
    // names the cloud object, which this build never uses.
    QCoro::Task<std::optional<QString>> pickAndUploadClubIcon(QString clubId) const;
    QCoro::Task<std::optional<QString>> pickAndUploadBackgroundPng(QString clubId) const;
    // Nothing to delete: the images live inside the branding record.
    QCoro::Task<> deleteClubIcon(QString clubId) const;
    QCoro::Task<> deleteBackgroundPng(QString clubId) const;

private:
    QCoro::Task<std::optional<QString>> pickAndUpload(BrandingImageKind kind) const;

    std::shared_ptr<FilePicker> m_picker;
};

} // namespace velmora
