// The letters page and its twin, the results page: modes, the author and its details, the
// alert lights, the learned types, and the correspondent editor shown in place of the text.
#include "patients/fiche_pa.h"

#include "widgets/windowrequests.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/datasource.h"
#include "data/dates.h"
#include "data/picklists.h"
#include "patients/fiche_pa_documentpage.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/fieldlink.h"
#include "widgets/guard.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// The base colour painted behind the page's editable controls while writing. In reading mode each
// control gets back the application palette's base for its own class instead.
const QColor WriteColour(176, 176, 255);

// Changes only the Base role of the widget's palette and keeps its other colours. Writing paints
// WriteColour; reading restores the default base that QApplication gives this widget.
void paintBase(QWidget *w, bool writing)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, writing ? WriteColour : QApplication::palette(w).color(QPalette::Base));
    w->setPalette(palette);
}

} // namespace

// Binds one page to the letters' or the results' table, source and learned-types field. It finds
// each control by object name with "Cour" or "Labo" put in place of %1, so "DBEdit%1Date" gives
// DBEditCourDate on the letters page. It then connects the buttons, menu entries, calendar, search
// box, town box and table events to the window's handler of the matching name, and ends in reading
// mode with the current record shown.
void TFichePa::wireDocumentPage(DocumentPage &page, bool letters)
{
    page.letters = letters;
    page.table = letters ? TableCour : TableLabo;
    page.source = letters ? DataSourceCour : DataSourceLabo;
    page.listField = letters ? QStringLiteral("LETTRES") : QStringLiteral("EXAMENS");
    const QString kind = letters ? QStringLiteral("Cour") : QStringLiteral("Labo");
    // Each lookup must find its control. In a debug build, Q_ASSERT stops at a name the form
    // lacks, so renaming a control in the form means renaming its pattern here.
    auto find = [&]<typename T>(T *&member, const char *pattern) {
        member = findChild<T *>(QString::fromLatin1(pattern).arg(kind));
        Q_ASSERT(member);
    };
    find(page.date, "DBEdit%1Date");
    find(page.picker, "DateTimePicker%1");
    find(page.type, "DBComboBox%1Type");
    find(page.authorBox, "DBComboBox%1Auteur");
    find(page.authorList, "DBLookupComboBox%1Auteur");
    find(page.alert, "DBCheckBox%1");
    find(page.green, "SpeedButton%1Vert");
    find(page.red, "SpeedButton%1Rouge");
    find(page.withAuthor, "Panel%1Avec");
    find(page.withoutAuthor, "Panel%1Sans");
    find(page.text, "DBMemo%1Texte");
    find(page.editor, "PanelCorresp%1");
    find(page.search, "EditRechercheCorresp%1");
    find(page.name, "DBEditCorresp%1Nom");
    find(page.postalCode, "DBEditCorresp%1CP");
    find(page.town, "DBComboBoxCorresp%1Ville");

    // The author: a list of the correspondents' names while writing, keyed on the name.
    page.authorList->setDataSource(page.source);
    // The list shows the main window's correspondents by NOM and writes the chosen name into the
    // author field. The stored author is therefore the correspondent's name text, which
    // documentDataChange later searches for.
    page.authorList->setDataField(page.field("AUTEUR"));
    page.authorList->setListSource(m_data.correspondentsSource());
    page.authorList->setListField(QStringLiteral("NOM"));
    // The author's details go in a label of their own inside the with-author panel, with small
    // margins. Its text is selectable by mouse, so an address or phone number can be copied from
    // it.
    page.authorText = new QLabel(page.withAuthor);
    page.authorText->setObjectName(QStringLiteral("LabelAuteur%1").arg(kind));
    page.authorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *details = new QVBoxLayout(page.withAuthor);
    details->setContentsMargins(4, 2, 4, 2);
    details->addWidget(page.authorText);
    // The type box and the picker report their focus events to this window's filter, which hands
    // them to documentPagesFilter. The picker's focus-in sets today's date, and the type box's
    // focus-out learns a new type.
    page.type->installEventFilter(this);
    page.picker->installEventFilter(this);
    // The picker and its calendar both use French names and display a two-digit year, for example
    // 05/03/24.
    page.picker->setLocale(QLocale(QLocale::French, QLocale::France));
    page.picker->setDisplayFormat(QStringLiteral("dd/MM/yy"));
    page.picker->calendarWidget()->setLocale(page.picker->locale());

    using H = void (TFichePa::*)();
    // run turns a member handler into a slot that calls it inside guarded. Every signal connected
    // below therefore goes through the same wrapper as the window's other handlers.
    auto run = [this](H handler) { return [this, handler] { guarded(this, [&] { (this->*handler)(); }); }; };
    auto button = [&](const char *pattern) { return findChild<QToolButton *>(QString::fromLatin1(pattern).arg(kind)); };
    const H corresp = letters ? &TFichePa::ToolButtonCorrespCourClick : &TFichePa::ToolButtonCorrespLaboClick;
    const H texte = letters ? &TFichePa::ToolButtonTexteCourClick : &TFichePa::ToolButtonTexteLaboClick;
    const H capture = letters ? &TFichePa::ToolButtonCapturerCourClick : &TFichePa::ToolButtonCapturerLaboClick;
    const H closeUp = letters ? &TFichePa::DateTimePickerCourCloseUp : &TFichePa::DateTimePickerLaboCloseUp;
    connect(button("ToolButtonCorresp%1"), &QToolButton::clicked, this, run(corresp));
    connect(button("ToolButtonTexte%1"), &QToolButton::clicked, this, run(texte));
    connect(button("ToolButtonCapturer%1"), &QToolButton::clicked, this, run(capture));
    QMenu *menu = letters ? MenuCourrier : MenuExamen;
    connect(menu->findChild<QAction *>(letters ? QStringLiteral("MenuTexteCourrier") : QStringLiteral("MenuTexteExamen")),
            &QAction::triggered, this, run(texte));
    connect(menu->findChild<QAction *>(letters ? QStringLiteral("MenuCorrespCourrier") : QStringLiteral("MenuCorrespExamen")),
            &QAction::triggered, this, run(corresp));
    // A single click and an activation on the calendar both close it up into the date field.
    for (auto signal : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
        connect(page.picker->calendarWidget(), signal, this, run(closeUp));
    connect(page.search, &QLineEdit::textChanged, this,
            run(letters ? &TFichePa::EditRechercheCorrespCourChange : &TFichePa::EditRechercheCorrespLaboChange));
    connect(findChild<QToolButton *>(QStringLiteral("SpeedButtonDupliCorresp%1").arg(kind)), &QToolButton::clicked,
            this, run(letters ? &TFichePa::SpeedButtonDupliCorrespCourClick : &TFichePa::SpeedButtonDupliCorrespLaboClick));
    const H townChange = letters ? &TFichePa::DBComboBoxCorrespCourVilleChange : &TFichePa::DBComboBoxCorrespLaboVilleChange;
    // textEdited fires only for typing, not for text set from code, and activated fires for a pick
    // from the list. Both look up the town's postal code.
    connect(page.town->lineEdit(), &QLineEdit::textEdited, this, run(townChange));
    connect(page.town, &QComboBox::activated, this, run(townChange));

    const H dataChange = letters ? &TFichePa::DataSourceCourDataChange : &TFichePa::DataSourceLaboDataChange;
    connect(page.source, &DataSource::dataChanged, this, run(dataChange));
    // The details follow the main window's correspondent cursor, and its records as they
    // change through the editor.
    connect(m_data.correspondentsSource(), &DataSource::dataChanged, this, [this, &page] {
        // A change of the correspondents' cursor redraws this page only while the page's own
        // source is enabled. With the source disabled, the page ignores it.
        if (page.source->isEnabled())
            guarded(this, [&] { documentDataChange(page); });
    });

    // Each table event gets one handler. Post, cancel and delete share the same handler, which
    // returns the page to reading mode, since each of them ends the table's editing.
    Cursor::Events &events = page.table->events;
    if (letters) {
        events.onNewRecord.set([this](Cursor &) { TableCourNewRecord(); });
        events.afterInsert.set([this](Cursor &) { TableCourAfterInsert(); });
        events.afterEdit.set([this](Cursor &) { TableCourAfterEdit(); });
        {
            const Cursor::Handler handler = [this](Cursor &) { TableCourAfterPost(); };
            events.afterPost.set(handler);
            events.afterCancel.set(handler);
            events.afterDelete.set(handler);
        }
    } else {
        events.onNewRecord.set([this](Cursor &) { TableLaboNewRecord(); });
        events.afterInsert.set([this](Cursor &) { TableLaboAfterInsert(); });
        events.afterEdit.set([this](Cursor &) { TableLaboAfterEdit(); });
        {
            const Cursor::Handler handler = [this](Cursor &) { TableLaboAfterPost(); };
            events.afterPost.set(handler);
            events.afterCancel.set(handler);
            events.afterDelete.set(handler);
        }
    }
    // The page starts in reading mode and shows the current record's author and alert state at
    // once, without waiting for a data change.
    documentMode(page, false);
    documentDataChange(page);
}

// --- events and modes ----------------------------------------------------------------------

void TFichePa::documentNewRecord(DocumentPage &page)
{
    // A new record takes focus on the date and sets MARQ to false. The new document thus starts
    // without an alert, and documentDataChange shows the green light rather than neither light.
    page.date->setFocus();
    page.table->setBool(page.field("MARQ"), false);
}

void TFichePa::TableCourNewRecord() { documentNewRecord(*m_cour); }
void TFichePa::TableLaboNewRecord() { documentNewRecord(*m_labo); }

void TFichePa::TableCourAfterInsert()
{
    // Inserting and editing take the same path: a history entry through HistoriqueAjout, then
    // writing mode. AfterEdit simply calls AfterInsert.
    HistoriqueAjout();
    ModeEcritureCour();
}

void TFichePa::TableLaboAfterInsert()
{
    HistoriqueAjout();
    ModeEcritureLabo();
}

void TFichePa::TableCourAfterEdit() { TableCourAfterInsert(); }
void TFichePa::TableLaboAfterEdit() { TableLaboAfterInsert(); }
// After post, cancel and delete. Every write of the table layer is already on disk.
void TFichePa::TableCourAfterPost() { ModeLectureCour(); }
void TFichePa::TableLaboAfterPost() { ModeLectureLabo(); }
void TFichePa::ModeLectureCour() { documentMode(*m_cour, false); }
void TFichePa::ModeLectureLabo() { documentMode(*m_labo, false); }
void TFichePa::ModeEcritureCour() { documentMode(*m_cour, true); }
void TFichePa::ModeEcritureLabo() { documentMode(*m_labo, true); }

// Reading and writing differ in several ways: the read-only state, the base colour, and whether
// the picker and type box are enabled. The author control differs too: the plain box shows while
// reading and the correspondents' list while writing. The alert check box shows only while
// writing.
void TFichePa::documentMode(DocumentPage &page, bool writing)
{
    page.date->setReadOnly(!writing);
    page.text->setReadOnly(!writing);
    for (QWidget *w : std::initializer_list<QWidget *>{page.date, page.text, page.picker, page.authorBox, page.type,
                                                       page.authorList})
        paintBase(w, writing);
    page.picker->setEnabled(writing);
    page.type->setEnabled(writing);
    page.type->setReadOnly(!writing);
    page.authorBox->setVisible(!writing);
    page.authorList->setVisible(writing);
    page.alert->setVisible(writing);
}

// --- the current document ------------------------------------------------------------------

QString TFichePa::authorDetails() const
{
    // Builds the author's card from the main window's correspondent cursor, which
    // documentDataChange has moved onto the author. The lines are speciality, address, "CP VILLE",
    // two phone lines and email. Empty lines are dropped, so a correspondent with only an email
    // gives a single line.
    const Cursor *c = m_data.correspondents();
    auto line = [c](const char *label, const char *field) {
        const QString value = c->text(QString::fromLatin1(field));
        // A labelled line is empty when its field is empty, so no bare label such as "Fax : " is
        // ever shown.
        return value.isEmpty() ? QString() : QString::fromUtf8(label) + value;
    };
    QStringList lines;
    lines << c->text(QStringLiteral("SPECIALITE")) << c->text(QStringLiteral("ADRESSE"))
          << (c->text(QStringLiteral("CP")) + QLatin1Char(' ') + c->text(QStringLiteral("VILLE"))).trimmed();
    // With TEL1 empty and TEL2 "0102", the join gives "   Tél 2 : 0102", and trimmed removes the
    // leading spaces.
    const QString phones = QStringList{line("Tél 1 : ", "TEL1"), line("Tél 2 : ", "TEL2")}.join(QStringLiteral("   ")).trimmed();
    const QString others = QStringList{line("Fax : ", "TEL3"), line("Port : ", "TEL4")}.join(QStringLiteral("   ")).trimmed();
    lines << phones << others << c->text(QStringLiteral("EMAIL"));
    // This drops every part left empty: a missing speciality, an address, a blank "CP VILLE" after
    // trimming, and phone lines or an email with no value.
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

// Redraws the page for the current record. It moves the correspondents' cursor onto the author,
// sets the alert lights from MARQ, and then shows either the author's details or the
// without-author panel.
void TFichePa::documentDataChange(DocumentPage &page)
{
    // With the page's source inactive there is no record to show, and the controls are left as
    // they are.
    if (!page.source->isActive())
        return;
    // The main window's correspondent cursor on the author, compared name for name.
    const QString author = page.table->text(page.field("AUTEUR"));
    Cursor *correspondents = m_data.correspondents();
    // The search may land on a name that differs only in case; the move notifies this
    // handler again, which must not search again.
    if (!author.isEmpty() && correspondents->text(QStringLiteral("NOM")) != author && !page.followingAuthor) {
        // The flag is set only for the locate and is restored when the block ends, even on an
        // exception. The nested notification caused by the move therefore skips the search.
        const QScopedValueRollback<bool> following(page.followingAuthor, true);
        correspondents->locate({QStringLiteral("NOM")}, {author});
    }

    const QString mark = page.field("MARQ");
    // An empty table that is not being edited, or a record whose MARQ is null, leaves both lights
    // disabled but as visible as they were. Otherwise exactly one light is visible and enabled:
    // red when MARQ is true, green when it is false.
    if (page.table->isEmpty() && !page.table->isEditing()) {
        page.red->setEnabled(false);
        page.green->setEnabled(false);
    } else if (page.table->isNull(mark)) {
        page.red->setEnabled(false);
        page.green->setEnabled(false);
    } else {
        const bool alert = page.table->asBool(mark);
        page.red->setVisible(alert);
        page.red->setEnabled(alert);
        page.green->setVisible(!alert);
        page.green->setEnabled(!alert);
    }

    // known holds only when the cursor sits on exactly the author's name. A name that differs only
    // in case shows the without-author panel and no details.
    const bool known = !author.isEmpty() && correspondents->text(QStringLiteral("NOM")) == author;
    page.withAuthor->setVisible(known);
    page.withoutAuthor->setVisible(!known);
    if (known)
        page.authorText->setText(authorDetails());
}

void TFichePa::DataSourceCourDataChange() { documentDataChange(*m_cour); }
void TFichePa::DataSourceLaboDataChange() { documentDataChange(*m_labo); }

// When focus leaves the type box holding a text that is not among its items, the text joins the
// settings' learned list for this page (LETTRES or EXAMENS). The box's items are then refilled
// from that list.
void TFichePa::documentTypeExit(DocumentPage &page)
{
    const QString value = page.type->currentText();
    if (value.isEmpty() || page.type->items().contains(value))
        return;
    // Learned into the list as it is stored now, not as the box was filled: a type added on
    // the settings page since then stays.
    Cursor *lists = m_data.lists();
    // If withEntry returns the stored list unchanged, the box is refilled but nothing is written
    // to the settings.
    const QString stored = lists->text(page.listField);
    const QString learned = PickLists::withEntry(stored, value);
    page.type->setItems(PickLists::lines(learned));
    if (learned == stored)
        return;
    // The record is opened for editing only when it is not already in edit, so an edit already in
    // progress is joined rather than restarted. post then writes it at once.
    if (!lists->isEditing())
        lists->edit();
    lists->setText(page.listField, learned);
    lists->post();
}

void TFichePa::DBComboBoxCourTypeExit() { documentTypeExit(*m_cour); }
void TFichePa::DBComboBoxLaboTypeExit() { documentTypeExit(*m_labo); }

// Focus on the picker puts today's date from the data module's clock into it, so its calendar
// opens on today.
void TFichePa::DateTimePickerCourEnter() { m_cour->picker->setDate(m_data.clock().today()); }
void TFichePa::DateTimePickerLaboEnter() { m_labo->picker->setDate(m_data.clock().today()); }

// A date picked in the calendar counts only while the table is editing; in reading mode the pick
// is ignored. The date, in the text form Dates::toText gives, is written both to the edit box and
// to the table's DATE field.
void TFichePa::documentPickerCloseUp(DocumentPage &page)
{
    if (!page.table->isEditing())
        return;
    const QString text = Dates::toText(page.picker->calendarWidget()->selectedDate());
    page.date->setText(text);
    page.table->setText(page.field("DATE"), text);
}

void TFichePa::DateTimePickerCourCloseUp() { documentPickerCloseUp(*m_cour); }
void TFichePa::DateTimePickerLaboCloseUp() { documentPickerCloseUp(*m_labo); }

// Does nothing until both pages exist. A focus loss caused by a popup, such as the type box's own
// drop-down list, is not treated as leaving the box, so a type is learned only when focus really
// leaves.
void TFichePa::documentPagesFilter(QObject *watched, QEvent *event)
{
    if (!m_cour || !m_labo)
        return;
    if (event->type() == QEvent::FocusIn) {
        // DateTimePickerCon is a picker from outside these two pages, but its focus-in is routed
        // through here as well.
        if (watched == DateTimePickerCon)
            guarded(this, [this] { DateTimePickerConEnter(); });
        else if (watched == m_cour->picker)
            guarded(this, [this] { DateTimePickerCourEnter(); });
        else if (watched == m_labo->picker)
            guarded(this, [this] { DateTimePickerLaboEnter(); });
    } else if (event->type() == QEvent::FocusOut
               && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == m_cour->type)
            guarded(this, [this] { DBComboBoxCourTypeExit(); });
        else if (watched == m_labo->type)
            guarded(this, [this] { DBComboBoxLaboTypeExit(); });
    }
}

// --- the correspondent editor -------------------------------------------------------------

void TFichePa::showCorrespondentEditor(DocumentPage &page, bool on)
{
    // The editor and the text occupy the same place, so exactly one of them is visible. Showing
    // the editor puts focus in its search box.
    page.text->setVisible(!on);
    page.editor->setVisible(on);
    if (on)
        page.search->setFocus();
}

void TFichePa::ToolButtonCorrespCourClick() { showCorrespondentEditor(*m_cour, true); }
void TFichePa::ToolButtonCorrespLaboClick() { showCorrespondentEditor(*m_labo, true); }
void TFichePa::ToolButtonTexteCourClick() { showCorrespondentEditor(*m_cour, false); }
void TFichePa::ToolButtonTexteLaboClick() { showCorrespondentEditor(*m_labo, false); }

void TFichePa::EditRechercheCorrespCourChange()
{
    // Each change of the search text moves the window's correspondent table to its nearest match
    // for the typed text.
    TableCorresp->findNearest({m_cour->search->text()});
}

void TFichePa::EditRechercheCorrespLaboChange()
{
    TableCorresp->findNearest({m_labo->search->text()});
}

// Starts a new correspondent from the one shown. It reads what the editor's boxes display, then
// inserts a record and fills the same fields with that text. Only the name is left empty, ready to
// be typed.
void TFichePa::duplicateCorrespondent(DocumentPage &page)
{
    page.name->setFocus();
    const QString kind = page.letters ? QStringLiteral("Cour") : QStringLiteral("Labo");
    const std::pair<const char *, const char *> boxes[] = {
        {"SPECIALITE", "DBEditCorresp%1Specialite"}, {"ADRESSE", "DBEditCorresp%1Adresse"},
        {"CP", "DBEditCorresp%1CP"},                 {"VILLE", "DBComboBoxCorresp%1Ville"},
        {"EMAIL", "DBEditCorresp%1Email"},           {"TEL1", "DBEditCorresp%1Tel1"},
        {"TEL2", "DBEditCorresp%1Tel2"},             {"TEL3", "DBEditCorresp%1Tel3"},
        {"TEL4", "DBEditCorresp%1Tel4"}};
    QList<std::pair<QString, QString>> shown;
    for (const auto &[field, box] : boxes) {
        const QString name = QString::fromLatin1(box).arg(kind);
        QString text;
        // A box name finds either a line edit or a combo box: VILLE is a combo box, the others are
        // line edits. When neither is found, the field gets empty text.
        if (const auto *edit = findChild<QLineEdit *>(name))
            text = edit->text();
        if (const auto *combo = findChild<QComboBox *>(name))
            text = combo->currentText();
        shown.append({QString::fromLatin1(field), text});
    }
    // What was typed into the correspondent shown is kept, as any move would keep it.
    TableCorresp->checkBrowseMode();
    TableCorresp->insert();
    for (const auto &[field, text] : shown)
        TableCorresp->setText(field, text);
    // Focus is set again once the fields are filled, so typing starts in the name box of this
    // page.
    page.name->setFocus();
}

void TFichePa::SpeedButtonDupliCorrespCourClick() { duplicateCorrespondent(*m_cour); }
void TFichePa::SpeedButtonDupliCorrespLaboClick() { duplicateCorrespondent(*m_labo); }

// Before any insert into the correspondents' table, focus goes to the name box of whichever page
// is on show, letters or results. On any other page, focus stays where it is.
void TFichePa::TableCorrespBeforeInsert()
{
    if (TabControlPa->currentIndex() == PageCourrier)
        m_cour->name->setFocus();
    else if (TabControlPa->currentIndex() == PageLabo)
        m_labo->name->setFocus();
}

// Picking or typing a town fills in the postal code known for it; a town with no known code
// changes nothing. While the correspondents' table is editing, the code goes into its CP field;
// otherwise only the box displays it.
void TFichePa::correspondentTownChange(DocumentPage &page)
{
    const QString code = m_data.postalCodeOf(page.town->currentText());
    if (code.isEmpty())
        return;
    if (TableCorresp->isEditing())
        TableCorresp->setText(QStringLiteral("CP"), code);
    else
        page.postalCode->setText(code);
}

void TFichePa::DBComboBoxCorrespCourVilleChange() { correspondentTownChange(*m_cour); }
void TFichePa::DBComboBoxCorrespLaboVilleChange() { correspondentTownChange(*m_labo); }
