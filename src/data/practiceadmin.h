#pragma once

#include <QString>

class Database;

// The practice's administration on its server, by its administrator (the owner of its tables).
// Each function throws DataError, in French, and changes nothing, when the connection is not
// that of the practice's administrator or the doctor is not one of the practice's.
namespace PracticeAdmin {

// Refuses, naming who owns it, a base whose tables the connected user does not own.
void requireAdministrator(Database &db);

// A doctor leaves: his user is removed from the server. His journal lines and particulars stay
// in the base under his name, for the practice's accounts (export them first to take them).
void removeDoctor(Database &administrator, const QString &user);

// A doctor's new password (8 characters at least), kept by the server as a SCRAM digest.
void setPassword(Database &administrator, const QString &user, const QString &password);

} // namespace PracticeAdmin
