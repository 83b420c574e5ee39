#pragma once

#include "cursortablemodel.h"

#include <QTableView>

// A grid over the view of a data source: it marks the current record, moves the cursor to
// the row the user selects, and, unless read-only, edits in place: typing into a cell puts
// the cursor in edit, leaving the row posts, Insert inserts, Down past the last row appends
// and Ctrl+Delete deletes after a question.
class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_model->dataSource(); }
    void setColumns(const QList<CursorTableModel::Column> &columns);
    // One column per field, titled with the field name.
    void setFields(const QStringList &fields);
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_model->isReadOnly(); }
    CursorTableModel *cursorModel() const { return m_model; }
    // A grid of a window built at start-up over a whole large table: its rows are counted and
    // read once the grid is first on screen, not before.
    void readRowsWhenShown();

protected:
    void showEvent(QShowEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showCurrent(int row);
    bool moveToRow(int row);

    CursorTableModel *m_model;
    bool m_following = false;
};
