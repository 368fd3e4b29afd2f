/*
 * Gives the do-nothing transport its bodies: each is a coroutine that ends without suspending and
 * ignores its arguments, so a caller awaiting it simply carries on.
 */
#include "data/transport/club_transport.h"

#include "data/models/app_snapshot.h"

namespace velmora {

QCoro::Task<> NoopClubTransport::initialize(ClubTransportBinding&)
{
    co_return;
}
QCoro::Task<> NoopClubTransport::restart(ClubTransportBinding&)
{
    co_return;
}
QCoro::Task<> NoopClubTransport::close()
{
    co_return;
}
QCoro::Task<> NoopClubTransport::publishDevice(ClubDevice)
{
    co_return;
}
QCoro::Task<> NoopClubTransport::publishMutation(SyncMutation)
{
    co_return;
}
QCoro::Task<> NoopClubTransport::republishOwnedState(AppSnapshot)
{
    co_return;
}

} // namespace velmora
