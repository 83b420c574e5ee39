#include "cursor.h"

#include "clock.h"
#include "dataerror.h"
#include "database.h"
#include "engineerror.h"
#include "rowconflict.h"

#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <limits>

namespace {

// Up to this many records, a view is searched in its records kept in memory.
constexpr size_t shortList = 2000;

QString notEditing()
{
    return QStringLiteral("L'ensemble de données n'est pas en mode édition ou insertion");
}

QString deletedMeanwhile(const QString &table)
{
    return QStringLiteral("L'enregistrement a été supprimé entre-temps : les modifications ne "
                          "peuvent pas être enregistrées (%1)").arg(table);
}

// The columns a whole record is read with: the fields, then the record number when it is not one.
QStringList columnNames(const TableDef &def)
{
    QStringList columns;
    for (const FieldDef &f : def.fields)
        columns << f.name;
    if (def.fieldIndex(def.rowKey) < 0)
        columns << def.rowKey;
    return columns;
}

QString columnList(const TableDef &def)
{
    return columnNames(def).join(QStringLiteral(", "));
}

// The record's fields from the first columns of a row read with columnList().
void readFields(const TableDef &def, const QSqlQuery &q, Record &r)
{
    for (int i = 0; i < def.fields.size(); ++i)
        r.setValue(i, Fields::fromSql(def.fields[i], q.value(i)));
}

// Lets a prepared statement go once read, so that it holds no read lock on the file.
struct Finished
{
    QSqlQuery &query;
    ~Finished() { query.finish(); }
};

} // namespace

Cursor::Cursor(Database &db, const QString &table, QObject *parent)
    : QObject(parent), m_db(db), m_def(Schema::table(table)), m_buffer(&m_def)
{
    connect(&m_db, &Database::rowChanged, this, &Cursor::rowChanged);
    // A connection opened again knows none of the statements prepared on the lost one.
    connect(&m_db, &Database::reconnected, this, [this] {
        m_prepared.clear();
        m_writes.clear();
        m_readQuery.reset();
        m_readWithView.clear();
        m_prefetched.reset();
    });
    setIndexName(QString());
}

Cursor::~Cursor()
{
    if (m_master)
        std::erase(m_master->m_details, this);
    for (Cursor *d : m_details)
        d->m_master = nullptr;
}

void Cursor::requireOpen() const
{
    if (m_state == State::Inactive)
        throw DataError(QStringLiteral("Opération impossible sur un ensemble de données fermé (%1)").arg(m_def.name));
}

void Cursor::open()
{
    if (isOpen())
        return;
    m_state = State::Browse;
    m_modified = false;
    m_viewLoaded = false;
    m_unreadCount = -1;
    if (hasRestriction()) {
        loadView(0);
        setPlace(m_view.empty() ? -1 : 0);
    } else {
        // A whole table opens on its first record alone; the ordered list of its records is
        // read by the first move, search or grid row that needs it, so a large table opens at once.
        QSqlQuery q = m_db.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1")
                                       .arg(m_def.rowKey, m_def.name, orderList()));
        Database::exec(q);
        const qint64 first = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        m_buffer = first != 0 ? readRow(first) : Record(&m_def);
        m_place = m_buffer.rowId() != 0 ? 0 : -1;
        m_eof = m_place < 0;
    }
    m_bof = true;
    Q_EMIT stateChanged();
    Q_EMIT viewChanged();
    afterMove(); // details opened before their master show its first record's range now
}

void Cursor::close()
{
    if (!isOpen())
        return;
    m_state = State::Inactive;
    m_view.clear();
    m_viewLoaded = false;
    m_unreadCount = -1;
    m_place = -1;
    m_buffer = Record(&m_def);
    m_readWithView.clear();
    m_prefetched.reset();
    m_readQuery.reset();
    m_prepared.clear();
    m_writes.clear();
    Q_EMIT stateChanged();
    Q_EMIT dataChanged(QString());
}

// --- the view -----------------------------------------------------------------------------

QVariant Cursor::linkValue() const
{
    if (!m_master || !m_master->isOpen())
        return QVariant();
    if (m_master->state() == State::Insert && m_master->isNull(m_masterField))
        return QVariant();
    return m_master->value(m_masterField);
}

bool Cursor::admitsInView(const Record &r) const
{
    if (m_master && (!m_loadedLink.isValid() || Fields::compare(r.value(m_detailField), m_loadedLink) != 0))
        return false;
    if (!m_compiled.admits(r))
        return false;
    return !(m_filtered && m_filter) || m_filter(r);
}

QString Cursor::whereClause(QVariantList &values, const QVariant *link) const
{
    QStringList parts;
    if (m_master) {
        parts << QStringLiteral("%1 = ?").arg(m_detailField);
        values << Fields::toSql(m_def.fields[m_def.fieldIndex(m_detailField)], link ? *link : linkValue());
    }
    if (!m_compiled.isEmpty()) {
        parts << m_compiled.whereSql();
        values << m_compiled.values();
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

void Cursor::ensureView() const
{
    if (!m_viewLoaded && isOpen())
        loadView(m_buffer.rowId());
}

void Cursor::loadView(qint64 keepRowId, Record *firstRecord) const
{
    m_view.clear();
    m_readWithView.clear();
    m_viewLoaded = true;
    m_loadedLink = linkValue();
    m_stale = false;
    m_place = -1;
    const std::optional<Prefetched> prefetched = std::exchange(m_prefetched, std::nullopt);
    const bool masterless = m_master && !linkValue().isValid();
    if (!masterless) {
        const bool needRecords = (m_filtered && m_filter) || firstRecord;
        QVariantList values;
        const QString sql = viewSelect(values, needRecords);
        auto take = [&](const Record &r) {
            if (m_filtered && m_filter && !m_filter(r))
                return;
            if (firstRecord) {
                if (m_view.empty())
                    *firstRecord = r;
                m_readWithView.insert(r.rowId(), r);
            }
            m_view.push_back({r.rowId(), keyOf(r)});
        };
        if (needRecords && prefetched && prefetched->sql == sql && prefetched->values == values) {
            for (const QVariantList &row : prefetched->rows)
                take(rowFrom(row));
        } else {
            QSqlQuery &q = prepared(sql);
            const Finished finished{q};
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            Database::exec(q);
            if (needRecords) {
                const int rowCol = m_def.fieldIndex(m_def.rowKey) >= 0 ? m_def.fieldIndex(m_def.rowKey)
                                                                         : int(m_def.fields.size());
                Record r(&m_def);
                while (q.next()) {
                    readFields(m_def, q, r);
                    r.setRowId(q.value(rowCol).toLongLong());
                    take(r);
                }
            } else {
                const int keyCount = int(m_orderColumns.size());
                while (q.next()) {
                    Entry e{q.value(0).toLongLong(), {}};
                    e.key.reserve(keyCount);
                    for (int k = 0; k < keyCount; ++k)
                        e.key.append(Fields::fromSql(m_def.fields[m_orderColumns[k]], q.value(k + 1)));
                    m_view.push_back(std::move(e));
                }
            }
        }
    }
    if (keepRowId != 0)
        m_place = placeOf(keepRowId);
}

QString Cursor::viewSelect(QVariantList &values, bool wholeRecords, const QVariant *link) const
{
    QString sql = wholeRecords ? QStringLiteral("SELECT %1 FROM %2").arg(columnList(m_def), m_def.name)
                              : QStringLiteral("SELECT %1%2 FROM %3")
                                    .arg(m_def.rowKey,
                                         m_orderFields.isEmpty() ? QString() : QStringLiteral(", ") + m_orderFields.join(u", "),
                                         m_def.name);
    sql += whereClause(values, link);
    sql += QStringLiteral(" ORDER BY ") + orderList();
    return sql;
}

QStringList Cursor::planOf(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q = m_db.prepare(m_db.planStatement(sql));
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    Database::exec(q);
    QStringList steps;
    while (q.next())
        steps << q.value(m_db.planColumn()).toString();
    return steps;
}

QStringList Cursor::viewPlan() const
{
    requireOpen();
    QVariantList values;
    const QString sql = viewSelect(values, m_filtered && m_filter);
    return planOf(sql, values);
}

QString Cursor::orderList() const
{
    // The record number last, so that equal keys keep one order.
    QStringList terms;
    for (const QString &field : m_orderFields)
        terms << m_db.ascending(field);
    return (terms + QStringList{m_def.rowKey}).join(u", ");
}

QVariantList Cursor::keyOf(const Record &r) const
{
    QVariantList key;
    for (int c : m_orderColumns)
        key.append(r.value(c));
    return key;
}

int Cursor::compareKeys(const QVariantList &a, const QVariantList &b, int count) const
{
    for (int i = 0; i < count; ++i)
        if (const int c = Fields::compare(a.value(i), b.value(i)))
            return c;
    return 0;
}

int Cursor::findEntry(const Record &known, qint64 rowId) const
{
    if (!known.def())
        return placeOf(rowId);
    const int place = insertionPlace(keyOf(known), rowId);
    if (place < int(m_view.size()) && m_view[size_t(place)].rowId == rowId)
        return place;
    // Not where its key says: the view holds it only if it took it, then it was misplaced.
    return admitsInView(known) ? placeOf(rowId) : -1;
}

int Cursor::placeOf(qint64 rowId) const
{
    for (size_t i = 0; i < m_view.size(); ++i)
        if (m_view[i].rowId == rowId)
            return int(i);
    return -1;
}

int Cursor::insertionPlace(const QVariantList &key, qint64 rowId) const
{
    const int n = int(m_orderColumns.size());
    auto it = std::lower_bound(m_view.begin(), m_view.end(), 0, [&](const Entry &e, int) {
        const int c = compareKeys(e.key, key, n);
        return c < 0 || (c == 0 && e.rowId < rowId);
    });
    return int(it - m_view.begin());
}

void Cursor::refresh()
{
    requireOpen();
    // While inserting, keep the record that cancel goes back to.
    qint64 keep = m_buffer.rowId();
    if (m_state == State::Insert)
        keep = m_place >= 0 && m_place < int(m_view.size()) ? m_view[size_t(m_place)].rowId : 0;
    loadView(keep);
    if (m_state == State::Browse) {
        setPlace(m_place >= 0 ? m_place : (m_view.empty() ? -1 : 0));
    }
    Q_EMIT viewChanged();
}

QSqlQuery &Cursor::prepared(const QString &sql, bool forwardOnly) const
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        QSqlQuery q = m_db.prepare(sql);
        q.setForwardOnly(forwardOnly);
        it = m_prepared.insert(sql, q);
    }
    return *it;
}

