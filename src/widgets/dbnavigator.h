#pragma once

#include "data/cursor.h"
#include "data/datasource.h"

#include <QPointer>
#include <QWidget>
#include <array>
class QToolButton;

// The shortcut keys a navigator's hints name, e.g. "F1"; empty when the button has none.
struct NavigatorKeys
{
    QString insert, edit, post, cancel;
};

// The nine hints of a navigator over records of one kind, in the order of its buttons:
// "Premier patient", "Patient précédent", ..., "Valider modifications (F3)", "Annuler
// modifications (F4)". A feminine noun takes "Première", "précédente"...
QStringList navigatorHints(const QString &noun, bool feminine, const NavigatorKeys &keys = {});

// Nine buttons that move and edit the cursor of a data source. Each button is named after
// the navigator: "<name>First", "<name>Prior", "<name>Next", "<name>Last", "<name>Insert",
// "<name>Delete", "<name>Edit", "<name>Post", "<name>Cancel". First and prior are disabled at
// the start, next and last at the end; edit, insert and delete while editing; post and
// cancel are enabled only then. Delete asks "Supprimer l'enregistrement ?" first.
class DBNavigator : public QWidget
{
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel };
    static constexpr int ButtonCount = 9;

    explicit DBNavigator(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    // Hints in the order of the buttons.
    void setHints(const QStringList &hints);
    void setButtonVisible(Button b, bool visible);
    QToolButton *button(Button b) const { return m_buttons[size_t(b)]; }

    // The action of a button, as a click does it (errors shown).
    void trigger(Button b);

Q_SIGNALS:
    // After the action of a button.
    void clicked(DBNavigator::Button button);

private:
    void updateButtons();
    void nameButtons();

    QPointer<DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    std::array<QToolButton *, ButtonCount> m_buttons{};
};
