/*
 * Presents a DataSource's cursor as a Qt table model that reads rows on demand. setDataSource
 * connects the source's view, state and data signals: a view change resets the model and empties
 * the cached row count and records, a named field change refreshes the current row, and an empty
 * field name refreshes every row and may move the indicator. recordAt serves the current row from
 * the cursor's buffer and other rows from a bounded cache. setData writes only into the current
 * row while the cursor is editing.
 */
#include "cursortablemodel.h"

#include "data/cursor.h"
#include "data/datasource.h"
#include "guard.h"

#include <QWidget>

namespace {
// Once the cache holds this many records it is emptied whole before the next read, so memory stays
// bounded while scrolling.
constexpr int CacheLimit = 1024;
}

CursorTableModel::CursorTableModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void CursorTableModel::setDataSource(DataSource *source)
{
    // The old connections go first, so a previous source can no longer reset this model.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        m_connections << connect(source, &DataSource::viewChanged, this, &CursorTableModel::reset)
                      << connect(source, &DataSource::stateChanged, this,
                                 [this] {
                                     // Only the indicator changes; insert and cancel also change the view.
                                     const int row = currentRow();
                                     if (row >= 0 && row < rowCount())
                                         Q_EMIT indicatorChanged();
                                 })
                      << connect(source, &DataSource::dataChanged, this, &CursorTableModel::recordChanged);
    }
    // It runs for a null source too: the grid empties and currentRowChanged reports -1.
    reset();
}

void CursorTableModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_cache.clear();
    endResetModel();
}

void CursorTableModel::setDormant(bool on)
{
    if (m_dormant == on)
        return;
    m_dormant = on;
    // rowCount answers 0 while dormant; the reset makes views ask again when the model wakes.
    reset();
}

Cursor *CursorTableModel::cursor() const
{
    return m_source && m_source->isActive() ? m_source->cursor() : nullptr;
}

int CursorTableModel::currentRow() const
{
    const Cursor *c = cursor();
    if (!c)
        return -1;
    // A pending insert's place wins over recNo, so the indicator sits on the new record's row.
    const int inserting = c->pendingInsertPlace();
    return inserting >= 0 ? inserting : c->recNo();
}

void CursorTableModel::reset()
{
    beginResetModel();
    m_rowCount = -1;
    m_cache.clear();
    endResetModel();
    // The row the headers show, which recordChanged compares with to tell whether the indicator
    // moved.
    m_shownCurrent = currentRow();
    Q_EMIT currentRowChanged(m_shownCurrent);
}

void CursorTableModel::recordChanged(const QString &field)
{
    const int count = rowCount();
    // An empty or dormant grid has no row to refresh.
    if (count == 0)
        return;
    const int current = currentRow();
    if (field.isEmpty()) {
        // Another record, or the same one re-read: what is cached may be stale.
        m_cache.clear();
        Q_EMIT dataChanged(index(0, 0), index(count - 1, columnCount() - 1));
        if (current != m_shownCurrent) {
            // The indicator leaves one row for another.
            Q_EMIT indicatorChanged();
            m_shownCurrent = current;
            Q_EMIT currentRowChanged(current);
        }
    } else if (current >= 0 && current < count) {
        // The current row is read from the cursor's buffer; its cache entry is dropped as well, so
        // a stale copy cannot come back once the cursor leaves it.
        m_cache.remove(current);
        Q_EMIT dataChanged(index(current, 0), index(current, columnCount() - 1));
    }
}

int CursorTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || m_dormant)
        return 0;
    if (m_rowCount < 0) {
        const Cursor *c = cursor();
        // Kept until the next reset; a pending insert adds one row, so 10 records plus an insert
        // give 11 rows.
        m_rowCount = c ? c->recordCount() + (c->pendingInsertPlace() >= 0 ? 1 : 0) : 0;
    }
    return m_rowCount;
}

int CursorTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

Record CursorTableModel::recordAt(int row) const
{
    const Cursor *c = cursor();
    if (!c || row < 0 || row >= rowCount())
        return Record();
    // The current row always comes from the cursor, so uncommitted edits show in the grid.
    if (row == currentRow())
        return c->record(); // the buffer, as being edited
    if (const auto it = m_cache.constFind(row); it != m_cache.cend())
        return *it;
    if (m_cache.size() >= CacheLimit)
        m_cache.clear();
    const Record r = c->recordAt(row);
    m_cache.insert(row, r);
    return r;
}

QVariant CursorTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const Record r = recordAt(index.row());
    // A record with no definition, or without the column's field, gives an empty cell.
    if (!r.def() || r.def()->fieldIndex(m_columns[index.column()].field) < 0)
        return QVariant();
    const Column &column = m_columns[index.column()];
    const QString text = r.text(column.field);
    return column.shown ? column.shown(text) : text;
}

QVariant CursorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].title) : QVariant();
    // The indicator column of the old grids: the current record, in edit or being inserted.
    if (section != currentRow())
        return QString();
    // Insert shows "*", Edit "I", any other state the arrow.
    const Cursor *c = cursor();
    if (c && c->state() == Cursor::State::Insert)
        return QStringLiteral("*");
    if (c && c->state() == Cursor::State::Edit)
        return QStringLiteral("I");
    return QStringLiteral("▶");
}

Qt::ItemFlags CursorTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (!m_readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool CursorTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Cursor *c = cursor();
    // Only the current row takes a value, and only while the cursor is editing; anything else
    // returns false.
    if (!c || m_readOnly || role != Qt::EditRole || !index.isValid() || index.column() >= m_columns.size()
        || index.row() != currentRow() || !c->isEditing())
        return false;
    // A text the field cannot take is shown here: nothing above a delegate expects an exception.
    bool written = false;
    // written is set only after setText returns, so a write that fails reports false.
    guarded(qobject_cast<QWidget *>(QObject::parent()), [&] {
        c->setText(m_columns[index.column()].field, value.toString());
        written = true;
    });
    return written;
}
