// The admin device of the live road in its own process, over a database file
// that outlives it, for the test that kills it with SIGKILL during play. It
// hosts the club network and the TV pages and takes commands on its input,
// one a line:
//   turn <game> <frame> <row> <ball1> <ball2> -> "done" (team 2's bowler of that row)
//   backup                                    -> "backup <path>"
// After every save that completed it prints "durable <turns>": the turns the
// store held when that save was asked for, which are on disk from then on.
// A turn is "<game>.<team>.<frame>.<row>=<ball1>|<ball2>"; turns are joined
// by ",". It prints "started <turns>" once the club has loaded ("failed" and
// the error when it did not), and ends when its input closes.
// Arguments: sync port, discovery port, TV port, data folder, pairing secret,
// record key (hex).
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

#include "../test_build_settings.h"
#include "data/platform/app_environment.h"
#include "data/repositories/change_outbox.h"
#include "live_road_setup.h"
#include "models/settings_models.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::live_road;

namespace {

void answer(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString turnsOf(const AppStore& store)
{
    QStringList turns;
    const auto match = store.matchRecords().find(kMatchId);
    if (match == store.matchRecords().end())
        return QString();
    for (int g = 0; g < match->second.gameSets.size(); ++g) {
        const QList<TeamGameScore>& scores = match->second.gameSets[g].teamScores;
        for (int t = 0; t < scores.size(); ++t)
            for (int f = 0; f < scores[t].frames.size(); ++f) {
                const QList<BowlerAttempt>& attempts = scores[t].frames[f].attempts;
                for (int r = 0; r < attempts.size(); ++r)
                    if (!attempts[r].ball1Result.isEmpty() || !attempts[r].ball2Result.isEmpty())
                        turns.append(QStringLiteral("%1.%2.%3.%4=%5|%6")
                                         .arg(g)
                                         .arg(t + 1)
                                         .arg(f)
                                         .arg(r)
                                         .arg(attempts[r].ball1Result, attempts[r].ball2Result));
            }
    }
    return turns.join(QLatin1Char(','));
}

// Reports the turns of every save once it is written.
class ReportingRepository : public AppRepository {
public:
    explicit ReportingRepository(std::shared_ptr<AppRepository> inner) : m_inner(std::move(inner)) {}
    const AppStore* store = nullptr;

    QCoro::Task<AppSnapshot> loadSnapshot() override { return m_inner->loadSnapshot(); }
    QCoro::Task<> saveSnapshot(AppSnapshot snapshot) override
    {
        return reported(m_inner->saveSnapshot(std::move(snapshot)));
    }
    QCoro::Task<> saveChanges(SnapshotChanges changes) override
    {
        return reported(m_inner->saveChanges(std::move(changes)));
    }
    QCoro::Task<> close() override { return m_inner->close(); }
    bool lastLoadSetAsideUnreadableData() const override { return m_inner->lastLoadSetAsideUnreadableData(); }

private:
    QCoro::Task<> reported(QCoro::Task<> saving)
    {
        // What the store holds as it asks: the save completes once that is written.
        const QString turns = store ? turnsOf(*store) : QString();
        co_await std::move(saving);
        answer(QStringLiteral("durable ") + turns);
    }
    std::shared_ptr<AppRepository> m_inner;
};

struct Admin {
    std::shared_ptr<LocalDatabase> database;
    std::shared_ptr<ReportingRepository> repository;
    std::unique_ptr<AppStore> store;
};

QCoro::Task<> start(std::shared_ptr<Admin> admin, Ports ports, QString folder, QString secret, QByteArray key)
{
    admin->database = std::make_shared<LocalDatabase>(QDir(folder).filePath(QStringLiteral("admin.db")),
                                                      std::make_shared<InMemoryRecordKeyStore>(key));
    admin->repository = std::make_shared<ReportingRepository>(
        std::make_shared<SqliteAppRepository>(admin->database, std::make_shared<InMemoryLegacyPreferences>()));
    auto paired = std::make_shared<InMemoryPairedDeviceRepository>();
    // A named record: GCC 12 destroys a temporary inside co_await twice.
    PairedDeviceRecord record{kTabletId, kClubId, secret, QStringLiteral("2026-03-01T12:00:00")};
    co_await paired->upsert(std::move(record));
    AppPersistenceServices services{admin->repository,
                                    std::make_shared<SqliteChangeOutbox>(admin->database),
                                    std::make_shared<NoopDisplayPublisher>(),
                                    std::make_shared<LanClubTransport>(transportConfig(true, ports)),
                                    paired,
                                    std::make_shared<InMemoryProvisioningSecretStore>()};
    AppStoreOptions options;
    options.build = testing::buildSettingsOfThisBuild();
    options.tvServerOptions.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.tvServerOptions.localAddresses = []() -> QCoro::Task<QStringList> {
        co_return QStringList{QStringLiteral("192.168.77.10")};
    };
    options.tvAdDefaultFolder = QDir(folder).filePath(QStringLiteral("tv-ads"));
    options.exports.documentsFolder = QDir(folder).filePath(QStringLiteral("backups"));
    admin->store = std::make_unique<AppStore>(std::move(services), std::move(options));
    admin->repository->store = admin->store.get();
    co_await admin->store->initialize();
    if (admin->store->isLoadFailed())
        answer(QStringLiteral("failed ") + admin->store->loadFailureText().value_or(QString()));
    else
        answer(QStringLiteral("started ") + turnsOf(*admin->store));
}

QCoro::Task<> run(std::shared_ptr<Admin> admin, QStringList words)
{
    const QString command = words.value(0);
    try {
        if (command == QLatin1String("turn") && words.size() == 6) {
            const int row = words[3].toInt();
            const BowlerAttempt turn = attemptFromMarks(words[4], words[5], bowlerId(2, row + 1));
            co_await admin->store->recordAttempt(turn, words[2].toInt(), words[1].toInt(), row, kMatchId, kTeam2);
            answer(QStringLiteral("done"));
        } else if (command == QLatin1String("backup")) {
            const QString path = co_await admin->store->exportBackup(QStringLiteral("night"));
            answer(QStringLiteral("backup ") + path);
        } else {
            answer(QStringLiteral("error ") + words.join(QLatin1Char(' ')));
        }
    } catch (const std::exception& e) {
        answer(QStringLiteral("error ") + QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // What the composition root hands the domain at start-up.
    velmora::AppEnvironment environment;
    environment.build = velmora::testing::buildSettingsOfThisBuild();
    environment.apply();
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return 2;
    const Ports ports{args[1].toInt(), args[2].toInt(), args[3].toInt()};
    auto admin = std::make_shared<Admin>();
    start(admin, ports, args[4], args[5], QByteArray::fromHex(args[6].toLatin1()));

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            if (admin->store)
                admin->store->dispose();
            app.quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (!admin->store || !admin->store->isInitialized()) {
                answer(QStringLiteral("error not started"));
                continue;
            }
            run(admin, line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        }
    });
    return app.exec();
}
