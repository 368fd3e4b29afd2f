// The folder of a test's child programs (their databases and logs) and what
// each child writes to standard error. At the end of the test every sanitizer
// report a child wrote fails it, shown whole, however right the child's other
// answers looked; a test that failed keeps the folder instead of deleting it,
// says where, and shows the end of each child's output.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>

#include "child_reports.h"

namespace velmora::testing {

class ChildFolder {
public:
    ChildFolder() = default;
    ChildFolder(const ChildFolder&) = delete;
    ChildFolder& operator=(const ChildFolder&) = delete;
    ~ChildFolder()
    {
        for (const Watched& w : m_watched)
            if (w.process) {
                take(w);
                QObject::disconnect(w.connection);
            }
        checkReports();
        if (!::testing::Test::HasFailure())
            return;
        m_dir.setAutoRemove(false);
        std::printf("The children's folder is kept: %s\n", qPrintable(m_dir.path()));
        for (const auto& [name, child] : m_children) {
            if (child.shown > 0)
                continue; // its reports are in the failure above
            const QString errors = QString::fromUtf8(child.errors);
            if (errors.trimmed().isEmpty())
                std::printf("--- %s wrote nothing to standard error\n", qPrintable(name));
            else
                std::printf("--- %s, standard error (whole in %s.log) ---\n%s\n--- end of %s ---\n", qPrintable(name),
                            qPrintable(name), qPrintable(failureExcerpt(errors)), qPrintable(name));
        }
        std::fflush(stdout);
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& file) const { return m_dir.filePath(file); }

    // Takes `process`'s standard error from now on (before it starts): kept
    // here and written, with what note() adds, to NAME.log in the folder. A
    // child started again under the same name goes on in the same log.
    void watch(QProcess& process, const QString& name)
    {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        m_children[name];
        Watched w{&process, name, {}};
        w.connection = QObject::connect(&process, &QProcess::readyReadStandardError, &process, [this, w] { take(w); });
        m_watched.append(w);
    }
    // Standard output the test reads itself, for the log.
    void note(const QString& name, const QByteArray& text) { write(name, text); }
    // Everything `name` wrote to standard error so far.
    QString errors(const QString& name)
    {
        for (const Watched& w : m_watched)
            if (w.name == name && w.process)
                take(w);
        return QString::fromUtf8(m_children[name].errors);
    }
    // Fails the test with each report not shown yet.
    void checkReports()
    {
        for (auto& [name, child] : m_children) {
            const QStringList reports = sanitizerReports(child.errors);
            for (qsizetype i = child.shown; i < reports.size(); ++i)
                ADD_FAILURE() << name.toStdString() << " wrote a sanitizer report (its log: "
                              << filePath(name + QStringLiteral(".log")).toStdString() << "):\n"
                              << reports[i].toStdString();
            child.shown = std::max(child.shown, reports.size());
        }
    }

private:
    struct Watched {
        QPointer<QProcess> process;
        QString name;
        QMetaObject::Connection connection;
    };
    struct Child {
        QByteArray errors;
        qsizetype shown = 0;
    };

    void take(const Watched& w)
    {
        const QByteArray chunk = w.process->readAllStandardError();
        if (chunk.isEmpty())
            return;
        m_children[w.name].errors += chunk;
        write(w.name, chunk);
    }
    void write(const QString& name, const QByteArray& text)
    {
        QFile log(filePath(name + QStringLiteral(".log")));
        if (m_dir.isValid() && log.open(QIODevice::Append))
            log.write(text);
    }

    QTemporaryDir m_dir;
    std::map<QString, Child> m_children;
    QList<Watched> m_watched;
};

} // namespace velmora::testing
