/*
 * Turns an image chosen in the file picker into a base64 "data:" address. Both public pick methods
 * go through pickAndUpload, which gives the kind's limits to the picker and hands the result to
 * addressFor, where the size is checked again. Picking nothing gives an empty optional, while
 * missing or oversized data throws, so callers can tell the two apart.
 */
#include "screens/settings/branding_utils.h"

#include <QFileInfo>
#include <stdexcept>

#include "l10n/branding_texts.h"
#include "models/errors.h"
#include "utils/image_types.h"

namespace velmora {

namespace {

const BrandingTexts& brandingUtilsTexts()
{
    static const BrandingTexts table;
    return table;
}

} // namespace

BrandingImageRule BrandingUtils::ruleFor(BrandingImageKind kind)
{
    // The limits are 5,242,880 bytes for an icon and 8,388,608 for a background; LL keeps the
    // products in 64 bits.
    if (kind == BrandingImageKind::clubIcon)
        return {{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp")},
                5LL * 1024 * 1024};
    return {{QStringLiteral("png")}, 8LL * 1024 * 1024};
}

QString BrandingUtils::contentTypeFor(const QString& extension)
{
    return imageContentType(extension, ImageUse::branding).value_or(QStringLiteral("application/octet-stream"));
}

QString BrandingUtils::addressFor(const PickedFile& file, BrandingImageKind kind)
{
    // A file marked tooLarge may come without bytes, so it passes here to get the size message
    // below.
    if (!file.bytes && !file.tooLarge)
        throw std::runtime_error(brandingUtilsTexts().noFileData().toStdString());
    // tooLarge is tested first, so bytes is read only when present.
    if (file.tooLarge || file.bytes->size() > ruleFor(kind).maxBytes)
        throw std::runtime_error((kind == BrandingImageKind::clubIcon ? brandingUtilsTexts().clubIconTooLarge()
                                                                      : brandingUtilsTexts().backgroundTooLarge())
                                     .toStdString());
    QString contentType = QStringLiteral("image/png");
    if (kind == BrandingImageKind::clubIcon) {
        // "Crest.JPG" gives "jpg"; a name without a suffix falls back to "png".
        QString extension = QFileInfo(file.name).suffix().toLower().remove(QLatin1Char('.'));
        if (extension.trimmed().isEmpty())
            extension = QStringLiteral("png");
        contentType = contentTypeFor(extension);
    }
    return QStringLiteral("data:") + contentType + QStringLiteral(";base64,")
           + QString::fromLatin1(file.bytes->toBase64());
}

QCoro::Task<std::optional<QString>> BrandingUtils::pickAndUpload(BrandingImageKind kind) const
{
    // Thrown inside a coroutine, so the caller meets it when awaiting the task.
    if (!m_picker)
        throw StateError(brandingUtilsTexts().noFilePicker());
    // A file past the limit is refused by its size, never read.
    const BrandingImageRule rule = ruleFor(kind);
    const std::optional<PickedFile> picked = co_await m_picker->pickSingleFileUpTo(rule.extensions, rule.maxBytes);
    if (!picked || picked->name.isEmpty())
        co_return std::nullopt;
    co_return addressFor(*picked, kind);
}

QCoro::Task<std::optional<QString>> BrandingUtils::pickAndUploadClubIcon(QString) const
{
    return pickAndUpload(BrandingImageKind::clubIcon);
}

QCoro::Task<std::optional<QString>> BrandingUtils::pickAndUploadBackgroundPng(QString) const
{
    return pickAndUpload(BrandingImageKind::backgroundPng);
}

QCoro::Task<> BrandingUtils::deleteClubIcon(QString) const
{
    co_return;
}

QCoro::Task<> BrandingUtils::deleteBackgroundPng(QString) const
{
    co_return;
}

} // namespace velmora
