#pragma once

#include "serverconnection.h"

#include <QList>
#include <QString>

class Database;

// The doctors of a practice on its server. Each one is a user of the database server, member
// of the practice's group ("<base>_medecins": a server may hold several practices); the server checks his password itself (SCRAM) and shows him
// his own particulars, print positions and journal lines only. Patients and their records,
// correspondents, lists, standard prescriptions and medications are the practice's, shared.
namespace Practice {

struct Doctor
{
    QString user; // his user on the server
    QString name; // as the list shows it: « Dr MARTIN Paul »
};

// A text as a quoted literal, for the statements that cannot take bound values (CREATE ROLE).
QString literal(const QString &text);

// The group of the doctors of the practice whose base is named database.
QString doctorsGroup(const QString &database);

// True for a user name the server takes as it is: lower-case letters, digits and "_", a
// letter first, at most 63 characters.
bool isUserName(const QString &user);

// The practice's administrator (the owner of the tables, on an open data set) makes a doctor:
// his user with his password, his particulars (the practice's address, his name) and his
// print positions. Throws DataError in French when the name is not a user name, the user
// exists already, or the administrator may not make users.
void addDoctor(Database &administrator, const QString &user, const QString &password, const QString &surname,
               const QString &firstName);

// The practice's doctors, read on the server by whoever is connected: a workstation's own user
// (with its ~/.pgpass) is enough. Empty when the server cannot be reached.
QList<Doctor> doctors(const ServerConnection &server, QString *problem = nullptr);

} // namespace Practice
