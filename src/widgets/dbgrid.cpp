#include "dbgrid.h"

#include "data/cursor.h"
#include "data/datasource.h"
#include "guard.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyleOptionHeader>

namespace {

// The indicator column of the old grids, as wide as its widest mark whatever the number of rows:
// Qt would measure the labels of the first and last hundred rows at every change of the rows,
// which a table of a hundred thousand patients makes long.
class IndicatorHeader : public QHeaderView
{
public:
    explicit IndicatorHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

    QSize sizeHint() const override
    {
        if (!m_hint.isValid()) {
            QStyleOptionHeader option;
            initStyleOption(&option);
            option.text = QStringLiteral("▶");
            m_hint = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
            m_hint.setHeight(defaultSectionSize());
        }
        return m_hint;
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_hint = QSize();
        QHeaderView::changeEvent(event);
    }

private:
    mutable QSize m_hint;
};

// A grid that is not read-only starts editing its cell on these.
const QAbstractItemView::EditTriggers EditingTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed;
} // namespace

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), m_model(new CursorTableModel(this))
{
    setVerticalHeader(new IndicatorHeader(this));
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(EditingTriggers);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(m_model, &CursorTableModel::currentRowChanged, this, &DBGrid::showCurrent);
    connect(m_model, &CursorTableModel::indicatorChanged, verticalHeader()->viewport(), qOverload<>(&QWidget::update));
}

void DBGrid::readRowsWhenShown()
{
    if (!isVisible())
        m_model->setDormant(true);
}

void DBGrid::showEvent(QShowEvent *event)
{
    if (m_model->isDormant()) {
        m_model->setDormant(false);
        showCurrent(m_model->currentRow());
    }
    QTableView::showEvent(event);
}

void DBGrid::setDataSource(DataSource *source)
{
    m_model->setDataSource(source);
}

void DBGrid::setColumns(const QList<CursorTableModel::Column> &columns)
{
    m_model->setColumns(columns);
    showCurrent(m_model->currentRow());
}

void DBGrid::setFields(const QStringList &fields)
{
    QList<CursorTableModel::Column> columns;
    for (const QString &f : fields)
        columns.append({f, f});
    setColumns(columns);
}

void DBGrid::setReadOnly(bool on)
{
    m_model->setReadOnly(on);
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers : EditingTriggers);
    // A list that only chooses a record lets Tab go on to the next control; stepping through
    // its cells would move to the next record at the end of a row.
    setTabKeyNavigation(!on);
}

// The cursor moved: select its record.
void DBGrid::showCurrent(int row)
{
    const QScopedValueRollback<bool> following(m_following, true);
    if (row < 0 || m_model->columnCount() == 0) {
        selectionModel()->clear();
        return;
    }
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex target = m_model->index(row, column);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

// The user selected another row: move the cursor there (a pending record is posted or dropped).
void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || !current.isValid() || current.row() == m_model->currentRow())
        return;
    if (!moveToRow(current.row()))
        showCurrent(m_model->currentRow());
}

bool DBGrid::moveToRow(int row)
{
    Cursor *c = m_model->cursor();
    if (!c)
        return false;
    bool moved = false;
    guarded(this, [&] {
        // Rows after a record being inserted shift when it is posted or dropped.
        const qint64 wanted = m_model->recordAt(row).rowId();
        const int inserting = c->pendingInsertPlace();
        c->checkBrowseMode();
        int place = inserting >= 0 && row > inserting ? row - 1 : row;
        if (inserting >= 0 && wanted != 0) {
            for (int candidate : {place, place + 1, place - 1})
                if (candidate >= 0 && c->recordAt(candidate).rowId() == wanted) {
                    place = candidate;
                    break;
                }
        }
        c->moveTo(place);
        moved = true;
    });
    return moved;
}

bool DBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (isReadOnly() || !index.isValid() || (editTriggers() & trigger) == 0)
        return QTableView::edit(index, trigger, event);
    Cursor *c = m_model->cursor();
    if (!c || !dataSource()->autoEdit())
        return false;
    if (index.row() != m_model->currentRow() && !moveToRow(index.row()))
        return false;
    if (!c->isEditing()) {
        bool ok = false;
        guarded(this, [&] {
            c->edit();
            ok = true;
        });
        if (!ok)
            return false;
    }
    return QTableView::edit(m_model->index(m_model->currentRow(), index.column()), trigger, event);
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    Cursor *c = m_model->cursor();
    if (c && !isReadOnly() && state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
            guarded(this, [&] { c->insert(); });
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
            if (!c->isEmpty() && MessageBox::askYesNo(this, QStringLiteral("Supprimer l'enregistrement ?")))
                guarded(this, [&] { c->remove(); });
            return;
        }
        if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier
            && m_model->currentRow() == m_model->rowCount() - 1) {
            // Down past the last row appends, unless that row is a new record left untouched.
            if (!(c->state() == Cursor::State::Insert && !c->isModified()))
                guarded(this, [&] { c->append(); });
            return;
        }
    }
    QTableView::keyPressEvent(event);
}
