#pragma once

#include <QString>
#include <stdexcept>

// An error of the data layer, in French, shown to the user by the handler that met it.
// The details (the engine's own words, the statement) go in the box's details section.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &message, const QString &details = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_details(details) {}
    QString message() const { return m_message; }
    QString details() const { return m_details; }

private:
    QString m_message;
    QString m_details;
};

// Thrown by an event handler to stop the operation under way silently.
class Abort : public std::exception
{
public:
    const char *what() const noexcept override { return "abort"; }
};
