#pragma once
// The lane page a television shows: one HTML document with its styles and
// script. The server fills in "__API_PATH__" (a quoted script string) and the
// theme colour placeholders before sending it.
#include <QString>

namespace velmora {

const QString& tvLanePageTemplate();

} // namespace velmora
