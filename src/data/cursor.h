#pragma once

#include "condition.h"
#include "record.h"
#include "rowchange.h"

#include <QBitArray>
#include <QHash>
#include <QObject>
#include <QSqlQuery>
#include <functional>
#include <optional>
#include <vector>

class Database;

struct LocateOptions
{
    bool partialKey = false;      // the field starts with the value given
    bool caseInsensitive = false;
};

// A cursor over one table: the table component of the program. It reads the records of its
// view (detail range, condition and filter applied) in the order of its current index, holds the
// current record in a buffer and writes it back on post. Every write is on disk when the
// call returns. Errors are thrown as DataError; a handler may throw Abort to stop an
// operation silently.
class Cursor : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Handler = std::function<void(Cursor &)>;
    using Filter = std::function<bool(const Record &)>;

    // One event of the table component: one handler, set by its one owner. Setting a second
    // handler over the first is a wiring mistake: it is refused, loudly (a debug build stops).
    class Event
    {
    public:
        void set(Handler handler);
        void clear() { m_handler = nullptr; }
        bool isSet() const { return bool(m_handler); }
        void operator()(Cursor &cursor) const
        {
            if (m_handler)
                m_handler(cursor);
        }

    private:
        Handler m_handler;
    };
    struct Events
    {
        Event beforeInsert, afterInsert, beforeEdit, afterEdit, beforePost, afterPost, beforeCancel,
            afterCancel, beforeDelete, afterDelete, onNewRecord;
    };
    Events events;

    // Whatever holds typed values not yet in the buffer (the data sources of bound controls):
    // before the record is decided on or written, each hands them over by a plain call, so that
    // an error it throws stops the post that asked for it.
    class PendingWriter
    {
    public:
        virtual void writePending() = 0;

    protected:
        ~PendingWriter() = default;
    };
    void addPendingWriter(PendingWriter *writer);
    void removePendingWriter(PendingWriter *writer);

    Cursor(Database &db, const QString &table, QObject *parent = nullptr);
    ~Cursor() override;

    const TableDef &def() const { return m_def; }
    QString tableName() const { return m_def.name; }
    Database &database() const { return m_db; }

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isModified() const { return m_modified; }

    void first();
    void prior();
    void next();
    void last();
    void moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const;
    int recordCount() const;
    int recNo() const;             // 0-based place of the current record in the view, -1 when none
    void moveTo(int place);        // to the record at that place in the view

    // The current record: fields by name.
    const Record &record() const { return m_buffer; }
    QVariant value(const QString &field) const { return m_buffer.value(field); }
    QString text(const QString &field) const { return m_buffer.text(field); }
    qint64 asInt(const QString &field) const { return m_buffer.asInt(field); }
    Money asMoney(const QString &field) const { return m_buffer.asMoney(field); }
    QDate asDate(const QString &field) const { return m_buffer.asDate(field); }
    bool asBool(const QString &field) const { return m_buffer.asBool(field); }
    bool isNull(const QString &field) const { return m_buffer.isNull(field); }

    // Writing needs edit or insert; a text is read as the field's type.
    void setValue(const QString &field, const QVariant &value);
    void setText(const QString &field, const QString &text);
    void setInt(const QString &field, qint64 v) { setValue(field, v); }
    void setMoney(const QString &field, Money m) { setValue(field, qint64(m.units())); }
    void setDate(const QString &field, const QDate &d) { setValue(field, d.isValid() ? QVariant(d) : QVariant()); }
    void setBool(const QString &field, bool b) { setValue(field, b); }
    void setNull(const QString &field) { setValue(field, QVariant()); }

    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void remove();
    // Before a move: posts a changed record, cancels an unchanged one.
    void checkBrowseMode();
    // A shared row (Schema's versioned tables) is written only over the version this cursor
    // read: post and remove throw RowConflict, the record kept as it was (in edit with what
    // was typed), when the row was changed or deleted on another workstation since.
    // The doctor chose to go on editing over the version stored now: his next post replaces it.
    void replaceOnNextPost(const Record &stored);

    // Order: a named index, or a list of fields; an empty name is the primary order.
    void setIndexName(const QString &name);
    void setIndexFields(const QStringList &fields);
    QString indexName() const { return m_indexName; }
    QStringList indexFields() const { return m_orderFields; }

    // Moves to the first record whose key is >= the values given, on the current index.
    void findNearest(const QVariantList &keyValues);
    bool locate(const QStringList &fields, const QVariantList &values, LocateOptions options = {});

    // Detail of a master cursor: only the records whose detailField equals the master's
    // masterField, following every move of the master.
    void setMaster(Cursor *master, const QString &masterField, const QString &detailField);
    Cursor *master() const { return m_master; }

    // Only the records the condition admits, read through the database; an empty condition
    // admits every record. Like a change of filter, it reads the view again and moves to its
    // first record. Throws DataError, with nothing changed, for a field the table lacks.
    void setCondition(const Condition &condition);
    void clearCondition() { setCondition(Condition()); }
    const Condition &condition() const { return m_condition; }

    // For what a condition cannot say; slow on a large table, as every record is read.
    void setFilter(Filter filter);
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

    // Figures over the records of the view as written (range, condition and filter), computed
    // by the database without moving the cursor. Sums are of whole-number and money fields
    // (money in ten-thousandths), exact; an empty field counts 0.
    struct GroupTotal
    {
        QVariant key; // the value of the grouping field, null for the empty ones
        qint64 count = 0;
        std::vector<qint64> sums; // one per field asked, in their order
    };
    qint64 count() const;
    qint64 sum(const QString &field) const;
    Money sumMoney(const QString &field) const { return Money::fromUnits(sum(field)); }
    // One line per value of groupField, in the order of the values (texts byte by byte); an
    // empty groupField gives one line for the whole view. One SELECT.
    std::vector<GroupTotal> totalsBy(const QString &groupField, const QStringList &sumFields) const;

    // The engine's plan (EXPLAIN QUERY PLAN, one step a line) of the statement that reads the
    // view, and of the one that totalsBy runs: which index each reads, whether it reads the
    // table's rows too.
    QStringList viewPlan() const;
    QStringList totalsPlan(const QString &groupField, const QStringList &sumFields) const;

    // The records of the view as written (range, condition and filter), in its order, read in
    // one query without moving: for a printout or an export of what the view shows.
    std::vector<Record> records() const;
    // The same records handed over one by one as they are read (the record given is reused
    // from one call to the next): a printout built in one pass over the rows.
    void forEachRecord(const std::function<void(const Record &)> &each) const;
    // The records another condition admits (with this cursor's range and filter), in the
    // view's order, read in one query: the view and the place stay as they are.
    void forEachRecord(const Condition &condition, const std::function<void(const Record &)> &each) const;

    // Reads the record at a place of the view without moving (for grids).
    Record recordAt(int place) const;
    int pendingInsertPlace() const { return m_state == State::Insert ? m_insertPlace : -1; }
    // Re-reads the view from the table, staying on the current record when it is still there.
    void refresh();

