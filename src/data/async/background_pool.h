#pragma once
// The pool of the program's own background work. Qt's global pool is left
// to Qt: the raster engine splits large fills and image scaling across it
// and waits for them on the window's thread, so a paint must not queue
// behind a snapshot being sealed or a file being written.
class QThreadPool;

namespace velmora {

QThreadPool* backgroundThreadPool();

} // namespace velmora
