/*
 * Finds an image's content type in one constant table whose rows also say which uses accept it.
 */
#include "utils/image_types.h"

#include <iterator>

namespace velmora {

namespace {

struct ImageType {
    const char* extension;
    const char* contentType;
    bool branding;
    bool tvAd;
};

constexpr ImageType kImageTypes[] = {
    {"jpg", "image/jpeg", true, true},
    {"jpeg", "image/jpeg", true, true},
    {"png", "image/png", true, true},
    {"webp", "image/webp", true, true},
    // An ad may move; a logo or background is a still picture.
    {"gif", "image/gif", false, true},
};

} // namespace

std::optional<QString> imageContentType(const QString& extension, ImageUse use)
{
    // Lowering the case first lets "GIF" match: it gives "image/gif" for a TV ad but nothing for
    // branding. An extension passed with its dot matches no row.
    const QString ext = extension.toLower();
    for (const ImageType& type : kImageTypes)
        if (ext == QLatin1String(type.extension) && (use == ImageUse::branding ? type.branding : type.tvAd))
            return QString::fromLatin1(type.contentType);
    return std::nullopt;
}

} // namespace velmora