Record Cursor::viewRecord(qint64 rowId) const
{
    const auto kept = m_readWithView.constFind(rowId);
    return kept != m_readWithView.cend() ? *kept : readRow(rowId);
}

bool Cursor::holdsWholeView() const
{
    return std::all_of(m_view.cbegin(), m_view.cend(),
                       [this](const Entry &e) { return m_readWithView.contains(e.rowId); });
}

void Cursor::readWholeView() const
{
    QVariantList values;
    QSqlQuery &q = prepared(viewSelect(values, true));
    const Finished finished{q};
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    Database::exec(q);
    while (q.next()) {
        Record r = rowFrom(q);
        if (m_filtered && m_filter && !m_filter(r))
            continue;
        const qint64 rowId = r.rowId();
        m_readWithView.insert(rowId, std::move(r));
    }
    // A row the view holds but the table no longer does (deleted elsewhere, not yet heard of)
    // reads as an empty record, as a move there would read it.
    for (const Entry &e : m_view)
        if (!m_readWithView.contains(e.rowId))
            m_readWithView.insert(e.rowId, Record(&m_def));
}

Record Cursor::readRow(qint64 rowId) const
{
    if (!m_readQuery)
        m_readQuery = m_db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                       .arg(columnList(m_def), m_def.name, m_def.rowKey));
    QSqlQuery &q = *m_readQuery;
    q.bindValue(0, rowId);
    Database::exec(q);
    Record r(&m_def);
    if (q.next()) {
        readFields(m_def, q, r);
        r.setRowId(rowId);
    }
    q.finish();
    return r;
}

std::vector<Record> Cursor::records() const
{
    std::vector<Record> out;
    forEachRecord([&out](const Record &r) { out.push_back(r); });
    return out;
}

void Cursor::forEachRecord(const std::function<void(const Record &)> &each) const
{
    requireOpen();
    readEach(m_compiled, each);
}

void Cursor::forEachRecord(const Condition &condition, const std::function<void(const Record &)> &each) const
{
    requireOpen();
    readEach(CompiledCondition(condition, m_def, m_db.clock().today()), each);
}

