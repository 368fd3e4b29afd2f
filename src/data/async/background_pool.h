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

// The code the process ends with when its end leaves work still running
// (endOwnWorkerThreads): the program's own exit code once it is known.
// Until set, a failure: a test run's result must not read as a pass.
void setExitCodeIfWorkIsLeft(int code);

// Waits for every such pool's work and ends its threads, a few seconds at
// most: work still running then (a job that hangs) is left, and the process
// ends at once, standard output flushed, without its exit handlers. Runs as
// the application object goes.
void endOwnWorkerThreads();

// True once the end has waited the part of its time that a wait for another
// program's lock may take: such a wait then gives up, so that its job fails
// and the process still ends in order.
bool endStoppedWaitingForLocks();

} // namespace velmora
