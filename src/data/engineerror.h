#pragma once

#include "dataerror.h"

#include <QString>

class QSqlError;
class QSqlQuery;

// The database engine's errors told in French: what happened and what the doctor can do.
// The engine's own text is kept for the details section only.
namespace EngineError {

// The French message for a result code of the engine (its primary or extended code) met on
// the data file at filePath.
QString message(int code, const QString &filePath);

// The error of a failed statement, with the engine's text and the statement as details.
DataError fromQuery(const QSqlQuery &query, const QString &statement = {});
DataError fromError(const QSqlError &error, const QString &filePath, const QString &statement = {});

// A practice's server: the French message for its error code (SQLSTATE) met on the base
// described by where, and the error of a connection that could not be opened.
QString serverMessage(const QString &state, const QString &where);
DataError fromConnection(const QSqlError &error, const QString &where, const QString &user);

} // namespace EngineError