void Cursor::readEach(const CompiledCondition &compiled, const std::function<void(const Record &)> &each) const
{
    if (m_master && !linkValue().isValid())
        return;
    QStringList parts;
    QVariantList values;
    if (m_master) {
        parts << QStringLiteral("%1 = ?").arg(m_detailField);
        values << Fields::toSql(m_def.fields[m_def.fieldIndex(m_detailField)], linkValue());
    }
    if (!compiled.isEmpty()) {
        parts << compiled.whereSql();
        values << compiled.values();
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columnList(m_def), m_def.name)
                        + (parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND ")))
                        + QStringLiteral(" ORDER BY ") + orderList();
    QSqlQuery &q = prepared(sql);
    const Finished finished{q};
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    Database::exec(q);
    const int rowCol =
        m_def.fieldIndex(m_def.rowKey) >= 0 ? m_def.fieldIndex(m_def.rowKey) : int(m_def.fields.size());
    const bool filtering = m_filtered && m_filter;
    Record r(&m_def);
    while (q.next()) {
        readFields(m_def, q, r);
        r.setRowId(q.value(rowCol).toLongLong());
        if (!filtering || m_filter(r))
            each(r);
    }
}

Record Cursor::recordAt(int place) const
{
    ensureView();
    if (m_state == State::Insert && place == m_insertPlace)
        return m_buffer;
    if (m_state == State::Insert && place > m_insertPlace)
        --place;
    if (place < 0 || place >= int(m_view.size()))
        return Record(&m_def);
    if (place == m_place && m_state != State::Insert)
        return m_buffer;
    return viewRecord(m_view[size_t(place)].rowId);
}

void Cursor::setPlace(int place)
{
    m_place = place;
    loadCurrent();
}

void Cursor::loadCurrent()
{
    if (m_place < 0 || m_place >= int(m_view.size())) {
        showCurrent(Record(&m_def));
        return;
    }
    // On a server each statement is a trip: the record comes with its details' lists.
    const qint64 rowId = m_view[size_t(m_place)].rowId;
    showCurrent(m_db.isServer() && !m_details.empty() ? readRowWithDetails(rowId) : readRow(rowId));
}

void Cursor::showCurrent(Record record)
{
    m_buffer = std::move(record);
    // Start and end are only reached by trying to go past them (or by first and last).
    m_bof = m_eof = m_place < 0;
    m_modified = false;
}

void Cursor::afterMove(bool recordChanged)
{
    Q_EMIT dataChanged(QString());
    if (!recordChanged)
        return;
    if (m_db.isServer())
        readDetailListsTogether();
    for (Cursor *d : m_details)
        d->masterMoved();
}

bool Cursor::readsOnMasterMove(const QVariant &link) const
{
    if (!isOpen() || !m_master || isEditing() || m_prefetched || !link.isValid())
        return false;
    return !(m_viewLoaded && !m_stale && Fields::compare(link, m_loadedLink) == 0);
}

void Cursor::readDetailListsTogether()
{
    std::vector<Cursor *> following;
    for (Cursor *d : m_details)
        if (d->readsOnMasterMove(d->linkValue()))
            following.push_back(d);
    if (following.size() >= 2)
        readTogether(following, std::nullopt);
}

Record Cursor::readRowWithDetails(qint64 rowId)
{
    // The details that follow this table's record number can be read before the record.
    std::vector<Cursor *> following;
    for (Cursor *d : m_details)
        if (d->m_masterField == m_def.rowKey && d->readsOnMasterMove(rowId))
            following.push_back(d);
    if (following.empty())
        return readRow(rowId);
    const std::optional<QVariantList> row = readTogether(following, rowId);
    if (!row)
        return Record(&m_def);
    return rowFrom(*row);
}

QString Cursor::togetherSql(const std::vector<Cursor *> &following, bool withOwnRow) const
{
    // One shape for all: every column as text (each table turns its own back, as from the
    // server's own types), padded to the widest table; this table's row first, then each list
    // in its own order. The bound values: this row's number, then each list's own.
    qsizetype widest = withOwnRow ? columnNames(m_def).size() : 0;
    for (const Cursor *d : following)
        widest = std::max(widest, columnNames(d->m_def).size());
    auto castColumns = [widest](const TableDef &def) {
        QStringList columns;
        for (const QString &name : columnNames(def))
            columns << QStringLiteral("CAST(%1 AS TEXT)").arg(name);
        while (columns.size() < widest)
            columns << QStringLiteral("NULL");
        return columns.join(u", ");
    };
    QStringList parts;
    if (withOwnRow)
        parts << QStringLiteral("SELECT -1 AS part, 0 AS place, %1 FROM %2 WHERE %3 = ?")
                     .arg(castColumns(m_def), m_def.name, m_def.rowKey);
    for (size_t part = 0; part < following.size(); ++part) {
        const Cursor &d = *following[part];
        const QVariant link = withOwnRow ? QVariant(qint64(0)) : d.linkValue();
        QVariantList unused;
        parts << QStringLiteral("SELECT %1 AS part, ROW_NUMBER() OVER (ORDER BY %2) AS place, %3 FROM %4%5")
                     .arg(QString::number(part), d.orderList(), castColumns(d.m_def), d.m_def.name,
                          d.whereClause(unused, &link));
    }
    return parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY part, place");
}

std::optional<QVariantList> Cursor::readTogether(const std::vector<Cursor *> &following, std::optional<qint64> ownRow)
{
    QVariantList values;
    if (ownRow)
        values << *ownRow;
    std::vector<QString> statements;
    std::vector<QVariantList> ownValues;
    QString shape = ownRow ? QStringLiteral("+") : QStringLiteral("-");
    for (const Cursor *d : following) {
        const QVariant link = ownRow ? QVariant(*ownRow) : d->linkValue();
        QVariantList mine;
        statements.push_back(d->viewSelect(mine, true, &link));
        shape += u'\n' + statements.back();
        values << mine;
        ownValues.push_back(std::move(mine));
    }
    // The statement's text follows from the lists' own: built once for each, at every move after.
    auto sql = m_togetherSql.constFind(shape);
    if (sql == m_togetherSql.cend()) {
        if (m_togetherSql.size() >= 64)
            m_togetherSql.clear();
        sql = m_togetherSql.insert(shape, togetherSql(following, ownRow.has_value()));
    }
    // A patient's record and lists: a few rows, fetched whole.
    QSqlQuery &q = prepared(*sql, false);
    const Finished finished{q};
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    Database::exec(q);
    auto columnsOf = [&q](qsizetype count) {
        QVariantList row;
        row.reserve(count);
        for (int c = 0; c < count; ++c)
            row.append(q.value(c + 2));
        return row;
    };
    std::vector<qsizetype> widths;
    for (const Cursor *d : following)
        widths.push_back(columnNames(d->m_def).size());
    const qsizetype ownWidth = columnNames(m_def).size();
    std::optional<QVariantList> own;
    std::vector<std::vector<QVariantList>> rows(following.size());
    while (q.next()) {
        const int part = q.value(0).toInt();
        if (part < 0)
            own = columnsOf(ownWidth);
        else
            rows[size_t(part)].push_back(columnsOf(widths[size_t(part)]));
    }
    for (size_t part = 0; part < following.size(); ++part)
        following[part]->m_prefetched = Prefetched{statements[part], ownValues[part], std::move(rows[part])};
    return own;
}

// --- moves --------------------------------------------------------------------------------

bool Cursor::isEmpty() const
{
    if (m_state == State::Insert)
        return false;
    // A whole table opened on its first record and not read since: it is empty exactly when
    // there was no first record (a row written meanwhile reads the list), and counting its
    // rows would read the whole table.
    if (isOpen() && !m_viewLoaded && !hasRestriction())
        return m_place < 0;
    return recordCount() == 0;
}

int Cursor::recordCount() const
{
    if (!isOpen())
        return 0;
    if (!m_viewLoaded && !hasRestriction()) {
        // Counted once until the list is read: every write reads the list first.
        if (m_unreadCount < 0) {
            m_unreadCount = m_db.countRows(m_def.name);
        }
        return m_unreadCount;
    }
    ensureView();
    return int(m_view.size());
}

int Cursor::recNo() const
{
    // Known without the view: a cursor opened lazily is on its first record until it moves.
    return m_place;
}

void Cursor::first()
{
    requireOpen();
    checkBrowseMode();
    if (!m_viewLoaded) { // opened lazily and not moved since: already on the first record
        m_bof = true;
        afterMove(false);
        return;
    }
    const qint64 before = m_buffer.rowId();
    setPlace(m_view.empty() ? -1 : 0);
    m_bof = true;
    afterMove(m_buffer.rowId() != before);
}

void Cursor::last()
{
    requireOpen();
    checkBrowseMode();
    ensureView();
    const qint64 before = m_buffer.rowId();
    setPlace(int(m_view.size()) - 1);
    m_eof = true;
    afterMove(m_buffer.rowId() != before);
}

void Cursor::next()
{
    moveBy(1);
}

void Cursor::prior()
{
    moveBy(-1);
}

void Cursor::moveBy(int distance)
{
    requireOpen();
    checkBrowseMode();
    ensureView();
    if (m_view.empty()) {
        m_bof = m_eof = true;
        return;
    }
    const int wanted = m_place + distance;
    const int lastPlace = int(m_view.size()) - 1;
    const int target = std::clamp(wanted, 0, lastPlace);
    const bool moved = target != m_place;
    if (moved)
        setPlace(target);
    m_eof = distance > 0 && wanted > lastPlace;
    m_bof = distance < 0 && wanted < 0;
    afterMove(moved);
}

void Cursor::moveTo(int place)
{
    requireOpen();
    checkBrowseMode();
    ensureView();
    if (m_view.empty())
        return;
    const qint64 before = m_buffer.rowId();
    setPlace(std::clamp(place, 0, int(m_view.size()) - 1));
    afterMove(m_buffer.rowId() != before);
}

// --- editing ------------------------------------------------------------------------------

void Cursor::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged();
}

