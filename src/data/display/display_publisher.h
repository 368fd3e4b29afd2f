#pragma once
// Publishing lane display states to screens that the TV display server does
// not reach, and following one lane from such a screen.
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "models/lane_display_models.h"

namespace velmora {

// One followed lane. Deliveries start at the next event-loop turn, so the
// caller connects first; destroying the watch stops following.
class LaneWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isFinished() const { return m_finished; }

signals:
    // The lane's current state, or none (nothing there, or not a state).
    void delivered(const std::optional<velmora::LaneDisplayState>& state);
    // A stored state that could not be read; the watch goes on.
    void failed(const QString& message);
    // No more deliveries.
    void finished();

protected:
    void deliverNone() { emit delivered(std::nullopt); }
    void finish()
    {
        m_finished = true;
        emit finished();
    }

private:
    bool m_finished = false;
};

class DisplayPublisher {
public:
    virtual ~DisplayPublisher() = default;

    virtual QCoro::Task<> initialize() = 0;
    virtual QCoro::Task<> publishLaneState(LaneDisplayState state) = 0;
    virtual QCoro::Task<> clearLane(QString clubId, QString laneId) = 0;
    virtual std::unique_ptr<LaneWatch> watchLane(QString clubId, QString laneId) = 0;
    // Whether lane states reach other devices through this publisher.
    virtual bool isConfigured() const = 0;
    virtual void close() = 0;
};

// A watch that delivers one none and ends.
class EmptyLaneWatch : public LaneWatch {
    Q_OBJECT
public:
    explicit EmptyLaneWatch(QObject* parent = nullptr);
};

// Publishes nothing: the test run and the LAN build.
class NoopDisplayPublisher : public DisplayPublisher {
public:
    QCoro::Task<> initialize() override;
    QCoro::Task<> publishLaneState(LaneDisplayState state) override;
    QCoro::Task<> clearLane(QString clubId, QString laneId) override;
    std::unique_ptr<LaneWatch> watchLane(QString clubId, QString laneId) override;
    bool isConfigured() const override { return false; }
    void close() override {}
};

} // namespace velmora
