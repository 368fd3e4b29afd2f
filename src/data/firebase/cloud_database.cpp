/*
 * Normalises slash-separated paths into database locations and builds the keys used in them. Text
 * is split into segments, empty ones dropped, and joined again, so "/a//b/" and "a/b" give the
 * same location. A reference pairs such a path with a database it does not own; child and push
 * derive deeper references from it, push with an id from that database.
 */
#include "data/firebase/cloud_database.h"

namespace velmora {

namespace {
// Push-id digits in ascending character order, so keys sort by time.
constexpr char kPushChars[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
} // namespace

Json serverTimestamp()
{
    return Json{{".sv", "timestamp"}};
}

bool isServerTimestamp(const Json& value)
{
    if (!value.is_object() || value.size() != 1)
        return false;
    const auto it = value.find(".sv");
    return it != value.end() && it->is_string() && it->get<std::string>() == "timestamp";
}

QStringList cloudPathSegments(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString joinCloudPath(const QStringList& segments)
{
    return segments.join(QLatin1Char('/'));
}

QString cloudPathProblem(const QStringList& segments)
{
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        // The exception covers only a first segment that is exactly ".info"; in "a/.info" the dot
        // is refused.
        if (i == 0 && segment == QLatin1String(".info"))
            continue;
        for (const QChar c : segment) {
            if (c == QLatin1Char('.') || c == QLatin1Char('#') || c == QLatin1Char('$') || c == QLatin1Char('[')
                || c == QLatin1Char(']') || c.unicode() < 0x20 || c.unicode() == 0x7f)
                return QStringLiteral("Invalid key \"%1\" in path \"%2\"").arg(segment, joinCloudPath(segments));
        }
    }
    return {};
}

QString makePushId(qint64 milliseconds, const std::array<quint8, 12>& randomDigits)
{
    QString id(20, QLatin1Char('-'));
    // The time is written in base 64, lowest digit last: 65 gives "------00", as 65 = 1 * 64 + 1
    // and digit 1 is '0'. It must not be negative, because the remainder indexes the table.
    for (int i = 7; i >= 0; --i) {
        id[i] = QLatin1Char(kPushChars[milliseconds % 64]);
        milliseconds /= 64;
    }
    for (int i = 0; i < 12; ++i)
        id[8 + i] = QLatin1Char(kPushChars[randomDigits[size_t(i)] % 64]);
    return id;
}

CloudReference::CloudReference(CloudDatabase* database, const QString& path)
    : m_database(database), m_path(joinCloudPath(cloudPathSegments(path)))
{
}

QString CloudReference::key() const
{
    const qsizetype slash = m_path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? m_path : m_path.mid(slash + 1);
}

CloudReference CloudReference::child(const QString& name) const
{
    // A blank name would address this node itself: a write meant for one
    // child would replace all of them.
    if (cloudPathSegments(name).isEmpty())
        throw CloudDatabaseException(QStringLiteral("Invalid child name \"%1\" below \"%2\"").arg(name, m_path));
    // At the root the joined text starts with a slash, which the constructor drops. A name like
    // "a/b" goes two levels down.
    return CloudReference(m_database, m_path + QLatin1Char('/') + name);
}

CloudReference CloudReference::push() const
{
    return child(m_database->generatePushId());
}

CloudOnDisconnect CloudReference::onDisconnect() const
{
    return CloudOnDisconnect(*this);
}

} // namespace velmora
