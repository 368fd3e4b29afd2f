#pragma once
// The pool of the program's own background work. Qt's global pool is left
// to Qt: the raster engine splits large fills and image scaling across it
// and waits for them on the window's thread, so a paint must not queue
// behind a snapshot being sealed or a file being written.
class QThreadPool;

namespace velmora {

QThreadPool* backgroundThreadPool();

// Makes `pool` finish with the application object: as it goes, the work
// already started on the pool runs to its end and the pool's threads end.
// The process's exit handlers come later and free the libraries' state
// (OpenSSL's among it), which a worker still running or a thread still
// alive would use or leave behind.
void endWithTheApplication(QThreadPool* pool);

// Waits for every such pool's work and ends its threads; the pools stay
// usable and start threads again when given work. Runs as the application
// object goes; callable earlier.
void endOwnWorkerThreads();

} // namespace velmora
