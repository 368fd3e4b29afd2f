#include "data/servers/tv_lane_page.h"

#include <QFile>

namespace velmora {

namespace {

QString resourceText(const QString& name)
{
    QFile file(QStringLiteral(":/velmora/tv/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The TV lane page resource %s is missing from the build", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace

// The board is designed at 1600 x 900 and scaled to the screen. The script
// polls the lane API every 1.5 s and redraws one of four views (waiting,
// idle, live sheet, final result); an ad slideshow runs over the board while
// the answer carries ads. Styles and script are kept in files of their own
// and sent inline, as one document.
const QString& tvLanePageTemplate()
{
    static const QString page = [] {
        QString html = resourceText(QStringLiteral("tv_lane_page.html"));
        const QString styleMark = QStringLiteral("/* tv_lane_page.css */\n");
        const QString scriptMark = QStringLiteral("// tv_lane_page.js\n");
        html.replace(html.indexOf(styleMark), styleMark.size(), resourceText(QStringLiteral("tv_lane_page.css")));
        html.replace(html.indexOf(scriptMark), scriptMark.size(), resourceText(QStringLiteral("tv_lane_page.js")));
        return html;
    }();
    return page;
}

} // namespace velmora
