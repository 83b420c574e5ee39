/*
 * Wraps one prepared engine statement. The constructor prepares it once; run binds the values,
 * steps to the end and resets. Every engine failure goes through fail, which resets the statement
 * and throws a DataError in French. A moved-from object keeps a null statement, so its destructor
 * finalizes nothing.
 */
#include "filestatement.h"

#include "dataerror.h"
#include "engineerror.h"

#include <sqlite3.h>

FileStatement::FileStatement(sqlite3 *db, const QString &sql) : m_db(db), m_sql(sql)
{
    const QByteArray text = sql.toUtf8();
    // The persistent flag tells the engine the statement will be kept and reused many times.
    const int code = sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                        &m_statement, nullptr);
    // A failed prepare leaves m_statement null, so fail reports the prepare's own code. The
    // constructor throws, so no destructor runs for this object.
    if (code != SQLITE_OK)
        fail(code, QString::fromUtf8(sqlite3_db_filename(db, "main")));
}

FileStatement::~FileStatement()
{
    sqlite3_finalize(m_statement);
}

FileStatement::FileStatement(FileStatement &&other) noexcept
    : m_db(other.m_db), m_statement(std::exchange(other.m_statement, nullptr)), m_sql(std::move(other.m_sql))
{
}

bool FileStatement::changesTheFile() const
{
    return !sqlite3_stmt_readonly(m_statement);
}

std::optional<QVariantList> FileStatement::run(const QVariantList &values, const QString &filePath)
{
    bind(values, filePath);
    std::optional<QVariantList> first;
    int code;
    // Steps until SQLITE_DONE, where a write made outside a transaction is committed; only the
    // first row is kept.
    while ((code = sqlite3_step(m_statement)) == SQLITE_ROW)
        if (!first)
            first = row();
    if (code != SQLITE_DONE)
        fail(code, filePath);
    // Reset at once: the statement holds no lock on the file between two posts.
    sqlite3_reset(m_statement);
    // Clearing means a later run with fewer values binds null to the places left over, not the
    // previous run's values.
    sqlite3_clear_bindings(m_statement);
    return first;
}

void FileStatement::bind(const QVariantList &values, const QString &filePath)
{
    // The engine numbers places from 1, so values[0] goes to place 1.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        const int place = i + 1;
        int code;
        if (v.isNull()) {
            code = sqlite3_bind_null(m_statement, place);
        } else {
            switch (v.metaType().id()) {
            // Bool joins the integers, so true is stored as 1.
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                code = sqlite3_bind_int64(m_statement, place, v.toLongLong());
                break;
            case QMetaType::Double:
                code = sqlite3_bind_double(m_statement, place, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because bytes
                // is destroyed at the end of this block.
                code = sqlite3_bind_blob(m_statement, place, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString text = v.toString();
                // The length is in bytes, not characters: "abc" gives 3 × 2 = 6.
                code = sqlite3_bind_text16(m_statement, place, text.utf16(), int(text.size() * sizeof(char16_t)),
                                           SQLITE_TRANSIENT);
            }
            }
        }
        if (code != SQLITE_OK)
            fail(code, filePath);
    }
}

QVariantList FileStatement::row() const
{
    const int count = sqlite3_column_count(m_statement);
    QVariantList out;
    out.reserve(count);
    for (int c = 0; c < count; ++c) {
        switch (sqlite3_column_type(m_statement, c)) {
        case SQLITE_INTEGER:
            out << QVariant(qlonglong(sqlite3_column_int64(m_statement, c)));
            break;
        case SQLITE_FLOAT:
            out << QVariant(sqlite3_column_double(m_statement, c));
            break;
        case SQLITE_BLOB:
            out << QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, c)),
                                       sqlite3_column_bytes(m_statement, c)));
            break;
        case SQLITE_NULL:
            out << QVariant();
            break;
        // The default case covers SQLITE_TEXT.
        default: {
            // The file keeps its texts in UTF-8: read as stored, without the engine's conversion.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, c));
            out << QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, c)));
        }
        }
    }
    return out;
}

void FileStatement::fail(int code, const QString &filePath)
{
    // With a prepared statement, the connection's extended code says more than the step's result;
    // during prepare there is no statement, so the given code is used.
    const int extended = m_statement ? sqlite3_extended_errcode(m_db) : code;
    const QString details = QStringLiteral("%1\n(%2)").arg(QString::fromUtf8(sqlite3_errmsg(m_db)), m_sql);
    if (m_statement)
        sqlite3_reset(m_statement);
    throw DataError(EngineError::message(extended, filePath), details);
}