void Cursor::setValue(const QString &field, const QVariant &v)
{
    requireOpen();
    if (!isEditing())
        throw DataError(notEditing());
    const int i = m_buffer.indexOf(field);
    m_buffer.setValue(i, Fields::normalize(m_def.fields[i], v, m_db.clock().today()));
    if (!m_inNewRecord)
        m_modified = true;
    Q_EMIT dataChanged(m_def.fields[i].name);
    updateFoldedKeys();
}

void Cursor::updateFoldedKeys()
{
    for (int k = 0; k < m_def.fields.size(); ++k) {
        const FieldDef &f = m_def.fields[k];
        if (f.foldOf.isEmpty())
            continue;
        QStringList names;
        for (const QString &name : f.foldOf)
            names << m_buffer.text(name);
        m_buffer.setValue(k, Fields::sortKey(names));
    }
}

void Cursor::setText(const QString &field, const QString &text)
{
    requireOpen();
    if (!isEditing())
        throw DataError(notEditing());
    const int i = m_buffer.indexOf(field);
    setValue(field, Fields::fromText(m_def.fields[i], text, m_db.clock().today()));
}

void Cursor::checkBrowseMode()
{
    // The details first: a detail record that cannot be written stops the master here.
    for (Cursor *d : m_details)
        if (d->isOpen())
            d->checkBrowseMode();
    if (!isEditing())
        return;
    writePending();
    if (m_modified)
        post();
    else
        cancel();
}

void Cursor::edit()
{
    requireOpen();
    if (isEditing())
        return;
    ensureView();
    if (m_view.empty()) {
        insert();
        return;
    }
    // The row as read, before any handler sets a field: what the post compares with.
    m_storedRow = m_buffer;
    fire(events.beforeEdit);
    setState(State::Edit);
    m_modified = false;
    fire(events.afterEdit);
    // What the doctor types from here on is told apart from this, should the post be refused.
    m_editedFrom = m_buffer;
}

void Cursor::insert()
{
    requireOpen();
    checkBrowseMode();
    ensureView();
    // A linked record without its master's key would be kept but never shown again.
    if (m_master && !linkValue().isValid())
        throw DataError(QStringLiteral("Enregistrez d'abord l'enregistrement principal (%1) avant d'ajouter "
                                       "un enregistrement dans %2.").arg(m_master->tableName(), m_def.name));
    fire(events.beforeInsert);
    m_insertPlace = m_place < 0 ? 0 : m_place;
    m_buffer = Record(&m_def);
    m_inNewRecord = true;
    try {
        if (m_master)
            m_buffer.setValue(m_buffer.indexOf(m_detailField), linkValue());
        m_state = State::Insert; // fields may be set by the new-record handler
        fire(events.onNewRecord);
    } catch (...) {
        m_inNewRecord = false;
        m_state = State::Browse;
        loadCurrent();
        throw;
    }
    m_inNewRecord = false;
    m_modified = false;
    m_bof = m_eof = false;
    Q_EMIT stateChanged();
    Q_EMIT viewChanged();
    afterMove();
    fire(events.afterInsert);
}

void Cursor::append()
{
    insert();
    m_insertPlace = int(m_view.size());
    Q_EMIT viewChanged();
}

void Cursor::post()
{
    requireOpen();
    if (!isEditing())
        return;
    writePending();
    fire(events.beforePost);
    const bool inserting = m_state == State::Insert;
    qint64 rowId = m_buffer.rowId();
    // The folded keys always follow their names, whoever set the names.
    updateFoldedKeys();
    // A shared row goes out with its next version and who wrote it; the buffer keeps the
    // version it was read with until the row is written.
    const Record written = m_def.isVersioned() ? stamped(m_buffer, inserting) : m_buffer;
    // The other cursors find the row in their views by its former key.
    RowChange change;
    change.table = m_def.name;
    change.writer = this;
    change.kind = inserting ? RowChange::Kind::Inserted : RowChange::Kind::Updated;
    if (!inserting) {
        // Removed by another cursor meanwhile: the changes would be lost without a word.
        if (m_deletedHere)
            throw DataError(deletedMeanwhile(m_def.name));
        change.before = m_storedRow.rowId() == rowId ? m_storedRow : Record();
    }
    // On failure the state, buffer and modified flag stay as they were.
    const Record stored = inserting ? insertRow(written) : updateRow(written);
    rowId = stored.rowId();

    m_readWithView.remove(rowId);

    // Place the record in the view at its place in the current order.
    ensureView();
    m_buffer = stored;
    const QVariantList key = keyOf(m_buffer);
    // An edited record is usually the current one, and keeps its place when its key is unchanged:
    // no search and no shift of a long view then.
    int old = -1;
    if (!inserting)
        old = m_place >= 0 && m_place < int(m_view.size()) && m_view[size_t(m_place)].rowId == rowId ? m_place
                                                                                                 : placeOf(rowId);
    // A record that the view no longer admits leaves it at once; the cursor goes on to the
    // next record, as after a delete.
    int leftFrom = -1;
    // A record that keeps its place leaves the view as it was: only its values changed, and
    // the record's own change tells the grids to show them.
    bool keptPlace = false;
    if (!admitsInView(m_buffer)) {
        leftFrom = inserting ? m_insertPlace : (old >= 0 ? old : m_place);
        if (old >= 0)
            m_view.erase(m_view.begin() + old);
    } else if (old >= 0 && compareKeys(m_view[size_t(old)].key, key, int(m_orderColumns.size())) == 0) {
        m_place = old;
        keptPlace = true;
    } else {
        if (old >= 0)
            m_view.erase(m_view.begin() + old);
        const int place = insertionPlace(key, rowId);
        m_view.insert(m_view.begin() + place, Entry{rowId, key});
        m_place = place;
    }
    m_bof = m_eof = false;
    m_modified = false;
    m_deletedHere = false;
    m_insertPlace = -1;
    m_storedRow = Record();
    change.rowId = rowId;
    change.after = m_buffer;
    setState(State::Browse);
    if (m_stale) {
        loadView(leftFrom < 0 ? rowId : 0); // another cursor wrote while this one was editing
        keptPlace = false;
    }
    if (leftFrom >= 0 || m_place < 0)
        setPlace(std::min(std::max(leftFrom, 0), int(m_view.size()) - 1));
    if (!keptPlace)
        Q_EMIT viewChanged();
    m_db.notifyChanged(change, true);
    afterMove();
    fire(events.afterPost);
}

void Cursor::cancel()
{
    requireOpen();
    if (!isEditing())
        return;
    fire(events.beforeCancel);
    const bool wasInsert = m_state == State::Insert;
    m_insertPlace = -1;
    m_deletedHere = false;
    m_state = State::Browse;
    if (wasInsert && m_place >= int(m_view.size()))
        m_place = int(m_view.size()) - 1;
    loadCurrent();
    Q_EMIT stateChanged();
    if (wasInsert)
        Q_EMIT viewChanged();
    if (m_stale)
        refresh();
    afterMove();
    fire(events.afterCancel);
}

void Cursor::remove()
{
    requireOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    ensureView();
    if (m_place < 0)
        throw DataError(QStringLiteral("Impossible d'effectuer cette opération sur un ensemble de données vide"));
    fire(events.beforeDelete);
    RowChange change;
    change.table = m_def.name;
    change.writer = this;
    change.kind = RowChange::Kind::Deleted;
    change.rowId = m_view[size_t(m_place)].rowId;
    change.before = m_buffer.rowId() == change.rowId ? m_buffer : readRow(change.rowId);
    if (m_def.isVersioned())
        refuseDeleteOverOtherVersion(change.before, readRow(change.rowId));
    {
        QVariantList values{change.rowId};
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_def.name, m_def.rowKey)
                            + (m_def.isVersioned() ? versionCondition(change.before, values) : QString());
        QSqlQuery &q = prepared(sql);
        const Finished finished{q};
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        Database::exec(q);
        if (m_def.isVersioned() && q.numRowsAffected() == 0)
            refuseDeleteOverOtherVersion(change.before, readRow(change.rowId));
    }
    m_view.erase(m_view.begin() + m_place);
    setPlace(std::min(m_place, int(m_view.size()) - 1));
    Q_EMIT viewChanged();
    m_db.notifyChanged(change);
    afterMove();
    fire(events.afterDelete);
}

