#pragma once
// The scorer tablet's admin access: the padlock of the page frame either
// locks an unlocked tablet again, or asks for the admin PIN and unlocks the
// tablet's own settings pages.
#include <qcoro/qcorotask.h>

#include "widgets/view_context.h"

namespace velmora {

// Locks an unlocked tablet and leaves only the home page; otherwise shows
// the PIN dialog and, on the right PIN, unlocks the tablet, pushes its
// device page and announces it.
QCoro::Task<> showAdminAccessSheet(ViewContext context);

} // namespace velmora
