#include "dbcombobox.h"

#include "data/cursor.h"
#include "data/datasource.h"
#include "data/picklists.h"
#include "data/schema.h"
#include "fieldlink.h"
#include "guard.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <algorithm>

DBComboBox::DBComboBox(QWidget *parent) : QComboBox(parent), FieldBound(this), m_edit(new TintedLineEdit(this))
{
    // Some styles paint the edit's background, others the box's: both take the tint.
    setLineEdit(m_edit);
    setInsertPolicy(QComboBox::NoInsert);
    // The drop-down is a window of its own that Qt passes the box's palette down to, list, scroll
    // bars and all: it keeps its own colours (see changeEvent). The box hands it its font itself.
    view()->window()->setAttribute(Qt::WA_WindowPropagation, false);
    m_link->onRefresh = [this] {
        const FieldDef *def = m_link->fieldDef();
        lineEdit()->setMaxLength(def && def->width > 0 ? def->width : 32767);
        setCurrentIndex(-1);
        setEditText(m_link->text());
    };
    m_link->watch(lineEdit());
    connect(lineEdit(), &QLineEdit::textEdited, this, &DBComboBox::write);
    connect(this, &QComboBox::activated, this, [this](int index) { write(itemText(index)); });
    // Qt makes the first item put into an empty box current, which would show that item in place
    // of the record's value; a refresh would not mend it, as the value did not change.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (currentIndex() >= 0 && !m_link->isModified() && currentText() != m_link->text()) {
            setCurrentIndex(-1);
            setEditText(m_link->text());
        }
    });
    connect(model(), &QAbstractItemModel::rowsInserted, this, &DBComboBox::sortItems);
}

DBComboBox::DBComboBox(DataSource *source, const QString &field, QWidget *parent) : DBComboBox(parent)
{
    bind(source, field);
}

void DBComboBox::setReadOnly(bool on)
{
    lineEdit()->setReadOnly(on);
    m_link->setReadOnly(on);
}

bool DBComboBox::isReadOnly() const
{
    return m_link->isReadOnly();
}

void DBComboBox::setTinted(bool on)
{
    if (m_tinted == on)
        return;
    m_tinted = on;
    m_edit->setTinted(on);
    update();
}

void DBComboBox::initStyleOption(QStyleOptionComboBox *option) const
{
    QComboBox::initStyleOption(option);
    if (m_tinted)
        WritingTint::tint(option->palette);
}

void DBComboBox::write(const QString &text)
{
    if (!m_link->edit()) {
        m_link->refresh();
        return;
    }
    // An item of the list may be longer than the field: what is stored is what the box shows.
    const FieldDef *def = m_link->fieldDef();
    const QString stored = def && def->width > 0 ? text.left(def->width) : text;
    bool failed = true;
    guarded(this, [&] {
        m_link->writeText(stored);
        failed = false;
    });
    if (failed)
        m_link->refresh();
}

void DBComboBox::setSorted(bool on)
{
    m_sorted = on;
    sortItems();
}

void DBComboBox::setItems(const QStringList &items)
{
    const QString shown = currentText();
    clear();
    addItems(items);
    sortItems();
    setCurrentIndex(-1);
    setEditText(shown);
}

QStringList DBComboBox::items() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

void DBComboBox::sortItems()
{
    if (!m_sorted || m_sorting)
        return;
    const QScopedValueRollback<bool> sorting(m_sorting, true);
    // In the order of names, as the learned lists are written.
    const QStringList list = PickLists::inNameOrder(items());
    if (list == items())
        return;
    const QString shown = currentText();
    const QSignalBlocker block(this);
    clear();
    addItems(list);
    setCurrentIndex(-1);
    setEditText(shown);
}

// --- lookup -------------------------------------------------------------------------------

// The window tints a field being written at every edit and post: the drop-down list keeps its
// own colours, which spares passing the palette down to the list and its scroll bars each time.
void DBComboBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        QWidget::changeEvent(event);
    else
        QComboBox::changeEvent(event);
}

