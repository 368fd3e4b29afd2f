#pragma once
// The image files the program takes, by extension, with their content
// types: one table for the TV ads and the club's branding images.
#include <QString>
#include <optional>

namespace velmora {

enum class ImageUse { branding, tvAd };

// The content type of a file with this extension (any case, without the
// dot) where `use` takes it; none otherwise.
std::optional<QString> imageContentType(const QString& extension, ImageUse use);

} // namespace velmora
