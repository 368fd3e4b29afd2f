#pragma once
// Every notice a window showed, in order. A notice lasts four seconds, so a
// test that waits for slow work (a join that opens a scrypt-sealed answer
// under the sanitizers) waits for the notice to have been shown, not for it
// to be on screen when it looks.
#include <QObject>
#include <QStringList>

#include "widgets/notice_host.h"

namespace velmora::testing {

class NoticeLog {
public:
    explicit NoticeLog(NoticeHost* notices)
    {
        QObject::connect(notices, &NoticeHost::noticeShown, &m_context,
                         [this](const QString& text) { m_shown.append(text); });
    }
    const QStringList& shown() const { return m_shown; }
    bool contains(const QString& text) const { return m_shown.contains(text); }

private:
    QObject m_context;
    QStringList m_shown;
};

} // namespace velmora::testing
