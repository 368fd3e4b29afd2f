#pragma once
// The LAN log: one "[velmora.lan] " line on standard output per event, and the
// same event on the "velmora.lan" logging category.
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velmora {

Q_DECLARE_LOGGING_CATEGORY(lanCategory)

void lanLog(const QString& message, const std::optional<QString>& error = std::nullopt,
            const std::optional<QString>& stackTrace = std::nullopt);

// The message of a line lanLog wrote to standard output ("[velmora.lan] "
// and the message); nullopt for any other line, such as a stack trace's.
std::optional<QString> lanLogMessage(QStringView line);

// The text in double quotes, as log lines name ids and types.
QString lanQuoted(const QString& text);

// Collects the messages written while it lives (tests read them back).
class LanLogCapture {
public:
    LanLogCapture();
    ~LanLogCapture();
    LanLogCapture(const LanLogCapture&) = delete;
    LanLogCapture& operator=(const LanLogCapture&) = delete;

    // Each entry is the message, with " error=" and the error when one was given.
    QStringList lines() const { return m_lines; }
    bool contains(const QString& fragment) const;
    bool containsMatch(const QRegularExpression& pattern) const;
    void clear() { m_lines.clear(); }

private:
    friend void lanLog(const QString&, const std::optional<QString>&, const std::optional<QString>&);
    QStringList m_lines;
};

} // namespace velmora
