// The five pages of the patient window: their panels, controls and titles.
#include "patients/fiche_pa.h"

#include "widgets/windowrequests.h"
#include "data/authorship.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "data/datasource.h"
#include "data/schema.h"
#include "patients/fiche_pa_util.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace FichePaUtil;

namespace {

// A flat tool button with the given object name, caption and hint. hinted hands the same button
// back, so the calls can be chained.
QToolButton *toolButton(QWidget *parent, const QString &name, const char *text, const char *hint)
{
    auto *b = hinted(new QToolButton(parent), hint);
    b->setObjectName(name);
    b->setText(QString::fromUtf8(text));
    b->setAutoRaise(true);
    return b;
}

// A memo bound to field of source and named as given. The page builders keep it in a member or lay
// it out at once.
DBMemo *memo(QWidget *parent, DataSource *source, const char *name, const char *field)
{
    return named(new DBMemo(source, QString::fromLatin1(field), parent), name);
}

} // namespace

// Builds the treatments and history page on DataSourcePa and fills the window's members for its
// labels and memos. It returns the panel as a child of the window.
QWidget *TFichePa::buildPanelATCD()
{
    auto *panel = named(new QWidget(this), "PanelATCD");
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    auto *chronic = new QVBoxLayout;
    LabelChron = label(panel, "LabelChron", "Traitement habituel");
    DBMemoChron = memo(panel, DataSourcePa, "DBMemoChron", "TTTHAB");
    LabelChronALD = label(panel, "LabelChronALD", "Traitement habituel avec ALD");
    DBMemoChronALD = memo(panel, DataSourcePa, "DBMemoChronALD", "TTTHABALD");
    LabelChronHALD = label(panel, "LabelChronHALD", "Traitement habituel hors ALD");
    // Bound to TTTHAB like DBMemoChron, so these two boxes show and edit one value.
    DBMemoChronHALD = memo(panel, DataSourcePa, "DBMemoChronHALD", "TTTHAB");
    // Stretch 1 for memos and 0 for captions, so the memos share the column height while the
    // captions keep their own.
    for (QWidget *w : std::initializer_list<QWidget *>{LabelChron, DBMemoChron, LabelChronALD, DBMemoChronALD,
                                                       LabelChronHALD, DBMemoChronHALD})
        chronic->addWidget(w, qobject_cast<DBMemo *>(w) ? 1 : 0);
    // Four rows high, to match the two caption-memo pairs of the history and allergy columns
    // beside it.
    grid->addLayout(chronic, 0, 0, 4, 1);
    DBMemoATCDMed = memo(panel, DataSourcePa, "DBMemoATCDMed", "ATCDMED");
    DBMemoATCDChir = memo(panel, DataSourcePa, "DBMemoATCDChir", "ATCDCHIR");
    DBMemoAllergie = memo(panel, DataSourcePa, "DBMemoAllergie", "ALLERGIES");
    DBMemoInto = memo(panel, DataSourcePa, "DBMemoInto", "COURRIER");
    grid->addWidget(label(panel, "LabelATCDMed", "Antécédents médicaux"), 0, 1);
    grid->addWidget(DBMemoATCDMed, 1, 1);
    grid->addWidget(label(panel, "LabelATCDChir", "Antécédents chirurgicaux"), 2, 1);
    grid->addWidget(DBMemoATCDChir, 3, 1);
    grid->addWidget(label(panel, "LabelAllergie", "Allergies"), 0, 2);
    grid->addWidget(DBMemoAllergie, 1, 2);
    grid->addWidget(label(panel, "LabelInto", "Intolérances"), 2, 2);
    grid->addWidget(DBMemoInto, 3, 2);
    return panel;
}

// Two columns, caption over memo, with both memos bound to the patient record through
// DataSourcePa.
QWidget *TFichePa::buildPanelVaccins()
{
    auto *panel = named(new QWidget(this), "PanelVaccins");
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    DBMemoVaccin = memo(panel, DataSourcePa, "DBMemoVaccin", "VACCINS");
    DBMemoDivers = memo(panel, DataSourcePa, "DBMemoDivers", "RESULTATS");
    grid->addWidget(label(panel, "LabelVaccin", "Vaccins"), 0, 0);
    grid->addWidget(DBMemoVaccin, 1, 0);
    grid->addWidget(label(panel, "LabelDivers", "Divers"), 0, 1);
    grid->addWidget(DBMemoDivers, 1, 1);
    return panel;
}

