#pragma once
// The failure types of the domain. what() gives the text form that messages
// embed ("Bad state: ...", "FormatException: ..."); message() the bare text.
#include <QString>
#include <stdexcept>
#include <string>

namespace velmora {

class VelmoraError : public std::runtime_error {
public:
    VelmoraError(const QString& prefix, const QString& message)
        : std::runtime_error((prefix + message).toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }
    QString text() const { return QString::fromStdString(what()); }

private:
    QString m_message;
};

// A refusal the user must see, shown unchanged.
class StateError : public VelmoraError {
public:
    explicit StateError(const QString& message) : VelmoraError(QStringLiteral("Bad state: "), message) {}
};

// A port this device wanted to listen on is held by another program.
class PortInUseError : public StateError {
public:
    PortInUseError(int port, const QString& message) : StateError(message), m_port(port) {}
    int port() const { return m_port; }

private:
    int m_port;
};

// Text or data in the wrong format.
class FormatException : public VelmoraError {
public:
    explicit FormatException(const QString& message) : VelmoraError(QStringLiteral("FormatException: "), message) {}
};

// A JSON value of the wrong kind where a record needs an object, a list or a
// strictly typed value. The whole read fails.
class JsonTypeError : public VelmoraError {
public:
    explicit JsonTypeError(const QString& message) : VelmoraError(QStringLiteral("TypeError: "), message) {}
};

// A bad argument to an operation ("Invalid argument(s) (name): message").
class ArgumentError : public VelmoraError {
public:
    ArgumentError(const QString& message, const QString& name = {})
        : VelmoraError(name.isEmpty() ? QStringLiteral("Invalid argument(s): ")
                                      : QStringLiteral("Invalid argument (%1): ").arg(name),
                       message)
    {
    }
};

// Text form of any failure, as log lines and notices embed it.
inline QString errorText(const std::exception& e)
{
    return QString::fromStdString(e.what());
}

} // namespace velmora
