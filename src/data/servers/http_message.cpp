/*
 * Lookups on a parsed request, where the first match wins, and a shorthand for text answers.
 */
#include "data/servers/http_message.h"

#include <QUrlQuery>

namespace velmora {

QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString HttpRequest::queryValue(const QString& name) const
{
    const QUrlQuery parsed(QString::fromLatin1(query));
    if (!parsed.hasQueryItem(name))
        return {};
    return parsed.queryItemValue(name, QUrl::FullyDecoded);
}

HttpResponse HttpResponse::text(int status, const QByteArray& body)
{
    // An empty body gets no content type, so a bare status does not claim to carry text.
    return HttpResponse{
        status, body.isEmpty() ? QByteArray() : QByteArrayLiteral("text/plain; charset=utf-8"), {}, body};
}

} // namespace velmora