// Builds the consultations page: a tool bar over a body split between the lists on the left and
// the current consultation's fields on the right. Everything is bound to DataSourceCon except the
// standard prescriptions and medications grids.
QWidget *TFichePa::buildPanelConsulte()
{
    auto *panel = named(new QWidget(this), "PanelConsulte");
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);

    auto *bar = named(new QWidget(panel), "ToolBarCon");
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Creates each button on the bar and appends it to the row, so the buttons run left to right
    // in call order. The lambda holds bar and row by reference.
    auto button = [&](const char *name, const char *text, const char *hint) {
        auto *b = toolButton(bar, QString::fromLatin1(name), text, hint);
        row->addWidget(b);
        return b;
    };
    // Only Habituel, Capturer and Capture start enabled. Inverser is kept in ToolButtonEchange so
    // it can be switched on later.
    button("ToolButtonCopierTTTHAB", "Renouveler", "Renouvellement du traitement habituel")->setEnabled(false);
    button("ToolButtonFaireTTTHAB", "Habituel", "Transformer en traitement habituel");
    ToolButtonEchange = button("ToolButtonEchange", "Inverser", "Inverser les traitements ALD et HALD");
    ToolButtonEchange->setEnabled(false);
    button("ToolButtonEfface", "Effacer", "Effacer le traitement actuel")->setEnabled(false);
    for (const char *name : {"ToolButtonMedType", "ToolButtonOrdoType"}) {
        // The loop tells its two buttons apart by name: med is true for ToolButtonMedType, which
        // gets the medications captions, and false for ToolButtonOrdoType.
        const bool med = QByteArray(name) == "ToolButtonMedType";
        QToolButton *b = button(name, med ? "Médicaments" : "Ordonnances",
                                med ? "Voir la liste des médicaments types" : "Voir la liste des ordonnances types");
        // Both are checkable and start disabled.
        b->setCheckable(true);
        b->setEnabled(false);
    }
    button("ToolButtonCapturerCon", "Capturer", "Capturer la consultation");
    QToolButton *voir = button("ToolButtonVoirCon", "Capture", "Voir la capture");
    // The click runs ToolButtonVoirClick inside guarded(this, ...), as the letters and results
    // pages do for their own Capture button.
    connect(voir, &QToolButton::clicked, this, [this] { guarded(this, [this] { ToolButtonVoirClick(); }); });
    // Not bound to a field: a choice or a typed name appends a mask to the notes.
    auto *masks = hinted(named(new QComboBox(bar), "ComboBoxMasqCon"), "Masques d'examen");
    // Editable so a name can be typed, with NoInsert so typed text is never added to the items.
    // The edit text reads Masques when built, and the combo starts disabled.
    masks->setEditable(true);
    masks->setInsertPolicy(QComboBox::NoInsert);
    masks->setEditText(QStringLiteral("Masques"));
    masks->setEnabled(false);
    // Stretch 1: the combo takes the width the buttons leave.
    row->addWidget(masks, 1);
    column->addWidget(bar);

    auto *body = new QHBoxLayout;
    auto *lists = new QVBoxLayout;
    // A read-only list of consultations on DataSourceCon, the source the date, reason, QSP and
    // memo fields on the right are bound to as well.
    DBGridCon = hinted(named(new DBGrid(panel), "DBGridCon"), "Choisir une consultation");
    DBGridCon->setReadOnly(true);
    DBGridCon->setDataSource(DataSourceCon);
    // Who wrote each consultation, by his initials: the practice's doctors share the list.
    DBGridCon->setColumns({{QStringLiteral("DATECON"), QStringLiteral("Date")},
                           {RowStamp::author(), QStringLiteral("Par"), Authorship::initials},
                           {QStringLiteral("MOTIFCON"), QStringLiteral("Motif de la consultation")}});
    // Measured on a few wide letters, not on the rows: a long list is not read to size it.
    DBGridCon->setColumnWidth(1, DBGridCon->fontMetrics().horizontalAdvance(QStringLiteral("MMMM")));
    // The last column, the reason, takes the remaining width.
    DBGridCon->horizontalHeader()->setStretchLastSection(true);
    lists->addWidget(DBGridCon, 1);
    DBNavigatorCon = named(new DBNavigator(panel), "DBNavigatorCon");
    DBNavigatorCon->setDataSource(DataSourceCon);
    // F5 to F8 are handed to navigatorHints for the consultation navigator's buttons.
    DBNavigatorCon->setHints(navigatorHints(QStringLiteral("consultation"), true,
                                            {QStringLiteral("F5"), QStringLiteral("F6"), QStringLiteral("F7"),
                                             QStringLiteral("F8")}));
    lists->addWidget(DBNavigatorCon);
    QLabel *ordoTitle = label(panel, "LabelOrdoCon", "Ordonnances types");
    auto *ordo = hinted(named(new DBGrid(panel), "DBGridOrdoCon"), "Choisir une ordonnance");
    ordo->setReadOnly(true);
    ordo->setDataSource(m_data.standardPrescriptionsSource());
    ordo->setColumns({{QStringLiteral("NOMORDO"), QStringLiteral("Libellé")},
                      {QStringLiteral("PATHOLOGIE"), QStringLiteral("Pathologie")}});
    QLabel *medTitle = label(panel, "LabelMedCon", "Médicaments types");
    auto *med = hinted(named(new DBGrid(panel), "DBGridMedCon"), "Choisir un médicament");
    med->setReadOnly(true);
    med->setDataSource(m_data.medicationsSource());
    med->setColumns({{QStringLiteral("LIBELLE"), QStringLiteral("Libellé")}, {QStringLiteral("NOM"), QStringLiteral("Nom/DCI")}});
    // The standard prescriptions and medications lists and their captions start hidden. Grids get
    // stretch 1 and captions 0.
    for (QWidget *w : std::initializer_list<QWidget *>{ordoTitle, ordo, medTitle, med}) {
        lists->addWidget(w, qobject_cast<DBGrid *>(w) ? 1 : 0);
        w->hide();
    }
    // Lists and fields share the body in the ratio 2 to 3: in a 500-pixel body, roughly 200 for
    // the lists and 300 for the fields.
    body->addLayout(lists, 2);

    auto *fields = new QGridLayout;
    DBEditDateCon = hinted(named(new DBEdit(DataSourceCon, QStringLiteral("DATECON"), panel), "DBEditDateCon"),
                           "Date de la consultation");
    // Opens on today's date from m_data.clock() and starts disabled.
    auto *picker = named(new QDateEdit(m_data.clock().today(), panel), "DateTimePickerCon");
    picker->setCalendarPopup(true);
    picker->setEnabled(false);
    DBEditMotifCon = hinted(named(new DBEdit(DataSourceCon, QStringLiteral("MOTIFCON"), panel), "DBEditMotifCon"),
                            "Motif de la consultation");
    // A fixed list of durations, from Sans to 6 mois, for the QSPCON field.
    DBComboBoxQSPCon = hinted(named(new DBComboBox(DataSourceCon, QStringLiteral("QSPCON"), panel), "DBComboBoxQSPCon"),
                              "Quantité suffisante prescrite pour cette ordonnance");
    DBComboBoxQSPCon->setItems({QStringLiteral("Sans"), QStringLiteral("1 jour"), QStringLiteral("6 jours"),
                                QStringLiteral("8 jours"), QStringLiteral("10 jours"), QStringLiteral("1 sem"),
                                QStringLiteral("2 sem"), QStringLiteral("3 sem"), QStringLiteral("1 mois"),
                                QStringLiteral("2 mois"), QStringLiteral("3 mois"), QStringLiteral("4 mois"),
                                QStringLiteral("5 mois"), QStringLiteral("6 mois")});
    // Alt+D goes to the date, as the other captions lead to their fields.
    QLabel *dateCaption = label(panel, "LabelDateCon", "&Date");
    dateCaption->setBuddy(DBEditDateCon);
    // Row 0 holds date, picker, reason caption, reason, QSP caption and QSP in columns 0 to 6.
    // Every memo and caption below spans all seven columns.
    fields->addWidget(dateCaption, 0, 0);
    fields->addWidget(DBEditDateCon, 0, 1);
    fields->addWidget(picker, 0, 2);
    fields->addWidget(label(panel, "LabelMotifCon", "Motif de la consultation"), 0, 3);
    fields->addWidget(DBEditMotifCon, 0, 4);
    fields->addWidget(label(panel, "LabelQSPCon", "QSP"), 0, 5);
    fields->addWidget(DBComboBoxQSPCon, 0, 6);
    DBMemoExam = hinted(memo(panel, DataSourceCon, "DBMemoExam", "EXAMCON"), "Détails de l'examen clinique");
    fields->addWidget(label(panel, "LabelExam", "Anamnèse et examen clinique"), 1, 0, 1, 7);
    fields->addWidget(DBMemoExam, 2, 0, 1, 7);
    // Three treatment boxes, each under its caption on rows 3 to 8: the single one and the ALD and
    // hors-ALD pair. DBMemoConTTT and DBMemoConTTTHALD are both bound to TTTCON.
    LabelConTTT = label(panel, "LabelConTTT", "Traitement prescrit");
    DBMemoConTTT = hinted(memo(panel, DataSourceCon, "DBMemoConTTT", "TTTCON"), "Détails du traitement prescrit");
    LabelConTTTALD = label(panel, "LabelConTTTALD", "Traitement prescrit en ALD");
    DBMemoConTTTALD = hinted(memo(panel, DataSourceCon, "DBMemoConTTTALD", "TTTCONALD"),
                             "Détails du traitement prescrit en ALD");
    LabelConTTTHALD = label(panel, "LabelConTTTHALD", "Traitement prescrit hors ALD");
    DBMemoConTTTHALD = hinted(memo(panel, DataSourceCon, "DBMemoConTTTHALD", "TTTCON"),
                              "Détails du traitement prescrit hors ALD");
    fields->addWidget(LabelConTTT, 3, 0, 1, 7);
    fields->addWidget(DBMemoConTTT, 4, 0, 1, 7);
    fields->addWidget(LabelConTTTALD, 5, 0, 1, 7);
    fields->addWidget(DBMemoConTTTALD, 6, 0, 1, 7);
    fields->addWidget(LabelConTTTHALD, 7, 0, 1, 7);
    fields->addWidget(DBMemoConTTTHALD, 8, 0, 1, 7);
    // Stretch 3 against the lists' 2.
    body->addLayout(fields, 3);
    column->addLayout(body, 1);

    // Read-only until the consultation page gets its modes.
    for (QWidget *w : std::initializer_list<QWidget *>{DBEditDateCon, DBEditMotifCon})
        static_cast<QLineEdit *>(w)->setReadOnly(true);
    // The QSP combo is made read-only like the two edits and the four memos. The static_cast above
    // requires DBEdit to derive from QLineEdit.
    DBComboBoxQSPCon->setReadOnly(true);
    for (DBMemo *m : {DBMemoExam, DBMemoConTTT, DBMemoConTTTALD, DBMemoConTTTHALD})
        m->setReadOnly(true);
    return panel;
}