// --- writing a row -------------------------------------------------------------------------

Record Cursor::rowFrom(const QVariantList &columns) const
{
    Record r(&m_def);
    for (int i = 0; i < m_def.fields.size(); ++i)
        r.setValue(i, Fields::fromSql(m_def.fields[i], columns.value(i)));
    const int key = m_def.fieldIndex(m_def.rowKey);
    r.setRowId(columns.value(key >= 0 ? key : int(m_def.fields.size())).toLongLong());
    return r;
}

Record Cursor::rowFrom(const QSqlQuery &q) const
{
    Record r(&m_def);
    readFields(m_def, q, r);
    const int key = m_def.fieldIndex(m_def.rowKey);
    r.setRowId(q.value(key >= 0 ? key : int(m_def.fields.size())).toLongLong());
    return r;
}

const QString &Cursor::writeStatement(const QBitArray &columns, bool inserting, bool versionNull)
{
    QBitArray key = columns;
    key.resize(columns.size() + 2);
    key.setBit(columns.size(), inserting);
    key.setBit(columns.size() + 1, versionNull);
    auto it = m_writes.find(key);
    if (it != m_writes.end())
        return *it;
    QStringList names;
    for (int i = 0; i < columns.size(); ++i)
        if (columns.testBit(i))
            names << m_def.fields[i].name;
    QString sql;
    if (inserting) {
        sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_def.name)
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(m_def.name, names.join(u", "),
                                         QStringList(names.size(), QStringLiteral("?")).join(u", "));
    } else {
        QStringList sets;
        for (const QString &name : std::as_const(names))
            sets << name + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(m_def.name, sets.join(u", "), m_def.rowKey);
        // Only over the version that was read: a row changed elsewhere since is left alone.
        // A row written before versions were kept has none until its first post.
        if (m_def.isVersioned())
            sql += versionNull ? QStringLiteral(" AND %1 IS NULL").arg(RowStamp::version())
                               : QStringLiteral(" AND %1 = ?").arg(RowStamp::version());
    }
    // The row as stored comes back from the same statement: no read before, none after.
    sql += QStringLiteral(" RETURNING ") + columnList(m_def);
    sql = m_db.tellingWrite(sql, inserting ? RowChange::Kind::Inserted : RowChange::Kind::Updated, m_def);
    // Few sets of columns are ever written; a cursor that wrote many starts its list again.
    if (m_writes.size() >= 64)
        m_writes.clear();
    return *m_writes.insert(key, sql);
}

QBitArray Cursor::changedColumns(const Record &written) const
{
    const int count = int(m_def.fields.size());
    QBitArray columns(count, true);
    if (const int key = m_def.fieldIndex(m_def.rowKey); key >= 0)
        columns.clearBit(key);
    // A shared row is written only over the version it was read with, so the row as stored is
    // known then. Another table's row may have been changed on another workstation meanwhile:
    // every column is written, as the doctor sees them.
    if (!m_def.isVersioned() || m_storedRow.rowId() != written.rowId() || !m_storedRow.def())
        return columns;
    for (int i = 0; i < count; ++i) {
        const FieldDef &f = m_def.fields[i];
        if (f.name == m_def.rowKey)
            continue;
        // Values read and written alike need no conversion to be compared.
        const QVariant a = written.value(i), b = m_storedRow.value(i);
        if (a.isNull() == b.isNull() && a.metaType() == b.metaType() && a == b) {
            columns.clearBit(i);
            continue;
        }
        const QVariant now = Fields::toSql(f, a), before = Fields::toSql(f, b);
        if (now.isNull() == before.isNull() && now == before)
            columns.clearBit(i);
    }
    return columns;
}

Record Cursor::insertRow(const Record &written)
{
    const int count = int(m_def.fields.size());
    QBitArray columns(count, true);
    const int key = m_def.fieldIndex(m_def.rowKey);
    const bool numberGiven = key >= 0 && written.value(key).isValid();
    if (key >= 0 && !numberGiven)
        columns.clearBit(key); // the record number is the store's
    QVariantList values;
    for (int i = 0; i < count; ++i)
        if (columns.testBit(i))
            values << Fields::toSql(m_def.fields[i], written.value(i));
    const std::optional<QVariantList> row = m_db.writeRow(writeStatement(columns, true, false), values);
    if (!row)
        throw DataError(QStringLiteral("L'enregistrement n'a pas été ajouté (%1).").arg(m_def.name));
    const Record stored = rowFrom(*row);
    if (numberGiven)
        m_db.numberTaken(m_def, stored.rowId()); // given, not drawn: the counter goes past it
    return stored;
}

Record Cursor::updateRow(const Record &written)
{
    const qint64 rowId = written.rowId();
    const QBitArray columns = changedColumns(written);
    const bool versioned = m_def.isVersioned();
    const QVariant version = versioned ? m_buffer.value(RowStamp::version()) : QVariant();
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i)
        if (columns.testBit(i))
            values << Fields::toSql(m_def.fields[i], written.value(i));
    values << rowId;
    if (versioned && version.isValid())
        values << version.toLongLong();
    if (const std::optional<QVariantList> row = m_db.writeRow(writeStatement(columns, false, versioned && !version.isValid()), values))
        return rowFrom(*row);
    // Nothing written: the row as stored now tells why.
    const Record now = readRow(rowId);
    if (now.rowId() != rowId && (m_deletedHere || !versioned))
        throw DataError(deletedMeanwhile(m_def.name));
    refuseOverOtherVersion(now);
    throw DataError(QStringLiteral("Les modifications n'ont pas pu être enregistrées (%1).").arg(m_def.name));
}

// --- versions of shared rows ----------------------------------------------------------------

Record Cursor::stamped(const Record &record, bool inserting) const
{
    Record out = record;
    const QVariant read = record.value(RowStamp::version());
    out.setValue(out.indexOf(RowStamp::version()), inserting || !read.isValid() ? 1 : read.toLongLong() + 1);
    out.setValue(out.indexOf(RowStamp::changedBy()), m_db.workingPractitioner());
    out.setValue(out.indexOf(RowStamp::changedAt()), RowStamp::timeText(m_db.clock().now()));
    if (inserting && m_def.keepsAuthor() && record.text(RowStamp::author()).isEmpty())
        out.setValue(out.indexOf(RowStamp::author()), m_db.workingPractitioner());
    return out;
}

QString Cursor::versionCondition(const Record &read, QVariantList &values) const
{
    // A row written before versions were kept has none until its first post.
    const QVariant version = read.value(RowStamp::version());
    if (!version.isValid())
        return QStringLiteral(" AND %1 IS NULL").arg(RowStamp::version());
    values << version.toLongLong();
    return QStringLiteral(" AND %1 = ?").arg(RowStamp::version());
}

bool Cursor::sameVersion(const Record &a, const Record &b)
{
    const QVariant x = a.value(RowStamp::version()), y = b.value(RowStamp::version());
    return x.isValid() == y.isValid() && (!x.isValid() || x.toLongLong() == y.toLongLong());
}

