/*
 * Builds a row of nine tool buttons, one per Button value, that drive the cursor of a data source.
 * A click goes to trigger, which runs the matching cursor call inside guarded, emits clicked, then
 * refreshes which buttons are enabled. setDataSource replaces its signal connections so that
 * state, view and whole-record changes of the new source also call updateButtons. The buttons'
 * object names follow the navigator's own name. navigatorHints builds French tooltip texts in
 * button order for setHints.
 */
#include "dbnavigator.h"

#include "data/cursor.h"
#include "data/datasource.h"
#include "guard.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// The suffix is appended to the navigator's object name; the glyph is the button's text.
struct ButtonLook
{
    const char *suffix;
    const char16_t *glyph;
};

// Indexed by the Button value, so the order must match the enum: the constructor and nameButtons
// cast the index i to a Button.
constexpr ButtonLook Looks[DBNavigator::ButtonCount] = {
    {"First", u"|◀"}, {"Prior", u"◀"}, {"Next", u"▶"},  {"Last", u"▶|"},  {"Insert", u"+"},
    {"Delete", u"−"}, {"Edit", u"▲"},  {"Post", u"✓"}, {"Cancel", u"✗"},
};

} // namespace

DBNavigator::DBNavigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setText(QString::fromUtf16(Looks[i].glyph));
        b->setAutoRaise(false);
        layout->addWidget(b);
        m_buttons[size_t(i)] = b;
        // i is captured by value so each lambda triggers its own button.
        connect(b, &QToolButton::clicked, this, [this, i] { trigger(Button(i)); });
    }
    // Setting or changing the navigator's name renames all nine buttons.
    connect(this, &QObject::objectNameChanged, this, &DBNavigator::nameButtons);
    // With no source yet, c is null in updateButtons, so every button starts disabled.
    updateButtons();
}

void DBNavigator::nameButtons()
{
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[size_t(i)]->setObjectName(objectName() + QLatin1String(Looks[i].suffix));
}

void DBNavigator::setDataSource(DataSource *source)
{
    // The previous source's connections go first, so it no longer refreshes this navigator.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        m_connections << connect(source, &DataSource::stateChanged, this, &DBNavigator::updateButtons)
                      // A field written in the record (every keystroke) changes no button.
                      << connect(source, &DataSource::dataChanged, this,
                                 [this](const QString &field) {
                                     // Only a change with an empty field name refreshes the
                                     // buttons.
                                     if (field.isEmpty())
                                         updateButtons();
                                 })
                      << connect(source, &DataSource::viewChanged, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

QStringList navigatorHints(const QString &noun, bool feminine, const NavigatorKeys &keys)
{
    // Only the first letter is raised; an empty noun stays empty.
    const QString capitalised = noun.left(1).toUpper() + noun.mid(1);
    const QString e = feminine ? QStringLiteral("e") : QString();
    auto withKey = [](const QString &hint, const QString &key) {
        // E.g. "Insérer patient" with key "F2" gives "Insérer patient (F2)"; with no key, the bare
        // hint.
        return key.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, key);
    };
    return {(feminine ? QStringLiteral("Première ") : QStringLiteral("Premier ")) + noun,
            capitalised + QStringLiteral(" précédent") + e,
            capitalised + QStringLiteral(" suivant") + e,
            (feminine ? QStringLiteral("Dernière ") : QStringLiteral("Dernier ")) + noun,
            withKey(QStringLiteral("Insérer ") + noun, keys.insert),
            QStringLiteral("Supprimer ") + noun,
            withKey(QStringLiteral("Modifier ") + noun, keys.edit),
            withKey(QStringLiteral("Valider modifications"), keys.post),
            withKey(QStringLiteral("Annuler modifications"), keys.cancel)};
}

void DBNavigator::setHints(const QStringList &hints)
{
    // Tooltips only: a status tip would cover the window's status panels under the pointer.
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[size_t(i)]->setToolTip(hints.value(i));
}

void DBNavigator::setButtonVisible(Button b, bool visible)
{
    button(b)->setVisible(visible);
}

void DBNavigator::updateButtons()
{
    // An absent or inactive source counts as no cursor, disabling every button.
    const Cursor *c = m_source && m_source->isActive() ? m_source->cursor() : nullptr;
    const bool editing = c && c->isEditing();
    const bool browsing = c && !editing;
    auto enable = [this](Button b, bool on) { button(b)->setEnabled(on); };
    enable(Button::First, c && !c->bof());
    enable(Button::Prior, c && !c->bof());
    enable(Button::Next, c && !c->eof());
    enable(Button::Last, c && !c->eof());
    enable(Button::Insert, browsing);
    // browsing implies c is non-null, so the isEmpty call is reached only with a cursor.
    enable(Button::Delete, browsing && !c->isEmpty());
    enable(Button::Edit, browsing);
    enable(Button::Post, editing);
    enable(Button::Cancel, editing);
}

void DBNavigator::trigger(Button b)
{
    Cursor *c = m_source && m_source->isActive() ? m_source->cursor() : nullptr;
    if (!c)
        return;
    // Answering no leaves the cursor untouched and skips the refresh below.
    if (b == Button::Delete && !MessageBox::askYesNo(this, QStringLiteral("Supprimer l'enregistrement ?")))
        return;
    guarded(this, [&] {
        switch (b) {
        case Button::First: c->first(); break;
        case Button::Prior: c->prior(); break;
        case Button::Next: c->next(); break;
        case Button::Last: c->last(); break;
        case Button::Insert: c->insert(); break;
        case Button::Delete: c->remove(); break;
        case Button::Edit: c->edit(); break;
        case Button::Post: c->post(); break;
        case Button::Cancel: c->cancel(); break;
        }
        // Reached only if the cursor call returned normally.
        Q_EMIT clicked(b);
    });
    // Refreshed after every action that got past the checks above.
    updateButtons();
}
