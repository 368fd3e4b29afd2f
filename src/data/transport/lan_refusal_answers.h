#pragma once
// The admin device's answer to a tablet whose match write or deletion it
// refused: its own copy of that match, or the match's removal when it holds
// none, marked with the reason, so the tablet's sheet shows what the club
// holds and the tablet takes it whole instead of merging its refused parts
// back in and sending them again.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <optional>

#include "models/json.h"

namespace velmora {

class ClubTransportBinding;

class LanRefusalAnswers {
public:
    LanRefusalAnswers();

    struct Answer {
        QString type;
        QByteArray text;
    };
    // The answer to the refused line of that device; none when the line
    // names no match, or that device was answered about that match within
    // the last second (a change and its derived line are refused together).
    std::optional<Answer> answerFor(const QString& deviceId, const QString& type, const Json& envelope,
                                    const QString& reason, const ClubTransportBinding& binding);

private:
    QElapsedTimer m_clock;
    QHash<QString, qint64> m_answeredAt; // device id + "|" + match id -> monotonic ms of the last answer
};

} // namespace velmora