void Cursor::refuseOverOtherVersion(const Record &stored)
{
    if (!m_def.isVersioned())
        return;
    const bool gone = stored.rowId() != m_buffer.rowId();
    if (!gone && sameVersion(stored, m_buffer))
        return;
    // The view is read again once the doctor has decided (cancel reads it when stale).
    m_stale = true;
    if (gone)
        throw RowConflict(RowConflict::Kind::Deleted, this, m_buffer, m_editedFrom, Record(),
                          RowConflict::deletedMessage());
    throw RowConflict(RowConflict::Kind::Changed, this, m_buffer, m_editedFrom, stored,
                      RowConflict::changedMessage(stored, m_db.clock().today()));
}

void Cursor::refuseDeleteOverOtherVersion(const Record &meant, const Record &stored)
{
    if (stored.rowId() == meant.rowId() && sameVersion(stored, meant))
        return;
    const bool gone = stored.rowId() != meant.rowId();
    // Either way the view shows what the table holds now: the row gone, or its other version.
    if (gone && m_place >= 0 && m_place < int(m_view.size()) && m_view[size_t(m_place)].rowId == meant.rowId()) {
        m_view.erase(m_view.begin() + m_place);
        setPlace(std::min(m_place, int(m_view.size()) - 1));
    } else {
        loadCurrent();
    }
    Q_EMIT viewChanged();
    afterMove();
    if (gone)
        throw RowConflict(RowConflict::Kind::Deleted, this, meant, meant, Record(),
                          QStringLiteral("Ce dossier avait déjà été supprimé sur un autre poste."));
    throw RowConflict(RowConflict::Kind::Changed, this, meant, meant, stored,
                      RowConflict::changedMessage(stored, m_db.clock().today())
                          + QStringLiteral(" Il n'a pas été supprimé : relisez-le avant de le supprimer."));
}

void Cursor::replaceOnNextPost(const Record &stored)
{
    if (m_state != State::Edit || stored.rowId() != m_buffer.rowId() || !m_def.isVersioned())
        return;
    for (const QString &field : {RowStamp::version(), RowStamp::changedBy(), RowStamp::changedAt()})
        m_buffer.setValue(m_buffer.indexOf(field), stored.value(field));
    m_storedRow = stored;
}

// --- order, search, filter, links ----------------------------------------------------------

void Cursor::setIndexFields(const QStringList &fields)
{
    m_indexName.clear();
    applyOrder(fields);
}

void Cursor::applyOrder(const QStringList &fields)
{
    if (isOpen())
        checkBrowseMode();
    QList<int> columns;
    for (const QString &f : fields) {
        const int i = m_def.fieldIndex(f);
        if (i < 0)
            throw DataError(QStringLiteral("Champ '%1' non trouvé").arg(f));
        columns << i;
    }
    m_orderFields.clear();
    for (int c : columns)
        m_orderFields << m_def.fields[c].name;
    m_orderColumns = columns;
    if (m_orderFields.isEmpty() && m_def.fieldIndex(m_def.rowKey) >= 0) {
        // The primary order of a table whose key is a visible field.
        m_orderFields << m_def.rowKey;
        m_orderColumns << m_def.fieldIndex(m_def.rowKey);
    }
    if (isOpen())
        refresh();
}

void Cursor::setIndexName(const QString &name)
{
    QStringList fields;
    if (!name.isEmpty()) {
        const IndexDef *index = m_def.index(name);
        if (!index)
            throw DataError(QStringLiteral("Index '%1' non trouvé").arg(name));
        fields = index->fields;
    }
    m_indexName = name;
    applyOrder(fields);
}

void Cursor::findNearest(const QVariantList &keyValues)
{
    requireOpen();
    checkBrowseMode();
    ensureView();
    if (m_view.empty())
        return;
    QVariantList key;
    int n = std::min(int(keyValues.size()), int(m_orderColumns.size()));
    if (!m_orderColumns.isEmpty() && !m_def.fields[m_orderColumns[0]].foldOf.isEmpty()) {
        // A name index holds one sort key: the names given are sought as it holds them.
        QStringList names;
        for (const QVariant &v : keyValues)
            names << v.toString();
        key << Fields::sortKeyPrefix(names);
        n = 1;
    } else {
        for (int i = 0; i < n; ++i) {
            const FieldDef &f = m_def.fields[m_orderColumns[i]];
            const QVariant v = keyValues[i];
            key << (v.typeId() == QMetaType::QString ? Fields::fromText(f, v.toString(), m_db.clock().today()) : v);
        }
    }
    auto it = std::lower_bound(m_view.begin(), m_view.end(), 0,
                               [&](const Entry &e, int) { return compareKeys(e.key, key, n) < 0; });
    const int place = it == m_view.end() ? int(m_view.size()) - 1 : int(it - m_view.begin());
    setPlace(place);
    afterMove();
}

bool Cursor::locate(const QStringList &fields, const QVariantList &values, LocateOptions options)
{
    requireOpen();
    checkBrowseMode();
    ensureView();
    if (fields.isEmpty())
        return false;
    QList<int> columns;
    for (const QString &f : fields)
        columns << m_buffer.indexOf(f);
    auto matches = [&](const Record &r) {
        for (int i = 0; i < columns.size(); ++i) {
            const FieldDef &f = m_def.fields[columns[i]];
            const QVariant have = r.value(columns[i]);
            const QVariant want = values.value(i);
            if (f.type == FieldType::Text || f.type == FieldType::Memo) {
                const QString h = have.toString(), w = want.toString();
                const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                if (options.partialKey ? !h.startsWith(w, cs) : h.compare(w, cs) != 0)
                    return false;
            } else {
                const QVariant w = want.typeId() == QMetaType::QString
                                       ? Fields::fromText(f, want.toString(), m_db.clock().today())
                                       : want;
                if (Fields::compare(have, w) != 0)
                    return false;
            }
        }
        return true;
    };
    // Read the searched columns of the whole view in one query, then keep the view's order.
    QVariantList whereValues;
    const QString where = whereClause(whereValues);
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(m_def.rowKey, fields.join(u", "), m_def.name) + where;
    // Texts sought exactly as written are compared by the database, which then returns only
    // the rows that hold them (a text compares byte by byte there, as here).
    const bool exactTexts = !options.partialKey && !options.caseInsensitive
                            && std::all_of(columns.cbegin(), columns.cend(), [&](int c) {
                                   if (c < 0)
                                       return false;
                                   const FieldType t = m_def.fields[c].type;
                                   return t == FieldType::Text || t == FieldType::Memo;
                               })
                            && std::all_of(values.cbegin(), values.cend(),
                                           [](const QVariant &v) { return !v.toString().isEmpty(); });
    // Then the few rows found come whole, and the one the cursor goes to is not read again.
    const bool exactRows = exactTexts && values.size() >= columns.size();
    if (exactRows) {
        sql = QStringLiteral("SELECT %1 FROM %2").arg(columnList(m_def), m_def.name) + where;
        QStringList equal;
        for (int i = 0; i < columns.size(); ++i) {
            equal << QStringLiteral("%1 = ?").arg(m_def.fields[columns[i]].name);
            whereValues << values[i].toString();
        }
        sql += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + equal.join(QStringLiteral(" AND "));
    }
    // A short list (the correspondents, whose author the letter pages seek at each move) is
    // searched in its records, read whole with the first search and kept until the table is
    // written: the next searches cost no trip to the database.
    if (exactRows && m_view.size() <= shortList) {
        if (!holdsWholeView())
            readWholeView();
        for (size_t i = 0; i < m_view.size(); ++i) {
            const Record &r = m_readWithView[m_view[i].rowId];
            if (!matches(r))
                continue;
            m_place = int(i);
            showCurrent(r);
            afterMove();
            return true;
        }
        return false;
    }
    // Prepared once per shape of search: on a server a statement prepared anew costs two more
    // round trips (its preparation and its release) at each search.
    QSqlQuery &q = prepared(sql);
    const Finished finished{q};
    for (int i = 0; i < whereValues.size(); ++i)
        q.bindValue(i, whereValues[i]);
    Database::exec(q);
    QHash<qint64, Record> found; // by record number: the whole record when it came whole
    Record probe(&m_def);
    const int rowCol =
        m_def.fieldIndex(m_def.rowKey) >= 0 ? m_def.fieldIndex(m_def.rowKey) : int(m_def.fields.size());
    while (q.next()) {
        if (exactRows) {
            readFields(m_def, q, probe);
            probe.setRowId(q.value(rowCol).toLongLong());
        } else {
            for (int i = 0; i < columns.size(); ++i)
                probe.setValue(columns[i], Fields::fromSql(m_def.fields[columns[i]], q.value(i + 1)));
            probe.setRowId(q.value(0).toLongLong());
        }
        if (matches(probe))
            found.insert(probe.rowId(), exactRows ? probe : Record());
    }
    if (found.isEmpty())
        return false;
    for (size_t i = 0; i < m_view.size(); ++i) {
        const auto it = found.constFind(m_view[i].rowId);
        if (it == found.cend())
            continue;
        if (it->def()) {
            m_place = int(i);
            showCurrent(*it);
        } else {
            setPlace(int(i));
        }
        afterMove();
        return true;
    }
    return false;
}

