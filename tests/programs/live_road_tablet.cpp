// A scorer tablet's whole store in its own process for the live road test:
// it links to the admin device on 127.0.0.1 and takes commands on its input,
// one a line, answering each with one line:
//   linked                                 -> "linked yes" | "linked no"
//   ball <game> <frame> <row> <mark> <1|2> -> "done" (team 1's bowler of that row)
//   show <game> <team 1|2> <frame> <row>   -> "attempt <ball1>|<ball2>|<balls>" | "attempt none"
// It ends when its input closes.
// Arguments: sync port, discovery port, TV port, data folder, pairing secret.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

#include "../test_build_settings.h"
#include "data/platform/app_environment.h"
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

QCoro::Task<> run(std::shared_ptr<Device> device, QStringList words)
{
    const QString command = words.value(0);
    if (command == QLatin1String("linked")) {
        const bool linked = device->transport->isConnected() && device->transport->hostProven();
        answer(linked ? QStringLiteral("linked yes") : QStringLiteral("linked no"));
    } else if (command == QLatin1String("ball") && words.size() == 6) {
        const int game = words[1].toInt();
        const int frame = words[2].toInt();
        const int row = words[3].toInt();
        const std::optional<ScoreOutcome> outcome = outcomeForMark(words[4]);
        const QString bowler = bowlerId(1, row + 1);
        if (!outcome) {
            answer(QStringLiteral("error unknown mark"));
            co_return;
        }
        const BowlerAttempt attempt = words[5] == QLatin1String("2") ? buildSecondBallAttempt(bowler, *outcome)
                                                                     : buildFirstBallAttempt(bowler, *outcome);
        co_await device->store->recordAttempt(attempt, frame, game, row, kMatchId, kTeam1);
        answer(QStringLiteral("done"));
    } else if (command == QLatin1String("show") && words.size() == 5) {
        const int game = words[1].toInt();
        const int team = words[2].toInt();
        const int frame = words[3].toInt();
        const int row = words[4].toInt();
        const auto match = device->store->matchRecords().find(kMatchId);
        QString text = QStringLiteral("attempt none");
        if (match != device->store->matchRecords().end() && game < match->second.gameSets.size()) {
            const TeamGameScore& score = match->second.gameSets[game].teamScores.value(team - 1);
            if (frame < score.frames.size() && row < score.frames[frame].attempts.size()) {
                const BowlerAttempt& a = score.frames[frame].attempts[row];
                text = QStringLiteral("attempt %1|%2|%3").arg(a.ball1Result, a.ball2Result).arg(a.ballsRecorded);
            }
        }
        answer(text);
    } else {
        answer(QStringLiteral("error ") + words.join(QLatin1Char(' ')));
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
    if (args.size() != 6)
        return 2;
    const Ports ports{args[1].toInt(), args[2].toInt(), args[3].toInt()};
    auto device = std::make_shared<Device>();
    [](std::shared_ptr<Device> target, Ports p, QString folder, QString secret) -> QCoro::Task<> {
        Device started = co_await startDevice(false, p, folder, secret);
        *target = std::move(started);
        answer(QStringLiteral("started"));
    }(device, ports, args[4], args[5]);

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            if (device->store)
                device->store->dispose();
            app.quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (!device->store) {
                answer(QStringLiteral("error not started"));
                continue;
            }
            run(device, line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        }
    });
    return app.exec();
}
