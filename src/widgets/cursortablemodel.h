#pragma once

#include "data/cursor.h"
#include "data/datasource.h"
#include "data/record.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <functional>

// The view of a cursor as a table: one row per record of the view (with the record being
// inserted at its place), one column per chosen field. Only the rows asked for are read, and
// kept in a small cache that every change of the view or of the data empties.
class CursorTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title;
        // What the column shows of the field's text, when not the text itself (initials of a name).
        std::function<QString(const QString &)> shown = {};
    };

    explicit CursorTableModel(QObject *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    void setColumns(const QList<Column> &columns);
    QList<Column> columns() const { return m_columns; }
    // A dormant model shows no row and reads nothing: a grid stays so until it is first
    // shown, so that a window built at start-up reads no table before the doctor opens it.
    void setDormant(bool on);
    bool isDormant() const { return m_dormant; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }

    Cursor *cursor() const; // null when the data source is not active
    int currentRow() const; // the current record's row, -1 when none
    Record recordAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes into the current record, which must be the row's and in edit; an error is shown.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The cursor moved to another record, or left it for the same.
    void currentRowChanged(int row);
    // The indicator of the current record moved or changed (its state): the row headers are
    // painted again. It keeps its width, so the headers are not measured again.
    void indicatorChanged();

private:
    void reset();
    void recordChanged(const QString &field);

    QPointer<DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    QList<Column> m_columns;
    bool m_readOnly = false;
    bool m_dormant = false;
    mutable int m_rowCount = -1;
    mutable QHash<int, Record> m_cache;
    int m_shownCurrent = -1;
};
