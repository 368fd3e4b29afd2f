#pragma once
// The listener's part that its connections ask, on the network thread. Its
// own header, so that the network thread's registry of owners needs no
// connection and the connection alone includes the network.
#include <QObject>

#include "data/servers/http_message.h"

namespace velmora {

class HttpConnection;

// A listener's part on the network thread. Its connections are its children
// until they leave it; one that left it, or outlives it, stops asking it
// anything.
class HttpConnectionOwner : public QObject {
public:
    virtual const HttpLimits& limits() const = 0;
    // Hands a whole request to the handler's thread; false when there is no
    // handler to take it. The request shares no data with the connection.
    virtual bool deliver(HttpRequest&& request, const HttpResponder& responder) = 0;
    // The connection is over or left: it no longer counts against the limits.
    virtual void forget(HttpConnection* connection) = 0;

protected:
    using QObject::QObject;
};

} // namespace velmora
