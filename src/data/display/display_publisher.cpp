/*
 * Publishing that drops what it is given, paired with a watch whose whole life is queued by its
 * constructor.
 */
#include "data/display/display_publisher.h"

#include <QTimer>

namespace velmora {

EmptyLaneWatch::EmptyLaneWatch(QObject* parent) : LaneWatch(parent)
{
    // The watch is the context object, so the call is dropped if the watch is destroyed first.
    QTimer::singleShot(0, this, [this] {
        deliverNone();
        finish();
    });
}

QCoro::Task<> NoopDisplayPublisher::initialize()
{
    co_return;
}

QCoro::Task<> NoopDisplayPublisher::publishLaneState(LaneDisplayState)
{
    co_return;
}

QCoro::Task<> NoopDisplayPublisher::clearLane(QString, QString)
{
    co_return;
}

std::unique_ptr<LaneWatch> NoopDisplayPublisher::watchLane(QString, QString)
{
    return std::make_unique<EmptyLaneWatch>();
}

} // namespace velmora
