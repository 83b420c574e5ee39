#pragma once

#include <QString>
#include <stdexcept>

// An error of the data layer, in French, shown to the user by the handler that met it.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Thrown by an event handler to stop the operation under way silently.
class Abort : public std::exception
{
public:
    const char *what() const noexcept override { return "abort"; }
};
