#pragma once
// Lane display states in the cloud realtime database, at
// "clubs/" + club id + "/display_lanes/" + lane id.
#include "data/display/display_publisher.h"
#include "data/firebase/cloud_database.h"

namespace velmora {

class FirebaseRuntime;

class FirebaseDisplayPublisher : public DisplayPublisher {
public:
    explicit FirebaseDisplayPublisher(FirebaseRuntime& runtime);

    QCoro::Task<> initialize() override;
    // Nothing is written for a blank club id or while the cloud is not ready.
    QCoro::Task<> publishLaneState(LaneDisplayState state) override;
    QCoro::Task<> clearLane(QString clubId, QString laneId) override;
    std::unique_ptr<LaneWatch> watchLane(QString clubId, QString laneId) override;
    bool isConfigured() const override;
    void close() override {}

    // The club id as stored; the lane id trimmed and lower-cased.
    static QString lanePath(const QString& clubId, const QString& laneId);

private:
    FirebaseRuntime& m_runtime;
};

} // namespace velmora