void Cursor::setMaster(Cursor *master, const QString &masterField, const QString &detailField)
{
    if (m_master)
        std::erase(m_master->m_details, this);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (m_master)
        m_master->m_details.push_back(this);
    if (isOpen())
        masterMoved();
}

void Cursor::masterMoved()
{
    if (!isOpen())
        return;
    // The master posted or re-read the record it was on: same range, so the view and the
    // place stay (the table's own writers refresh it when the records change).
    const QVariant link = linkValue();
    if (m_viewLoaded && !m_stale && link.isValid() && Fields::compare(link, m_loadedLink) == 0) {
        checkBrowseMode();
        return;
    }
    reloadFromFirst();
}

void Cursor::reloadFromFirst()
{
    checkBrowseMode();
    if (m_master) {
        // A detail's records are few: they come whole with its list, in one statement, and the
        // first one is current without being read again (on a server, one trip instead of two).
        Record first(&m_def);
        loadView(0, &first);
        m_place = m_view.empty() ? -1 : 0;
        showCurrent(std::move(first));
    } else {
        loadView(0);
        setPlace(m_view.empty() ? -1 : 0);
    }
    Q_EMIT viewChanged();
    afterMove();
}

void Cursor::setCondition(const Condition &condition)
{
    CompiledCondition compiled(condition, m_def, m_db.clock().today()); // throws before any change
    if (isOpen())
        checkBrowseMode();
    m_condition = condition;
    m_compiled = std::move(compiled);
    if (isOpen())
        reloadFromFirst();
}

void Cursor::setFilter(Filter filter)
{
    m_filter = std::move(filter);
    if (isOpen() && m_filtered)
        reloadFromFirst();
}

void Cursor::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (isOpen())
        reloadFromFirst();
}

// --- other cursors' writes ----------------------------------------------------------------

void Cursor::rowChanged(const RowChange &change)
{
    if (change.table != m_def.name)
        return;
    // What was read with the list is the table's no longer.
    m_prefetched.reset();
    if (change.kind == RowChange::Kind::Wholesale)
        m_readWithView.clear();
    else
        m_readWithView.remove(change.rowId);
    if (change.writer == this || !isOpen())
        return;
    m_unreadCount = -1;
    if (isEditing()) {
        m_stale = true; // placed when this cursor posts or cancels
        // A write heard from another workstation is left to the post, which refuses it.
        if (m_state == State::Edit && change.rowId == m_buffer.rowId() && !change.elsewhere) {
            // Cursors of one program never refuse each other's posts: the record being edited
            // takes the version another cursor has just written.
            if (change.kind == RowChange::Kind::Updated && change.after.def()) {
                m_storedRow = change.after;
                if (m_def.isVersioned())
                    for (const QString &field : {RowStamp::version(), RowStamp::changedBy(), RowStamp::changedAt()})
                        m_buffer.setValue(m_buffer.indexOf(field), change.after.value(field));
            } else if (change.kind == RowChange::Kind::Deleted)
                m_deletedHere = true;
        }
        return;
    }
    if (change.kind == RowChange::Kind::Wholesale)
        tableRewritten();
    else
        placeChangedRow(change);
}

void Cursor::tableRewritten()
{
    const qint64 before = m_buffer.rowId();
    refresh();
    afterMove(m_buffer.rowId() != before);
}

void Cursor::placeChangedRow(const RowChange &change)
{
    const qint64 current = m_buffer.rowId();
    const bool removed = change.kind == RowChange::Kind::Deleted;
    if (!m_viewLoaded) {
        // Opened on the first record of the whole table and not moved since: only a change of
        // that record, or a row coming before it, needs the list.
        bool before = current == 0 || change.rowId == current;
        if (!before && !removed) {
            const int c = compareKeys(keyOf(change.after), keyOf(m_buffer), int(m_orderColumns.size()));
            before = c < 0 || (c == 0 && change.rowId < current);
        }
        if (!before) {
            Q_EMIT viewChanged();
            return;
        }
        loadView(current);
        setPlace(m_place >= 0 ? m_place : (m_view.empty() ? -1 : 0));
        Q_EMIT viewChanged();
        afterMove();
        return;
    }

    int old = -1;
    if (change.kind != RowChange::Kind::Inserted) {
        old = findEntry(change.before, change.rowId);
    } else if (!change.writer && change.after.def()) {
        // Inserted on another workstation: a view read after its commit and before its notice
        // came holds the row already, at its key's place. It is not taken twice.
        const int at = insertionPlace(keyOf(change.after), change.rowId);
        if (at < int(m_view.size()) && m_view[size_t(at)].rowId == change.rowId)
            old = at;
    }
    const bool admitted = !removed && change.after.def() && admitsInView(change.after);
    if (old < 0 && !admitted)
        return; // outside this view before and after
    const QVariantList key = admitted ? keyOf(change.after) : QVariantList();
    int place = -1;
    if (old >= 0 && admitted && compareKeys(m_view[size_t(old)].key, key, int(m_orderColumns.size())) == 0) {
        place = old; // same key, same place: no shift of a long view
    } else {
        if (old >= 0)
            m_view.erase(m_view.begin() + old);
        if (admitted) {
            place = insertionPlace(key, change.rowId);
            m_view.insert(m_view.begin() + place, Entry{change.rowId, key});
        }
    }
    if (place == old && change.rowId != current) {
        Q_EMIT viewChanged(); // a grid shows the row's new values
        return;
    }

    if (change.rowId == current) {
        // This cursor's own record: taken as written where it went (the writer read it back),
        // or, gone from the view, the next one as after a delete.
        if (place >= 0 && change.after.def() && change.after.rowId() == current) {
            m_place = place;
            m_buffer = change.after;
            m_bof = m_eof = false;
            m_modified = false;
        } else {
            setPlace(place >= 0 ? place : std::min(old, int(m_view.size()) - 1));
        }
        Q_EMIT viewChanged();
        afterMove();
        return;
    }
    if (m_place < 0) {
        // An empty view receives its first record.
        setPlace(m_view.empty() ? -1 : 0);
        Q_EMIT viewChanged();
        afterMove();
        return;
    }
    const int was = m_place;
    if (old >= 0 && old < m_place)
        --m_place;
    if (place >= 0 && place <= m_place)
        ++m_place;
    Q_EMIT viewChanged();
    if (m_place != was)
        afterMove(false);
}