namespace {

// The letters page and the results page are built alike: their names and fields differ
// by "Cour"/"Labo" and "COUR"/"LABO".
struct DocumentKind
{
    // True for the letters page, false for the results page; every name, field and text choice
    // below follows it.
    bool letters;
    // The source that the page's list, header, text and navigator are bound to.
    DataSource *source;
    QDate today; // where the date picker opens

    // Fills %1 of pattern: name("DBGrid%1") gives DBGridCour for letters and DBGridLabo for
    // results.
    QString name(const char *pattern) const
    {
        return QString::fromLatin1(pattern).arg(letters ? QStringLiteral("Cour") : QStringLiteral("Labo"));
    }
    // Appends the suffix: field("DATE") gives DATECOUR for letters and DATELABO for results.
    QString field(const char *stem) const
    {
        return QString::fromLatin1(stem) + (letters ? QStringLiteral("COUR") : QStringLiteral("LABO"));
    }
    // Picks the wording for letters or for results; both pointers are string literals, so nothing
    // is copied.
    const char *text(const char *forLetters, const char *forResults) const { return letters ? forLetters : forResults; }
};

// Builds the page's tool bar: four buttons, then a stretch that keeps them to the left. The
// Capture button is also handed back through voir so the caller can connect it.
QWidget *documentToolBar(QWidget *panel, const DocumentKind &kind, QToolButton *&voir)
{
    auto *bar = new QWidget(panel);
    bar->setObjectName(kind.name("ToolBar%1"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(toolButton(bar, kind.name("ToolButtonCorresp%1"), "Correspondants", "Gestion des correspondants"));
    row->addWidget(toolButton(bar, kind.name("ToolButtonTexte%1"), "Texte",
                              kind.text("Texte du courrier", "Texte des examens")));
    row->addWidget(toolButton(bar, kind.name("ToolButtonCapturer%1"), "Capturer",
                              kind.text("Capturer le courrier", "Capturer l'examen")));
    voir = toolButton(bar, kind.name("ToolButtonVoir%1"), "Capture", "Voir la capture");
    row->addWidget(voir);
    row->addStretch(1);
    return bar;
}

// The list of documents and its navigator.
QVBoxLayout *documentList(QWidget *panel, const DocumentKind &kind, DBGrid *&grid)
{
    // The grid is handed back through grid and the layout is returned, so the caller can both
    // place the list and keep the grid.
    auto *left = new QVBoxLayout;
    grid = new DBGrid(panel);
    grid->setObjectName(kind.name("DBGrid%1"));
    hinted(grid, kind.text("Choisir un courrier", "Choisir un examen"));
    grid->setReadOnly(true);
    grid->setDataSource(kind.source);
    // Date, type and author of each document; the author column stretches to the grid's edge.
    grid->setColumns({{kind.field("DATE"), QStringLiteral("Date")},
                      {kind.field("TYPE"), QStringLiteral("Type")},
                      {kind.field("AUTEUR"), QStringLiteral("Auteur")}});
    grid->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(grid, 1);
    auto *nav = new DBNavigator(panel);
    nav->setObjectName(kind.name("DBNavigator%1"));
    nav->setDataSource(kind.source);
    // Letters take F9 and F10, results F11 and F12, in the second and third of the four key slots;
    // the first and last stay empty.
    const NavigatorKeys keys = kind.letters ? NavigatorKeys{{}, QStringLiteral("F9"), QStringLiteral("F10"), {}}
                                            : NavigatorKeys{{}, QStringLiteral("F11"), QStringLiteral("F12"), {}};
    // false here, where the consultation navigator passes true.
    nav->setHints(navigatorHints(kind.letters ? QStringLiteral("courrier") : QStringLiteral("examen"), false, keys));
    left->addWidget(nav);
    return left;
}

// Date, type, author and the alert lights of the current document.
QGridLayout *documentHeader(QWidget *panel, const DocumentKind &kind)
{
    auto *head = new QGridLayout;
    // The date is read-only, and the picker beside it opens on kind.today and starts disabled.
    auto *date = new DBEdit(kind.source, kind.field("DATE"), panel);
    date->setObjectName(kind.name("DBEdit%1Date"));
    date->setReadOnly(true);
    hinted(date, kind.text("Date du courrier", "Date de l'examen"));
    auto *picker = new QDateEdit(kind.today, panel);
    picker->setObjectName(kind.name("DateTimePicker%1"));
    picker->setCalendarPopup(true);
    picker->setEnabled(false);
    auto *type = new DBComboBox(kind.source, kind.field("TYPE"), panel);
    type->setObjectName(kind.name("DBComboBox%1Type"));
    hinted(type, kind.text("Type du courrier", "Type d'examen"));
    // Types are listed sorted, and the combo starts disabled.
    type->setSorted(true);
    type->setEnabled(false);
    auto *author = new DBComboBox(kind.source, kind.field("AUTEUR"), panel);
    author->setObjectName(kind.name("DBComboBox%1Auteur"));
    hinted(author, kind.text("Auteur du courrier", "Auteur de l'examen"));
    // The author combo is both read-only and disabled when built.
    author->setReadOnly(true);
    author->setEnabled(false);
    // Built with no source, this lookup combo shares the author's cell and starts hidden, so the
    // author combo is what shows.
    auto *lookup = new DBLookupComboBox(panel);
    lookup->setObjectName(kind.name("DBLookupComboBox%1Auteur"));
    lookup->hide();
    auto *alert = new DBCheckBox(kind.source, kind.field("MARQ"), panel);
    alert->setObjectName(kind.name("DBCheckBox%1"));
    alert->setText(QStringLiteral("Alerte :"));
    hinted(alert, "Activer les diodes");
    // Grey is a mark of its own: no light on.
    alert->setGreyByClick(true);
    alert->hide();
    auto light = [&](const char *pattern, const char *colour) {
        auto *b = new QToolButton(panel);
        b->setObjectName(kind.name(pattern));
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 6px; }").arg(QLatin1String(colour)));
        b->setFixedSize(14, 14);
        return b;
    };
    // Two round 14-pixel lights share one cell. The red one starts hidden, so only the green
    // shows.
    QToolButton *green = light("SpeedButton%1Vert", "#20b020");
    QToolButton *red = light("SpeedButton%1Rouge", "#d02020");
    red->hide();
    // The captions of this header get an empty object name.
    head->addWidget(label(panel, "", "Date"), 0, 0);
    head->addWidget(date, 0, 1);
    head->addWidget(picker, 0, 2);
    head->addWidget(label(panel, "", "Type"), 0, 3);
    head->addWidget(type, 0, 4);
    head->addWidget(label(panel, "", "Auteur"), 1, 0);
    head->addWidget(author, 1, 1, 1, 2);
    head->addWidget(lookup, 1, 1, 1, 2);
    head->addWidget(alert, 1, 3);
    head->addWidget(green, 1, 4, Qt::AlignLeft);
    head->addWidget(red, 1, 4, Qt::AlignLeft);
    return head;
}

// The author's particulars, with and without a correspondent.
void addAuthorPanels(QWidget *panel, const DocumentKind &kind, QVBoxLayout *column)
{
    // Two author frames stacked in the column. The framed one with the coordinates starts hidden,
    // and the sunken one, at least 40 pixels high, shows.
    auto *with = new QFrame(panel);
    with->setObjectName(kind.name("Panel%1Avec"));
    hinted(with, "Coordonnées de l'auteur");
    with->setFrameShape(QFrame::StyledPanel);
    with->hide();
    auto *without = new QFrame(panel);
    without->setObjectName(kind.name("Panel%1Sans"));
    without->setFrameShape(QFrame::Panel);
    without->setFrameShadow(QFrame::Sunken);
    without->setMinimumHeight(40);
    column->addWidget(with);
    column->addWidget(without);
}

// The correspondent editor, shown in place of the text.
QFrame *correspondentEditor(QWidget *panel, const DocumentKind &kind, DataSource *correspondents)
{
    // A framed editor of the correspondents list: a search box, a read-only name grid with its
    // navigator, ten fields in two columns and a duplicate button. It is returned hidden.
    auto *editor = new QFrame(panel);
    editor->setObjectName(kind.name("PanelCorresp%1"));
    editor->setFrameShape(QFrame::StyledPanel);
    auto *eg = new QGridLayout(editor);
    auto *search = new QLineEdit(editor);
    search->setObjectName(kind.name("EditRechercheCorresp%1"));
    hinted(search, "Entrer le nom d'un correspondant");
    eg->addWidget(search, 0, 0, 1, 4);
    auto *names = new DBGrid(editor);
    names->setObjectName(kind.name("DBGridCorresp%1"));
    hinted(names, "Choisir un nom");
    names->setReadOnly(true);
    names->setDataSource(correspondents);
    names->setColumns({{QStringLiteral("NOM"), QStringLiteral("Nom/Etablissement")},
                       {QStringLiteral("SPECIALITE"), QStringLiteral("Spécialité/Unité")}});
    eg->addWidget(names, 1, 0, 6, 2);
    auto *cnav = new DBNavigator(editor);
    cnav->setObjectName(kind.name("DBNavigatorCorresp%1"));
    cnav->setDataSource(correspondents);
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
    // Fields are numbered from 1. The first five go in rows 1 to 5, columns 2 and 3; the next five
    // go in rows 1 to 5, columns 4 and 5.
    int line = 1;
    for (const Field &fd : fields) {
        QWidget *w = nullptr;
        // VILLE becomes a sorted combo on the correspondents source; every other field becomes an
        // edit.
        if (QByteArray(fd.field) == "VILLE") {
            auto *town = new DBComboBox(correspondents, QStringLiteral("VILLE"), editor);
            town->setSorted(true);
            w = town;
        } else {
            auto *e = new DBEdit(correspondents, QString::fromLatin1(fd.field), editor);
            // The four TEL fields accept at most 14 characters.
            if (QByteArray(fd.field).startsWith("TEL"))
                e->setMaxLength(14);
            w = e;
        }
        w->setObjectName(kind.name(fd.name));
        hinted(w, fd.hint);
        // Example: VILLE is field 6, so it lands on row 1, with its caption in column 4 and its
        // combo in column 5, beside the name.
        eg->addWidget(new QLabel(QString::fromUtf8(fd.text), editor), line > 5 ? line - 5 : line, line > 5 ? 4 : 2);
        eg->addWidget(w, line > 5 ? line - 5 : line, line > 5 ? 5 : 3);
        ++line;
    }
    auto *dupli = new QToolButton(editor);
    dupli->setObjectName(kind.name("SpeedButtonDupliCorresp%1"));
    dupli->setText(QStringLiteral("Dupliquer les coordonnées"));
    // Row 7, across columns 2 to 5, beside the navigator.
    eg->addWidget(dupli, 7, 2, 1, 4);
    // Hidden when built, so the text memo fills the place they share.
    editor->hide();
    return editor;
}

} // namespace

// Builds the letters page when letters is true, otherwise the results page, from the helpers
// above. It stores the page's grid, text memo and correspondent editor in that page's members.
QWidget *TFichePa::buildPanelDocuments(bool letters)
{
    // Letters read DataSourceCour and results DataSourceLabo. Both pages give their correspondent
    // editor DataSourceCorresp.
    const DocumentKind kind{letters, letters ? DataSourceCour : DataSourceLabo, m_data.clock().today()};
    auto *panel = new QWidget(this);
    panel->setObjectName(letters ? QStringLiteral("PanelCourrier") : QStringLiteral("PanelLabo"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);

    QToolButton *voir = nullptr;
    column->addWidget(documentToolBar(panel, kind, voir));
    // voir was set by documentToolBar just above, so it can be connected only after the bar is
    // built.
    connect(voir, &QToolButton::clicked, this, [this] { guarded(this, [this] { ToolButtonVoirClick(); }); });

    auto *body = new QHBoxLayout;
    DBGrid *grid = nullptr;
    // List and document parts share the body 2 to 3, as on the consultations page.
    body->addLayout(documentList(panel, kind, grid), 2);
    auto *right = new QVBoxLayout;
    right->addLayout(documentHeader(panel, kind));
    addAuthorPanels(panel, kind, right);
    // Bound to TEXTCOUR or TEXTLABO, and read-only when built.
    auto *text = new DBMemo(kind.source, kind.field("TEXT"), panel);
    text->setObjectName(kind.name("DBMemo%1Texte"));
    hinted(text, kind.text("Texte du courrier", "Détails de l'examen"));
    text->setReadOnly(true);
    // Text and editor take stretch 1 each in the same column; the editor starts hidden, so the
    // text fills the space.
    right->addWidget(text, 1);
    QFrame *editor = correspondentEditor(panel, kind, DataSourceCorresp);
    right->addWidget(editor, 1);
    body->addLayout(right, 3);
    column->addLayout(body, 1);

    // The helpers handed back only local pointers, so the page's members are filled here,
    // according to which page was built.
    if (letters) {
        DBGridCour = grid;
        DBMemoCourTexte = text;
        PanelCorrespCour = editor;
    } else {
        DBGridLabo = grid;
        DBMemoLaboTexte = text;
        PanelCorrespLabo = editor;
    }
    return panel;
}