DBLookupComboBox::DBLookupComboBox(QWidget *parent) : QComboBox(parent), FieldBound(this)
{
    setEditable(false);
    m_link->onRefresh = [this] { showKey(); };
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::choose);
}

void DBLookupComboBox::setReadOnly(bool on)
{
    m_link->setReadOnly(on);
}

void DBLookupComboBox::setListSource(DataSource *source)
{
    disconnect(m_listConnection);
    m_listSource = source;
    if (source)
        m_listConnection = connect(source, &DataSource::viewChanged, this, &DBLookupComboBox::reloadList);
    reloadList();
}

void DBLookupComboBox::setListField(const QString &field)
{
    m_listField = field;
    reloadList();
}

void DBLookupComboBox::setKeyField(const QString &field)
{
    m_keyField = field;
    reloadList();
}

// In a window that has not shown yet, the list is read and the list cursor follows the record
// only once the window shows: the program builds every window at start-up, and the time to
// the main window must not grow with the number of correspondents.
bool DBLookupComboBox::waitsForItsWindow()
{
    QWidget *shownIn = window();
    if (m_windowShown || shownIn == this || shownIn->isVisible()) {
        if (!m_waiting)
            return false;
        // Shown meanwhile (or moved into a shown window): the waiting work is done now.
        stopWaiting();
        return true;
    }
    if (m_watched != shownIn) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = shownIn;
        shownIn->installEventFilter(this);
    }
    m_waiting = true;
    return true;
}

void DBLookupComboBox::stopWaiting()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = nullptr;
    m_waiting = false;
    m_windowShown = true;
    reloadList(); // shows the record's key too
}

bool DBLookupComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == m_watched && m_waiting)
        stopWaiting();
    return QComboBox::eventFilter(watched, event);
}

void DBLookupComboBox::reloadList()
{
    if (waitsForItsWindow())
        return;
    const QScopedValueRollback<bool> showing(m_showing, true);
    m_places.clear();
    // The items are made in a model of their own and handed to the box at once: added one by
    // one, each would make the box update itself (a list of 300 correspondents at start-up).
    auto *items = new QStandardItemModel(this);
    auto addItem = [items](const QString &text, const QString &key) {
        auto *item = new QStandardItem(text);
        item->setData(key, Qt::UserRole);
        items->appendRow(item);
    };
    if (m_listSource && m_listSource->isActive() && !m_listField.isEmpty()) {
        const Cursor *list = m_listSource->cursor();
        if (list->pendingInsertPlace() >= 0) {
            // The record being inserted takes its place in the list, as a grid shows it.
            const int n = list->recordCount();
            for (int i = 0; i < n; ++i) {
                const Record r = list->recordAt(i);
                addItem(r.text(m_listField), r.text(keyField()));
            }
        } else {
            // One query for the whole list, not one per item.
            list->forEachRecord([&](const Record &r) { addItem(r.text(m_listField), r.text(keyField())); });
        }
        // Each key's first place, so that a move finds it without walking the list.
        for (int i = items->rowCount() - 1; i >= 0; --i)
            m_places.insert(items->item(i)->data(Qt::UserRole).toString(), i);
    }
    setModel(items); // the box lets go of the model it held, which was its own
    showKey();
}

void DBLookupComboBox::showKey()
{
    if (waitsForItsWindow())
        return;
    const QScopedValueRollback<bool> showing(m_showing, true);
    // Keys are compared as texts, so that a list keyed on another type still matches.
    const QString key = m_link->text();
    setCurrentIndex(key.isEmpty() ? -1 : m_places.value(key, -1));
    // Follow the current record with the list cursor (not through a disabled data source).
    if (!key.isEmpty() && m_link->isActive() && m_listSource && m_listSource->isActive() && !keyField().isEmpty()) {
        Cursor *list = m_listSource->cursor();
        if (list->text(keyField()) != key)
            guarded(this, [&] { list->locate({keyField()}, {key}); });
    }
}

void DBLookupComboBox::choose(int index)
{
    if (m_showing || index < 0)
        return;
    if (!m_link->edit()) {
        showKey();
        return;
    }
    guarded(this, [&] { m_link->writeText(itemData(index).toString()); });
    showKey();
}