Q_SIGNALS:
    // field empty: the cursor moved or the record was re-read.
    void dataChanged(const QString &field);
    void stateChanged();
    // The view changed in size or order (a grid resets).
    void viewChanged();

private:
    struct Entry
    {
        qint64 rowId;
        QVariantList key;
    };
    void requireOpen() const;
    void applyOrder(const QStringList &fields);
    void ensureView() const;
    // Reads the view's list; with firstRecord, the whole records, kept until the table is
    // written (m_readWithView), the first of the view copied there.
    void loadView(qint64 keepRowId, Record *firstRecord = nullptr) const;
    // A record of the view for a grid: as read with the list when it was, else from the table.
    Record viewRecord(qint64 rowId) const;
    // The record at the current place, read from the table.
    void loadCurrent();
    // The record given becomes the current one, as read at the current place.
    void showCurrent(Record record);
    void setPlace(int place);
    // Notifies a move; the details follow only when the current record is another one.
    void afterMove(bool recordChanged = true);
    // On a server each statement is a trip. The lists of the details that are to follow the
    // master are read in one statement and handed to each (m_prefetched) before it follows;
    // a record that its details follow by its number comes in the same statement as their lists.
    void readDetailListsTogether();
    Record readRowWithDetails(qint64 rowId);
    std::optional<QVariantList> readTogether(const std::vector<Cursor *> &following, std::optional<qint64> ownRow);
    QString togetherSql(const std::vector<Cursor *> &following, bool withOwnRow) const;
    // Whether following the master to that link will read this detail's list.
    bool readsOnMasterMove(const QVariant &link) const;
    // The SQL order of the view: the index's fields, then the record number.
    QString orderList() const;
    // The statement that reads the view's list (record numbers and keys, or whole records
    // when a filter or the caller must see them), its values added.
    QString viewSelect(QVariantList &values, bool wholeRecords, const QVariant *link = nullptr) const;
    QString totalsSelect(const QString &groupField, const QList<int> &sumColumns, QVariantList &values,
                         bool split) const;
    QStringList planOf(const QString &sql, const QVariantList &values) const;
    QVariantList keyOf(const Record &r) const;
    int compareKeys(const QVariantList &a, const QVariantList &b, int count) const;
    int placeOf(qint64 rowId) const;
    int insertionPlace(const QVariantList &key, qint64 rowId) const;
    QVariant linkValue() const;
    // Whether the loaded view takes the record: its range, condition and filter.
    bool admitsInView(const Record &r) const;
    bool hasRestriction() const { return m_master || m_filtered || !m_compiled.isEmpty(); }
    // " WHERE ..." of the view as the database reads it (range and condition), its values added.
    // link: the master's value to read for, the master's current one by default.
    QString whereClause(QVariantList &values, const QVariant *link = nullptr) const;
    void readEach(const CompiledCondition &compiled, const std::function<void(const Record &)> &each) const;
    // Place of a row that the view holds, found by its key when the record is known.
    int findEntry(const Record &known, qint64 rowId) const;
    int sqlSumColumn(const QString &field) const;
    Record readRow(qint64 rowId) const;
    // Whether every record of the view is kept as read with it (m_readWithView).
    bool holdsWholeView() const;
    // Reads the whole records of the view in one statement and keeps them.
    void readWholeView() const;
    void setState(State s);
    // The folded name keys of the buffer, from their names.
    void updateFoldedKeys();
    void masterMoved();
    // After a change of master record or filter: the new view, on its first record.
    void reloadFromFirst();
    void rowChanged(const RowChange &change);
    void tableRewritten();
    void placeChangedRow(const RowChange &change);
    void fire(const Event &event) { event(*this); }
    // The record as a post writes a shared row: its next version, who wrote it and when.
    Record stamped(const Record &record, bool inserting) const;
    // Write the record and return the row as stored, read back by the same statement.
    Record insertRow(const Record &written);
    Record updateRow(const Record &written);
    // The columns an update writes: those whose value differs from the row as stored; every
    // column when the stored row is not known for sure.
    QBitArray changedColumns(const Record &written) const;
    // The statement writing those columns (the version condition as the record was read),
    // made once for each set of columns; the data set keeps it prepared (Database::writeRow).
    const QString &writeStatement(const QBitArray &columns, bool inserting, bool versionNull);
    // A row read with columnList(): the fields, then its number.
    Record rowFrom(const QSqlQuery &q) const;
    Record rowFrom(const QVariantList &columns) const;
    // " AND VERSION = ?" (its value added) for the version a record was read with.
    QString versionCondition(const Record &read, QVariantList &values) const;
    static bool sameVersion(const Record &a, const Record &b);
    // Throws RowConflict when the row as stored now is not the version the buffer was read with.
    void refuseOverOtherVersion(const Record &stored);
    void refuseDeleteOverOtherVersion(const Record &meant, const Record &stored);
    // The pending writers hand over what was typed.
    void writePending();

    Database &m_db;
    const TableDef &m_def;
    State m_state = State::Inactive;
    bool m_modified = false;
    bool m_inNewRecord = false;
    bool m_deletedHere = false; // the record in edit was deleted by another cursor of the program
    bool m_bof = true, m_eof = true;
    QString m_indexName;
    QStringList m_orderFields;
    QList<int> m_orderColumns;

    mutable std::vector<Entry> m_view;
    mutable bool m_viewLoaded = false;
    mutable int m_place = -1;
    mutable bool m_stale = false;
    mutable int m_unreadCount = -1; // records of a table whose list is not read yet
    mutable QVariant m_loadedLink; // the master's value the loaded view was read for
    // A detail's records as read with its list, by record number (a patient's list is short),
    // and a short list's records once searched: a grid's rows need no other read. A write to
    // the table drops its row. The current record is read from the table at each move, as it
    // was when the cursor went there, but for a detail's first one and a record found by a
    // search, which come from the same read.
    mutable QHash<qint64, Record> m_readWithView;
    // A detail's list read with its master's other details: the statement it stands for, its
    // values and its rows (whole records); used by the next reading of that same list.
    struct Prefetched
    {
        QString sql;
        QVariantList values;
        std::vector<QVariantList> rows;
    };
    mutable std::optional<Prefetched> m_prefetched;
    int m_insertPlace = -1;
    Record m_buffer;
    Record m_editedFrom; // the record as it was when the current edit began
    // The row as the store holds it, as far as this cursor knows, while it edits: a post
    // writes only the columns that differ from it, and tells the other cursors where it was.
    Record m_storedRow;
    std::vector<PendingWriter *> m_pendingWriters;

    Cursor *m_master = nullptr;
    QString m_masterField, m_detailField;
    std::vector<Cursor *> m_details;
    Filter m_filter;
    bool m_filtered = false;
    Condition m_condition;
    CompiledCondition m_compiled;
    mutable std::optional<QSqlQuery> m_readQuery;
    // Statements used at every move or post, prepared once.
    mutable QHash<QString, QSqlQuery> m_prepared;
    // forwardOnly: the rows are fetched one by one (on a server, one message each); a short
    // result is better fetched whole.
    QSqlQuery &prepared(const QString &sql, bool forwardOnly = true) const;
    // The text of readTogether()'s statement, by the lists' own statements it joins.
    QHash<QString, QString> m_togetherSql;
    // The writes of a post, by the columns they write (the last two bits: insert, version null).
    QHash<QBitArray, QString> m_writes;
};