// --- figures computed by the database ------------------------------------------------------

namespace {

// Sums are taken in two parts: the billions of each value and its rest.
constexpr qint64 sumSplit = 1'000'000'000;

// billions × 10⁹ + rest, held at the largest or smallest count.
qint64 joinedSum(qint64 billions, qint64 rest)
{
    qint64 scaled = 0;
    if (__builtin_mul_overflow(billions, sumSplit, &scaled))
        return billions < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return Money::saturatedAdd(scaled, rest);
}

// A sum as the engine gives it. The server sums exactly in decimals and never fails: a sum
// beyond the count is held at the largest (or smallest) count, as the split sums are.
qint64 heldSum(const QVariant &sum)
{
    bool exact = false;
    const qint64 n = sum.toLongLong(&exact);
    if (exact || sum.isNull())
        return n;
    return sum.toString().startsWith(u'-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

} // namespace

int Cursor::sqlSumColumn(const QString &field) const
{
    const int i = m_def.fieldIndex(field);
    if (i < 0)
        throw DataError(QStringLiteral("Champ '%1' non trouvé").arg(field));
    const FieldType type = m_def.fields[i].type;
    if (type != FieldType::Integer && type != FieldType::Money && type != FieldType::AutoInc)
        throw DataError(QStringLiteral("Le champ %1 ne peut pas être totalisé").arg(m_def.fields[i].name));
    return i;
}

qint64 Cursor::count() const
{
    return totalsBy(QString(), {}).front().count;
}

qint64 Cursor::sum(const QString &field) const
{
    return totalsBy(QString(), {field}).front().sums.front();
}

std::vector<Cursor::GroupTotal> Cursor::totalsBy(const QString &groupField, const QStringList &sumFields) const
{
    requireOpen();
    QList<int> sumColumns;
    for (const QString &f : sumFields)
        sumColumns << sqlSumColumn(f);
    const int groupColumn = groupField.isEmpty() ? -1 : m_def.fieldIndex(groupField);
    if (!groupField.isEmpty() && groupColumn < 0)
        throw DataError(QStringLiteral("Champ '%1' non trouvé").arg(groupField));
    const bool grouped = groupColumn >= 0;
    const GroupTotal zero{QVariant(), 0, std::vector<qint64>(size_t(sumColumns.size()), 0)};
    std::vector<GroupTotal> totals;
    if (!grouped)
        totals.push_back(zero);
    if (m_master && !linkValue().isValid())
        return totals; // a master without a key has no detail records

    if (m_filtered && m_filter) {
        // The filter is code, not SQL: the records of the view are read one by one.
        ensureView();
        for (const Entry &e : m_view) {
            const Record r = readRow(e.rowId);
            const QVariant key = grouped ? r.value(groupColumn) : QVariant();
            auto it = std::lower_bound(totals.begin(), totals.end(), key, [](const GroupTotal &t, const QVariant &k) {
                return Fields::compare(t.key, k) < 0;
            });
            if (grouped && (it == totals.end() || Fields::compare(it->key, key) != 0)) {
                it = totals.insert(it, zero);
                it->key = key;
            }
            ++it->count;
            for (size_t k = 0; k < size_t(sumColumns.size()); ++k)
                it->sums[k] = Money::saturatedAdd(it->sums[k], r.value(sumColumns[qsizetype(k)]).toLongLong());
        }
        return totals;
    }

    // The engine's SUM fails on an integer overflow, which only values written by another
    // program can cause. The sums are then taken again with each value split into its billions
    // and its rest, which cannot overflow, and the two parts are put together here, held at the
    // largest count (the split costs about half as much again, so it is not the usual way).
    auto query = [&](bool split) {
        std::vector<GroupTotal> found = totals;
        QVariantList values;
        QSqlQuery &q = prepared(totalsSelect(groupField, sumColumns, values, split));
        const Finished finished{q};
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        Database::exec(q);
        while (q.next()) {
            GroupTotal t = zero;
            t.count = q.value(0).toLongLong();
            for (int k = 0; k < sumColumns.size(); ++k) {
                t.sums[size_t(k)] = split ? joinedSum(q.value(2 * k + 1).toLongLong(), q.value(2 * k + 2).toLongLong())
                                          : heldSum(q.value(2 * k + 1));
            }
            if (grouped) {
                t.key = Fields::fromSql(m_def.fields[groupColumn], q.value(2 * int(sumColumns.size()) + 1));
                found.push_back(std::move(t));
            } else {
                found.front() = std::move(t);
            }
        }
        // A failure met while stepping through the groups ends the loop as the end would.
        if (q.lastError().isValid())
            throw EngineError::fromQuery(q);
        return found;
    };
    try {
        return query(false);
    } catch (const DataError &) {
        return query(true);
    }
}

QString Cursor::totalsSelect(const QString &groupField, const QList<int> &sumColumns, QVariantList &values,
                             bool split) const
{
    // Two columns a sum: the plain sum and 0, or the sums of the value's billions and of its rest.
    QStringList columns{QStringLiteral("COUNT(*)")};
    for (int c : sumColumns) {
        const QString value = QStringLiteral("CAST(%1 AS BIGINT)").arg(m_def.fields[c].name);
        if (split)
            columns << QStringLiteral("COALESCE(SUM(%1 / %2), 0)").arg(value).arg(sumSplit)
                    << QStringLiteral("COALESCE(SUM(%1 % %2), 0)").arg(value).arg(sumSplit);
        else
            columns << QStringLiteral("COALESCE(SUM(%1), 0)").arg(m_def.fields[c].name) << QStringLiteral("0");
    }
    if (!groupField.isEmpty())
        columns << groupField;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u", "), m_def.name) + whereClause(values);
    if (!groupField.isEmpty())
        sql += QStringLiteral(" GROUP BY %1 ORDER BY %2").arg(groupField, m_db.ascending(groupField));
    return sql;
}

QStringList Cursor::totalsPlan(const QString &groupField, const QStringList &sumFields) const
{
    requireOpen();
    QList<int> sumColumns;
    for (const QString &f : sumFields)
        sumColumns << sqlSumColumn(f);
    if (!groupField.isEmpty() && m_def.fieldIndex(groupField) < 0)
        throw DataError(QStringLiteral("Champ '%1' non trouvé").arg(groupField));
    QVariantList values;
    const QString sql = totalsSelect(groupField, sumColumns, values, false);
    return planOf(sql, values);
}

void Cursor::Event::set(Handler handler)
{
    if (m_handler) {
        qCritical("Cursor::Event::set: the event already has a handler; the second one is refused");
        Q_ASSERT_X(false, "Cursor::Event::set", "the event already has a handler");
        return;
    }
    m_handler = std::move(handler);
}

void Cursor::addPendingWriter(PendingWriter *writer)
{
    m_pendingWriters.push_back(writer);
}

void Cursor::removePendingWriter(PendingWriter *writer)
{
    std::erase(m_pendingWriters, writer);
}

void Cursor::writePending()
{
    // A copy: a writer may come or go while another writes.
    const std::vector<PendingWriter *> writers = m_pendingWriters;
    for (PendingWriter *writer : writers)
        if (std::find(m_pendingWriters.begin(), m_pendingWriters.end(), writer) != m_pendingWriters.end())
            writer->writePending();
}
