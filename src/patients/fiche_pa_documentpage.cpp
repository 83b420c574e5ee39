// The letters page and its twin, the results page: modes, the author and its details, the
// alert lights, the learned types, the correspondent editor shown in place of the text, and the
// capture of the document shown.
#include "patients/fiche_pa_documentpage.h"

#include "data/clock.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/datasource.h"
#include "data/dates.h"
#include "data/picklists.h"
#include "patients/fiche_pa_util.h"
#include "patients/patientpagehost.h"
#include "widgets/comboitems.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/messagebox.h"
#include "widgets/windowrequests.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

using namespace FichePaUtil;

namespace {

// Builds an auto-raised tool button with a hint, an object name and a UTF-8 caption. wire() later
// finds these buttons by object name through the page's recursive findChild, so the name passed
// here must stay in step with the pattern used there.
QToolButton *toolButton(QWidget *parent, const QString &name, const char *text, const char *hint)
{
    auto *b = hinted(new QToolButton(parent), hint);
    b->setObjectName(name);
    b->setText(QString::fromUtf8(text));
    b->setAutoRaise(true);
    return b;
}

} // namespace

// The kind picks which cursor, source and pick-list field the page uses. build() must run before
// wire(): wire looks buttons up by object name and uses m_town, m_search, m_withAuthor and the
// author boxes that build creates.
DocumentPage::DocumentPage(Kind kind, DataModule &dataModule, WindowRequests &requests, PatientPageHost &host,
                           QMenu *menu, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_data(dataModule), m_requests(requests), m_host(host)
{
    setObjectName(letters() ? QStringLiteral("PanelCourrier") : QStringLiteral("PanelLabo"));
    m_table = letters() ? m_data.letters() : m_data.results();
    m_source = letters() ? m_data.lettersSource() : m_data.resultsSource();
    m_correspondents = m_data.patientCorrespondents();
    m_correspondentsSource = m_data.patientCorrespondentsSource();
    m_listField = letters() ? QStringLiteral("LETTRES") : QStringLiteral("EXAMENS");
    build();
    wire(menu);
}

// Only the direct children are deleted here; their own children go with them.
DocumentPage::~DocumentPage()
{
    // The controls go first: their last signals still reach this page's handlers.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // The cursor comes from the data module, and its handlers capture this page. Emptying them
    // keeps a later insert, edit or post from calling into a destroyed page.
    m_table->events = {};
}

// Fills %1 with the page's short name. For example, "DBGrid%1" gives "DBGridCour" on the letters
// page and "DBGridLabo" on the results page, so the two pages never share object names.
QString DocumentPage::name(const char *pattern) const
{
    return QString::fromLatin1(pattern).arg(letters() ? QStringLiteral("Cour") : QStringLiteral("Labo"));
}

// Appends the table suffix, so "DATE" reads the column "DATECOUR" for letters and "DATELABO" for
// results.
QString DocumentPage::field(const char *stem) const
{
    return QString::fromLatin1(stem) + (letters() ? QStringLiteral("COUR") : QStringLiteral("LABO"));
}

// Picks the letters or the results wording; both pointers must be string literals, as they are
// returned as they came.
const char *DocumentPage::text(const char *forLetters, const char *forResults) const
{
    return letters() ? forLetters : forResults;
}

QWidget *DocumentPage::correspondentEditor() const
{
    return m_editor;
}

// --- building ------------------------------------------------------------------------------

void DocumentPage::build()
{
    // The layout is a toolbar on top, then the document list on the left (stretch 2) and the
    // details of the current document on the right (stretch 3).
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    column->addWidget(buildToolBar());

    auto *body = new QHBoxLayout;
    // The list of documents and its navigator.
    auto *left = new QVBoxLayout;
    m_grid = hinted(named(new DBGrid(this), name("DBGrid%1")), text("Choisir un courrier", "Choisir un examen"));
    // The list only chooses a document; editing happens in the boxes on the right.
    m_grid->setReadOnly(true);
    m_grid->setDataSource(m_source);
    m_grid->setColumns({{field("DATE"), QStringLiteral("Date")},
                        {field("TYPE"), QStringLiteral("Type")},
                        {field("AUTEUR"), QStringLiteral("Auteur")}});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(m_grid, 1);
    auto *nav = named(new DBNavigator(this), name("DBNavigator%1"));
    nav->setDataSource(m_source);
    // The navigator hints name F9 and F10 on the letters page and F11 and F12 on the results page,
    // with the other two slots left empty.
    const NavigatorKeys keys = letters() ? NavigatorKeys{{}, QStringLiteral("F9"), QStringLiteral("F10"), {}}
                                         : NavigatorKeys{{}, QStringLiteral("F11"), QStringLiteral("F12"), {}};
    nav->setHints(navigatorHints(letters() ? QStringLiteral("courrier") : QStringLiteral("examen"), false, keys));
    left->addWidget(nav);
    body->addLayout(left, 2);

    auto *right = new QVBoxLayout;
    auto *head = new QGridLayout;
    buildHeader(head);
    right->addLayout(head);
    // The author's particulars, with and without a correspondent.
    auto *with = hinted(named(new QFrame(this), name("Panel%1Avec")), "Coordonnées de l'auteur");
    with->setFrameShape(QFrame::StyledPanel);
    with->hide();
    auto *without = named(new QFrame(this), name("Panel%1Sans"));
    without->setFrameShape(QFrame::Panel);
    without->setFrameShadow(QFrame::Sunken);
    without->setMinimumHeight(40);
    right->addWidget(with);
    right->addWidget(without);
    m_withAuthor = with;
    m_withoutAuthor = without;
    // The text and the correspondent editor share the same stretch in the right column. The editor
    // starts hidden, and showCorrespondentEditor shows one of them at a time.
    m_text = hinted(named(new DBMemo(m_source, field("TEXT"), this), name("DBMemo%1Texte")),
                    text("Texte du courrier", "Détails de l'examen"));
    m_text->setReadOnly(true);
    right->addWidget(m_text, 1);
    m_editor = buildCorrespondentEditor();
    right->addWidget(m_editor, 1);
    body->addLayout(right, 3);
    column->addLayout(body, 1);
}

QWidget *DocumentPage::buildToolBar()
{
    // The buttons' object names are what wire() connects on, so renaming one here silently drops
    // its handler.
    auto *bar = named(new QWidget(this), name("ToolBar%1"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(toolButton(bar, name("ToolButtonCorresp%1"), "Correspondants", "Gestion des correspondants"));
    row->addWidget(toolButton(bar, name("ToolButtonTexte%1"), "Texte", text("Texte du courrier", "Texte des examens")));
    row->addWidget(toolButton(bar, name("ToolButtonCapturer%1"), "Capturer",
                              text("Capturer le courrier", "Capturer l'examen")));
    row->addWidget(toolButton(bar, name("ToolButtonVoir%1"), "Capture", "Voir la capture"));
    row->addStretch(1);
    return bar;
}

// Date, type, author and the alert lights of the current document.
void DocumentPage::buildHeader(QGridLayout *head)
{
    // The date box stays read-only until writing mode. In writing mode the picker supplies the
    // date through DateTimePickerCloseUp.
    m_date = hinted(named(new DBEdit(m_source, field("DATE"), this), name("DBEdit%1Date")),
                    text("Date du courrier", "Date de l'examen"));
    m_date->setReadOnly(true);
    // The picker starts on today's date and stays disabled until applyMode switches to writing.
    m_picker = named(new QDateEdit(m_data.clock().today(), this), name("DateTimePicker%1"));
    m_picker->setCalendarPopup(true);
    m_picker->setEnabled(false);
    m_type = hinted(named(new DBComboBox(m_source, field("TYPE"), this), name("DBComboBox%1Type")),
                    text("Type du courrier", "Type d'examen"));
    m_type->setSorted(true);
    m_type->setEnabled(false);
    m_authorBox = hinted(named(new DBComboBox(m_source, field("AUTEUR"), this), name("DBComboBox%1Auteur")),
                         text("Auteur du courrier", "Auteur de l'examen"));
    m_authorBox->setReadOnly(true);
    m_authorBox->setEnabled(false);
    // The lookup list takes the same grid cell as the read-only author box; applyMode shows the
    // list while writing and the box while reading.
    m_authorList = named(new DBLookupComboBox(this), name("DBLookupComboBox%1Auteur"));
    m_authorList->hide();
    m_alert = hinted(named(new DBCheckBox(m_source, field("MARQ"), this), name("DBCheckBox%1")), "Activer les diodes");
    m_alert->setText(QStringLiteral("Alerte :"));
    // Grey is a mark of its own: no light on.
    m_alert->setGreyByClick(true);
    m_alert->hide();
    // Each light is a 14-pixel rounded button in a fixed colour. Green and red share one cell, and
    // the alert mark decides which of them is visible.
    auto light = [&](const char *pattern, const char *colour) {
        auto *b = named(new QToolButton(this), name(pattern));
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 6px; }").arg(QLatin1String(colour)));
        b->setFixedSize(14, 14);
        return b;
    };
    m_green = light("SpeedButton%1Vert", "#20b020");
    m_red = light("SpeedButton%1Rouge", "#d02020");
    m_red->hide();
    // Row 0 holds date, picker and type; row 1 holds the author, the alert box and the lights.
    head->addWidget(label(this, "", "Date"), 0, 0);
    head->addWidget(m_date, 0, 1);
    head->addWidget(m_picker, 0, 2);
    head->addWidget(label(this, "", "Type"), 0, 3);
    head->addWidget(m_type, 0, 4);
    head->addWidget(label(this, "", "Auteur"), 1, 0);
    head->addWidget(m_authorBox, 1, 1, 1, 2);
    head->addWidget(m_authorList, 1, 1, 1, 2);
    head->addWidget(m_alert, 1, 3);
    head->addWidget(m_green, 1, 4, Qt::AlignLeft);
    head->addWidget(m_red, 1, 4, Qt::AlignLeft);
}

QWidget *DocumentPage::buildCorrespondentEditor()
{
    // The editor holds a search line over a grid and navigator of the patient's correspondents.
    // Beside them are the field boxes in two label/box column pairs, and a duplicate button.
    auto *editor = named(new QFrame(this), name("PanelCorresp%1"));
    editor->setFrameShape(QFrame::StyledPanel);
    auto *eg = new QGridLayout(editor);
    m_search = hinted(named(new QLineEdit(editor), name("EditRechercheCorresp%1")), "Entrer le nom d'un correspondant");
    eg->addWidget(m_search, 0, 0, 1, 4);
    auto *names = hinted(named(new DBGrid(editor), name("DBGridCorresp%1")), "Choisir un nom");
    names->setReadOnly(true);
    names->setDataSource(m_correspondentsSource);
    names->setColumns({{QStringLiteral("NOM"), QStringLiteral("Nom/Etablissement")},
                       {QStringLiteral("SPECIALITE"), QStringLiteral("Spécialité/Unité")}});
    eg->addWidget(names, 1, 0, 6, 2);
    auto *cnav = named(new DBNavigator(editor), name("DBNavigatorCorresp%1"));
    cnav->setDataSource(m_correspondentsSource);
    cnav->setHints(navigatorHints(QStringLiteral("correspondant"), false));
    eg->addWidget(cnav, 7, 0, 1, 2);
    struct Field { const char *name; const char *field; const char *text; const char *hint; };
    const Field fields[] = {
        {"DBEditCorresp%1Nom", "NOM", "Nom/Etablissement", "Nom/Etablissement du correspondant"},
        {"DBEditCorresp%1Specialite", "SPECIALITE", "Spécialité/Unité", "Spécialité/Unité du correspondant"},
        {"DBEditCorresp%1Email", "EMAIL", "E-mail", "Adresse E-Mail du correspondant"},
        {"DBEditCorresp%1Adresse", "ADRESSE", "Adresse", "Adresse du correspondant"},
        {"DBEditCorresp%1CP", "CP", "CP", "CP du correspondant"},
        {"DBComboBoxCorresp%1Ville", "VILLE", "Ville", "Ville du correspondant"},
        {"DBEditCorresp%1Tel1", "TEL1", "Tél. 1", "Premier n° de tél."},
        {"DBEditCorresp%1Tel2", "TEL2", "Tél. 2", "Deuxième n° de tél."},
        {"DBEditCorresp%1Tel3", "TEL3", "Fax.", "N° de fax."},
        {"DBEditCorresp%1Tel4", "TEL4", "Port.", "N° de portable"},
    };
    // The first five fields take rows 1 to 5 in label column 2 and box column 3; later ones wrap
    // to row line-5 in columns 4 and 5. For example, VILLE, the sixth, lands in row 1 at columns 4
    // and 5, and TEL4, the tenth, in row 5.
    int line = 1;
    for (const Field &fd : fields) {
        QWidget *w = nullptr;
        // Only VILLE is a combo box, kept as m_town so a chosen town can fill the postal code. NOM
        // and CP are kept as m_name and m_postalCode for focus and that fill. The TEL boxes accept
        // at most 14 characters.
        if (QByteArray(fd.field) == "VILLE") {
            m_town = new DBComboBox(m_correspondentsSource, QStringLiteral("VILLE"), editor);
            m_town->setSorted(true);
            w = m_town;
        } else {
            auto *e = new DBEdit(m_correspondentsSource, QString::fromLatin1(fd.field), editor);
            if (QByteArray(fd.field).startsWith("TEL"))
                e->setMaxLength(14);
            if (QByteArray(fd.field) == "NOM")
                m_name = e;
            else if (QByteArray(fd.field) == "CP")
                m_postalCode = e;
            w = e;
        }
        w->setObjectName(name(fd.name));
        hinted(w, fd.hint);
        eg->addWidget(new QLabel(QString::fromUtf8(fd.text), editor), line > 5 ? line - 5 : line, line > 5 ? 4 : 2);
        eg->addWidget(w, line > 5 ? line - 5 : line, line > 5 ? 5 : 3);
        ++line;
    }
    // The duplicate button spans row 7 below the field boxes; SpeedButtonDupliCorrespClick handles
    // it.
    auto *dupli = named(new QToolButton(editor), name("SpeedButtonDupliCorresp%1"));
    dupli->setText(QStringLiteral("Dupliquer les coordonnées"));
    eg->addWidget(dupli, 7, 2, 1, 4);
    editor->hide();
    return editor;
}

void DocumentPage::wire(QMenu *menu)
{
    // The author: a list of the correspondents' names while writing, keyed on the name.
    m_authorList->setDataSource(m_source);
    m_authorList->setDataField(field("AUTEUR"));
    m_authorList->setListSource(m_data.correspondentsSource());
    m_authorList->setListField(QStringLiteral("NOM"));
    // The author's details label lives inside the "with author" frame and is filled by
    // authorDetails().
    m_authorText = named(new QLabel(m_withAuthor), name("LabelAuteur%1"));
    m_authorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *details = new QVBoxLayout(m_withAuthor);
    details->setContentsMargins(4, 2, 4, 2);
    details->addWidget(m_authorText);
    // Focus entering the picker resets it to today, and focus leaving the type box learns a new
    // type; eventFilter routes both.
    m_type->installEventFilter(this);
    m_picker->installEventFilter(this);
    // The picker shows French dates as dd/MM/yy, and its calendar uses the same locale.
    m_picker->setLocale(QLocale(QLocale::French, QLocale::France));
    m_picker->setDisplayFormat(QStringLiteral("dd/MM/yy"));
    m_picker->calendarWidget()->setLocale(m_picker->locale());

    // Each lookup returns null if an object name here no longer matches the one given in
    // buildToolBar or buildCorrespondentEditor.
    auto button = [&](const char *pattern) { return findChild<QToolButton *>(name(pattern)); };
    onSignal(button("ToolButtonCorresp%1"), &QToolButton::clicked, this, &DocumentPage::ToolButtonCorrespClick);
    onSignal(button("ToolButtonTexte%1"), &QToolButton::clicked, this, &DocumentPage::ToolButtonTexteClick);
    onSignal(button("ToolButtonCapturer%1"), &QToolButton::clicked, this, &DocumentPage::ToolButtonCapturerClick);
    connect(button("ToolButtonVoir%1"), &QToolButton::clicked, this,
            [this] { guarded(this, [this] { m_requests.showNotepad(); }); });
    // The window menu's entries are found by object name, with Courrier entries for letters and
    // Examen entries for results; both open the same two views as the toolbar buttons.
    onTriggered(menu->findChild<QAction *>(letters() ? QStringLiteral("MenuTexteCourrier") : QStringLiteral("MenuTexteExamen")),
                this, &DocumentPage::ToolButtonTexteClick);
    onTriggered(menu->findChild<QAction *>(letters() ? QStringLiteral("MenuCorrespCourrier") : QStringLiteral("MenuCorrespExamen")),
                this, &DocumentPage::ToolButtonCorrespClick);
    // Both a click and an activation in the calendar copy the chosen date into the record.
    for (auto signal : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
        onSignal(m_picker->calendarWidget(), signal, this, &DocumentPage::DateTimePickerCloseUp);
    // Each keystroke in the search line moves the correspondent cursor to the nearest name.
    onSignal(m_search, &QLineEdit::textChanged, this, &DocumentPage::EditRechercheCorrespChange);
    onSignal(button("SpeedButtonDupliCorresp%1"), &QToolButton::clicked, this, &DocumentPage::SpeedButtonDupliCorrespClick);
    onSignal(m_town->lineEdit(), &QLineEdit::textEdited, this, &DocumentPage::DBComboBoxCorrespVilleChange);
    onSignal(m_town, &QComboBox::activated, this, &DocumentPage::DBComboBoxCorrespVilleChange);
    onSignal(m_source, &DataSource::dataChanged, this, &DocumentPage::DataSourceDataChange);
    // The details follow the main window's correspondent cursor, and its records as they
    // change through the editor.
    connect(m_data.correspondentsSource(), &DataSource::dataChanged, this, [this] {
        // The details are only refreshed while this page's source is enabled.
        if (m_source->isEnabled())
            guarded(this, [this] { DataSourceDataChange(); });
    });

    // The handlers are set on a cursor owned elsewhere and cleared in the destructor. Post, cancel
    // and delete all share one handler that returns the page to reading.
    Cursor::Events &events = m_table->events;
    events.onNewRecord.set([this](Cursor &) { TableNewRecord(); });
    events.afterInsert.set([this](Cursor &) { TableAfterInsert(); });
    events.afterEdit.set([this](Cursor &) { TableAfterEdit(); });
    const Cursor::Handler afterPost = [this](Cursor &) { TableAfterPost(); };
    events.afterPost.set(afterPost);
    events.afterCancel.set(afterPost);
    events.afterDelete.set(afterPost);
    // The page starts in reading mode, whatever the table's state.
    ModeLecture();
}

void DocumentPage::fillLists(const QStringList &towns, const QStringList &types, const QString &author)
{
    // Towns and types replace the boxes' items, while the author is appended to the read-mode
    // box's items.
    replaceComboItems(m_town, towns);
    replaceComboItems(m_type, types);
    m_authorBox->addItem(author);
}

void DocumentPage::setTextFamily(const QString &family)
{
    // An empty family leaves the text's current font unchanged.
    if (family.isEmpty())
        return;
    QFont font = m_text->font();
    font.setFamily(family);
    m_text->setFont(font);
}

// --- events and modes ----------------------------------------------------------------------

void DocumentPage::TableNewRecord()
{
    m_date->setFocus();
    // A new document starts with the mark false, which lights green; a null mark would light
    // neither lamp.
    m_table->setBool(field("MARQ"), false);
}

void DocumentPage::TableAfterInsert()
{
    // Inserting and editing both add to the patient's history before the boxes open for writing.
    m_host.addToHistory();
    ModeEcriture();
}

void DocumentPage::TableAfterEdit()
{
    TableAfterInsert();
}

// After post, cancel and delete. Every write of the table layer is already on disk.
void DocumentPage::TableAfterPost()
{
    ModeLecture();
}

void DocumentPage::ModeLecture()
{
    // Reading mode follows post, cancel and delete, and applies at start-up.
    applyMode(false);
}

void DocumentPage::ModeEcriture()
{
    applyMode(true);
}

void DocumentPage::applyMode(bool writing)
{
    // In writing mode the date and text become editable, the picker and type box are enabled, the
    // lookup list replaces the fixed author box, and the alert box appears; reading mode reverses
    // each step.
    m_date->setReadOnly(!writing);
    m_text->setReadOnly(!writing);
    for (QWidget *w : std::initializer_list<QWidget *>{m_date, m_text, m_picker, m_authorBox, m_type, m_authorList})
        m_looks.apply(w, writing);
    m_picker->setEnabled(writing);
    m_type->setEnabled(writing);
    m_type->setReadOnly(!writing);
    m_authorBox->setVisible(!writing);
    m_authorList->setVisible(writing);
    m_alert->setVisible(writing);
}

// --- the current document ------------------------------------------------------------------

QString DocumentPage::authorDetails() const
{
    // The lines are built from the correspondent cursor's current record, so the result is only
    // right once DataSourceDataChange has moved that cursor to the author.
    const Cursor *c = m_data.correspondents();
    auto line = [c](const char *caption, const char *fieldName) {
        const QString value = c->text(QString::fromLatin1(fieldName));
        return value.isEmpty() ? QString() : QString::fromUtf8(caption) + value;
    };
    QStringList lines;
    lines << c->text(QStringLiteral("SPECIALITE")) << c->text(QStringLiteral("ADRESSE"))
          << (c->text(QStringLiteral("CP")) + QLatin1Char(' ') + c->text(QStringLiteral("VILLE"))).trimmed();
    // An empty phone contributes an empty string, and trimming removes the separator it leaves.
    // For example, with no TEL1 and TEL2 "0102", the line is "Tél 2 : 0102"; with neither, it is
    // empty.
    const QString phones = QStringList{line("Tél 1 : ", "TEL1"), line("Tél 2 : ", "TEL2")}.join(QStringLiteral("   ")).trimmed();
    const QString others = QStringList{line("Fax : ", "TEL3"), line("Port : ", "TEL4")}.join(QStringLiteral("   ")).trimmed();
    lines << phones << others << c->text(QStringLiteral("EMAIL"));
    // Empty lines are dropped, so a correspondent with only an address shows just that line.
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

void DocumentPage::DataSourceDataChange()
{
    // A window not on screen shows nothing: the start-up moves no cursor for it, and its
    // first showing brings every display here up to date.
    if (!m_source->isActive() || !window()->isVisible())
        return;
    // The main window's correspondent cursor on the author, compared name for name.
    const QString author = m_table->text(field("AUTEUR"));
    Cursor *correspondents = m_data.correspondents();
    // The search may land on a name that differs only in case; the move notifies this
    // handler again, which must not search again.
    if (!author.isEmpty() && correspondents->text(QStringLiteral("NOM")) != author && !m_followingAuthor) {
        // The guard is restored when the scope ends, even if the locate throws.
        const QScopedValueRollback<bool> following(m_followingAuthor, true);
        correspondents->locate({QStringLiteral("NOM")}, {author});
    }

    const QString mark = field("MARQ");
    // An empty table not being edited, or a null mark, disables both lights and leaves their
    // visibility as it was.
    if (m_table->isEmpty() && !m_table->isEditing()) {
        m_red->setEnabled(false);
        m_green->setEnabled(false);
    } else if (m_table->isNull(mark)) {
        m_red->setEnabled(false);
        m_green->setEnabled(false);
    } else {
        // A true mark shows red and hides green; a false mark does the reverse.
        const bool alert = m_table->asBool(mark);
        m_red->setVisible(alert);
        m_red->setEnabled(alert);
        m_green->setVisible(!alert);
        m_green->setEnabled(!alert);
    }

    // The author counts as known only when the names match exactly. A match that differs only in
    // case, found by the search above, therefore still shows the empty frame.
    const bool known = !author.isEmpty() && correspondents->text(QStringLiteral("NOM")) == author;
    m_withAuthor->setVisible(known);
    m_withoutAuthor->setVisible(!known);
    if (known)
        m_authorText->setText(authorDetails());
}

void DocumentPage::DBComboBoxTypeExit()
{
    const QString value = m_type->currentText();
    // An empty type, or one already offered by the box, teaches nothing.
    if (value.isEmpty() || m_type->items().contains(value))
        return;
    // Learned into the list as it is stored now, not as the box was filled: a type added on
    // the settings page since then stays.
    Cursor *lists = m_data.lists();
    const QString stored = lists->text(m_listField);
    const QString learned = PickLists::withEntry(stored, value);
    m_type->setItems(PickLists::lines(learned));
    // When the stored list already held the entry, for example one added on the settings page, the
    // box is refreshed but nothing is written.
    if (learned == stored)
        return;
    // The lists record is put into editing only if it is not already being edited, then posted at
    // once.
    if (!lists->isEditing())
        lists->edit();
    lists->setText(m_listField, learned);
    lists->post();
}

void DocumentPage::DateTimePickerEnter()
{
    // Each time focus enters the picker it offers today's date, not the record's date.
    m_picker->setDate(m_data.clock().today());
}

void DocumentPage::DateTimePickerCloseUp()
{
    // Outside editing, a date chosen in the calendar changes nothing.
    if (!m_table->isEditing())
        return;
    // The date is written to both the box and the field, as text in the format Dates uses.
    const QString date = Dates::toText(m_picker->calendarWidget()->selectedDate());
    m_date->setText(date);
    m_table->setText(field("DATE"), date);
}

// Entering the date picker, leaving the type box.
bool DocumentPage::eventFilter(QObject *watched, QEvent *event)
{
    // A focus loss caused by the type box's own drop-down opening is not a leaving of the box, so
    // it is ignored. The event is always passed on, never consumed.
    if (event->type() == QEvent::FocusIn && watched == m_picker)
        guarded(this, [this] { DateTimePickerEnter(); });
    else if (event->type() == QEvent::FocusOut && watched == m_type
             && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        guarded(this, [this] { DBComboBoxTypeExit(); });
    return QWidget::eventFilter(watched, event);
}

void DocumentPage::MenuTableEditClick()
{
    // The edit runs only when the record is not already in Edit state and the page is not hidden.
    if (m_table->state() != Cursor::State::Edit && !isHidden())
        m_table->edit();
}

void DocumentPage::MenuTablePostClick()
{
    // Posting happens only while the table is being edited.
    if (m_table->isEditing())
        m_table->post();
}

// --- the correspondent editor -------------------------------------------------------------

void DocumentPage::showCorrespondentEditor(bool on)
{
    // The text and the editor swap places, and opening the editor puts the cursor into the search
    // line.
    m_text->setVisible(!on);
    m_editor->setVisible(on);
    if (on)
        m_search->setFocus();
}

void DocumentPage::ToolButtonCorrespClick()
{
    showCorrespondentEditor(true);
}

void DocumentPage::ToolButtonTexteClick()
{
    showCorrespondentEditor(false);
}

void DocumentPage::EditRechercheCorrespChange()
{
    // The search runs on the patient's correspondent cursor, not on the main window's.
    m_correspondents->findNearest({m_search->text()});
}

void DocumentPage::SpeedButtonDupliCorrespClick()
{
    // The values are read from the boxes by object name before the insert, since the insert moves
    // the cursor to a new empty record. NOM is left out, so the copy waits for a new name.
    m_name->setFocus();
    const std::pair<const char *, const char *> boxes[] = {
        {"SPECIALITE", "DBEditCorresp%1Specialite"}, {"ADRESSE", "DBEditCorresp%1Adresse"},
        {"CP", "DBEditCorresp%1CP"},                 {"VILLE", "DBComboBoxCorresp%1Ville"},
        {"EMAIL", "DBEditCorresp%1Email"},           {"TEL1", "DBEditCorresp%1Tel1"},
        {"TEL2", "DBEditCorresp%1Tel2"},             {"TEL3", "DBEditCorresp%1Tel3"},
        {"TEL4", "DBEditCorresp%1Tel4"}};
    QList<std::pair<QString, QString>> shown;
    for (const auto &[fieldName, box] : boxes) {
        QString typed;
        if (const auto *edit = m_editor->findChild<QLineEdit *>(name(box)))
            typed = edit->text();
        if (const auto *combo = m_editor->findChild<QComboBox *>(name(box)))
            typed = combo->currentText();
        shown.append({QString::fromLatin1(fieldName), typed});
    }
    // What was typed into the correspondent shown is kept, as any move would keep it.
    m_correspondents->checkBrowseMode();
    m_correspondents->insert();
    for (const auto &[fieldName, typed] : shown)
        m_correspondents->setText(fieldName, typed);
    m_name->setFocus();
}

void DocumentPage::focusList()
{
    m_grid->setFocus();
}

void DocumentPage::focusCorrespondentName()
{
    m_name->setFocus();
}

void DocumentPage::DBComboBoxCorrespVilleChange()
{
    // A town with no known postal code leaves the code as it was.
    const QString code = m_data.postalCodeOf(m_town->currentText());
    if (code.isEmpty())
        return;
    // While the correspondent is being edited the code goes into the field; otherwise only the box
    // shows it.
    if (m_correspondents->isEditing())
        m_correspondents->setText(QStringLiteral("CP"), code);
    else
        m_postalCode->setText(code);
}

// --- capture -------------------------------------------------------------------------------

std::optional<Captures::DocumentView> DocumentPage::documentToCapture() const
{
    const Cursor &table = *m_table;
    // There is nothing to capture when the table is closed, or when it is empty and not being
    // edited.
    if (!table.isOpen() || (table.isEmpty() && !table.isEditing()))
        return std::nullopt;
    Captures::DocumentView v;
    // With the source enabled, the capture takes what the boxes show, unsaved typing included.
    // Otherwise it reads the stored fields.
    if (m_source->isEnabled()) {
        v.date = m_date->text();
        // The read-mode box shows the stored author, a choice of the drop-down included.
        v.auteur = m_authorBox->currentText();
        v.type = m_type->currentText();
        v.alerte = m_alert->checkState();
        v.texte = m_host.shownLines(m_text, m_text->toPlainText());
        return v;
    }
    v.date = table.text(field("DATE"));
    v.auteur = table.text(field("AUTEUR"));
    v.type = table.text(field("TYPE"));
    const QString mark = field("MARQ");
    // A null mark becomes partially checked, true becomes checked and false becomes unchecked, as
    // the alert box would show them.
    v.alerte = table.isNull(mark) ? Qt::PartiallyChecked : table.asBool(mark) ? Qt::Checked : Qt::Unchecked;
    v.texte = m_host.shownLines(m_text, table.text(field("TEXT")));
    return v;
}

void DocumentPage::ToolButtonCapturerClick()
{
    const std::optional<Captures::DocumentView> document = documentToCapture();
    if (!document) {
        MessageBox::information(this, QStringLiteral("Capture"),
                                letters() ? QStringLiteral("Ce patient n'a aucun courrier à capturer.")
                                          : QStringLiteral("Ce patient n'a aucun examen à capturer."));
        return;
    }
    // Whether the notepad was empty is passed on so that the first capture can be formatted apart
    // from later ones.
    const bool first = m_requests.notepadIsEmpty();
    m_requests.appendToNotepad(letters() ? Captures::letter(*document, first) : Captures::result(*document, first));
}
