#pragma once

#include "data/cursor.h"
#include "data/datasource.h"
#include "fieldbound.h"
#include "writingtint.h"

#include <QComboBox>
#include <QHash>
#include <QPointer>

// An editable combo box bound to a field: the program sets its items; a choice or what is
// typed reaches the field at once.
class DBComboBox : public QComboBox, public FieldBound
{
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);
    DBComboBox(DataSource *source, const QString &field, QWidget *parent = nullptr);

    void setReadOnly(bool on);
    bool isReadOnly() const;
    // The writing tint, on the box and its edit.
    void setTinted(bool on);
    bool isTinted() const { return m_tinted; }

    // Sorted items keep themselves in order (case-insensitive, as the old lists did).
    void setSorted(bool on);
    bool isSorted() const { return m_sorted; }
    void setItems(const QStringList &items);
    QStringList items() const;

protected:
    void changeEvent(QEvent *event) override;
    void initStyleOption(QStyleOptionComboBox *option) const override;

private:
    void write(const QString &text);
    void sortItems();

    TintedLineEdit *m_edit;
    bool m_tinted = false;
    bool m_sorted = false;
    bool m_sorting = false;
};

// A combo box that shows a key field of the current record and offers the values of another
// cursor (the list). Whenever the current record changes, the list cursor is located on the
// record whose key equals the field's value; choosing an item writes its key.
class DBLookupComboBox : public QComboBox, public FieldBound
{
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    void setReadOnly(bool on);

    // The list: its data source, the field shown, and the key field (the shown one by default).
    void setListSource(DataSource *source);
    DataSource *listSource() const { return m_listSource; }
    void setListField(const QString &field);
    void setKeyField(const QString &field);
    QString keyField() const { return m_keyField.isEmpty() ? m_listField : m_keyField; }

    // Re-reads the list's values.
    void reloadList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool waitsForItsWindow();
    void stopWaiting();
    void showKey();
    void choose(int index);

    QPointer<DataSource> m_listSource;
    QMetaObject::Connection m_listConnection;
    QString m_listField, m_keyField;
    QHash<QString, int> m_places; // the list's keys and their item numbers
    bool m_showing = false;
    bool m_waiting = false; // the list and the record wait for the window to show
    bool m_windowShown = false;
    QPointer<QWidget> m_watched; // the window waited for
};
