// The lists page of the main window: pick lists, fonts, currency symbol and correspondents.
#include "app/settings/listspage.h"

#include "rules/communes.h"
#include "rules/settingstexts.h"
#include "rules/actrules.h"
#include "data/dataerror.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/picklists.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/guard.h"
#include "widgets/messagebox.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The question that askToSave puts for the lists table and again for the correspondents table, so
// both saves are worded the same way.
const QString ListQuestion = QStringLiteral(" Enregistrer les données 'Paramètres' ?");

// A tab of the lists page: its content above, its OK button at the bottom right.
QVBoxLayout *tab(QTabWidget *pages, const QString &caption)
{
    // The page widget belongs to the tab widget and holds the returned column, so callers reach
    // the page through column->parentWidget(); tabs appear in the order of the tab calls, and the
    // first one built is index 0, which showPage selects.
    auto *w = new QWidget(pages);
    auto *column = new QVBoxLayout(w);
    pages->addTab(w, caption);
    return column;
}

// Made after the tab's content, so that the Tab key reaches it last.
QPushButton *addOkButton(QVBoxLayout *column, const char *name)
{
    // The button's parent is the tab page that holds the column, and it is aligned right without
    // stretch, so it keeps its own size at the bottom of the tab.
    QPushButton *ok = MenuPages::okButton(column->parentWidget(), name);
    column->addWidget(ok, 0, Qt::AlignRight);
    return ok;
}

// Builds a memo bound to one field of the given source, with no wrapping so that each stored line
// shows as one line; an empty hint leaves the memo without a tooltip, which is the case for the
// letters and examinations memos.
DBMemo *memo(QWidget *parent, const char *name, DataSource *source, const char *field, const QString &hint = {})
{
    auto *m = new DBMemo(source, QString::fromLatin1(field), parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // One entry a line: the Tab key goes to the next control instead of typing a tab.
    m->setTabChangesFocus(true);
    if (!hint.isEmpty())
        m->setToolTip(hint);
    return m;
}

// A memo under its title, in a column of its own.
QVBoxLayout *titled(QBoxLayout *row, QWidget *parent, const QString &title, QWidget *content)
{
    // The column takes stretch 1 in the row, so memos side by side share the width equally, and
    // the memo takes stretch 1 in its column so it fills the height under its title; the column is
    // returned so that a caller can add more below it, as the towns tab does with its département
    // row.
    auto *column = new QVBoxLayout;
    column->addWidget(new QLabel(title, parent));
    column->addWidget(content, 1);
    row->addLayout(column, 1);
    return column;
}

} // namespace

// The tables and data sources come from the data module before any tab is built, because each tab
// binds its widgets to them as it is made.
ListsPage::ListsPage(QWidget *parent, DataModule &dataModule, BackToPlaque backToPlaque)
    : SettingsPage(parent, "PanelList", 2, std::move(backToPlaque)), TableList(dataModule.lists()),
      TableCorresp(dataModule.correspondents()), DataSourceList(dataModule.listsSource()),
      DataSourceCorresp(dataModule.correspondentsSource())
{
    QVBoxLayout *page = MenuPages::column(this);
    PageControlMenuList = new QTabWidget(this);
    PageControlMenuList->setObjectName(QStringLiteral("PageControlMenuList"));
    page->addWidget(PageControlMenuList);
    // The order of these calls is the order of the tabs; each call returns its tab's OK button,
    // and all five buttons run the same save-and-leave handler through guarded.
    const QPushButton *oks[] = {buildTownsTab(), buildActsTab(), buildMasksTab(), buildFontsTab(),
                                buildCorrespondentsTab()};
    for (const QPushButton *button : oks)
        connect(button, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtnMenuOKListClick(); }); });

    // An act list whose tariff is beyond the largest fee is not kept: every line recorded
    // with it would carry an absurd fee into the totals. A list stored so before is left as
    // it is, so that the other pick lists can still be saved.
    TableList->events.afterEdit.set([this](Cursor &table) { m_actListAtEdit = table.text(QStringLiteral("ACTE")); });
    // The check is skipped only in Edit state with ACTE unchanged since the snapshot. For example,
    // if a stored list already holds a bad tariff and only the professions are changed, the post
    // goes through. An inserted record, or any change to ACTE, is always checked, and a non-empty
    // error aborts the post by throwing DataError.
    TableList->events.beforePost.set([this](Cursor &table) {
        const QString acts = table.text(QStringLiteral("ACTE"));
        if (table.state() == Cursor::State::Edit && acts == m_actListAtEdit)
            return;
        if (const QString error = ActRules::actListError(acts); !error.isEmpty())
            throw DataError(error);
    });
}

// A click in a list memo runs its handler.
void ListsPage::onMemoClick(QWidget *memo, void (ListsPage::*handler)())
{
    // Mouse clicks on a QPlainTextEdit reach its viewport, not the memo itself, so the click hook
    // is placed there; the handler member pointer is captured by value and called on this.
    MenuPages::onClick(static_cast<QPlainTextEdit *>(memo)->viewport(),
                       [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
}

// Professions and towns, with the communes of a département added on demand.
QPushButton *ListsPage::buildTownsTab()
{
    QVBoxLayout *column = tab(PageControlMenuList, QStringLiteral("Professions/Communes"));
    QWidget *w = column->parentWidget();
    auto *row = new QHBoxLayout;
    column->addLayout(row, 1);
    DBMemo *prof = memo(w, "DBMemoProf", DataSourceList, "PROF", QStringLiteral("Liste des professions"));
    titled(row, w, QStringLiteral("Professions :"), prof);
    DBMemo *ville = memo(w, "DBMemoVille", DataSourceList, "VILLE", QStringLiteral("Liste des communes"));
    // Kept as a member because ButtonAjoutCommunesClick reads the text that this memo currently
    // shows.
    DBMemoVille = ville;
    QVBoxLayout *villeColumn = titled(row, w, QStringLiteral("Communes (code postal, espace, nom) :"), ville);
    onMemoClick(prof, &ListsPage::DBMemoProfClick);
    onMemoClick(ville, &ListsPage::DBMemoVilleClick);

    auto *add = new QHBoxLayout;
    add->addWidget(new QLabel(QStringLiteral("Ajouter les communes du département :"), w));
    EditAjoutCommunes = new QLineEdit(w);
    EditAjoutCommunes->setObjectName(QStringLiteral("EditAjoutCommunes"));
    // Three characters hold the longest codes in the tooltip, such as 971; whether the code exists
    // is only checked when the add action runs.
    EditAjoutCommunes->setMaxLength(3);
    EditAjoutCommunes->setFixedWidth(50);
    EditAjoutCommunes->setToolTip(QStringLiteral("Numéro du département : 01 à 95, 2A, 2B, 971 à 976"));
    add->addWidget(EditAjoutCommunes);
    auto *addButton = new QPushButton(QStringLiteral("Ajouter"), w);
    addButton->setObjectName(QStringLiteral("ButtonAjoutCommunes"));
    addButton->setToolTip(QStringLiteral("Ajouter à la liste toutes les communes de ce département"));
    // With auto-default off the button does not act as the default button; Return in the
    // département edit reaches the same handler through returnPressed instead.
    addButton->setAutoDefault(false);
    add->addWidget(addButton);
    add->addStretch(1);
    villeColumn->addLayout(add);
    connect(addButton, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { ButtonAjoutCommunesClick(); }); });
    connect(EditAjoutCommunes, &QLineEdit::returnPressed, this,
            [this] { guarded(this, [this] { ButtonAjoutCommunesClick(); }); });
    return addOkButton(column, "BitBtnMenuOKList");
}

// Acts, letter types and examination types.
QPushButton *ListsPage::buildActsTab()
{
    QVBoxLayout *column = tab(PageControlMenuList, QStringLiteral("Actes/Lettres/Examens"));
    QWidget *w = column->parentWidget();
    auto *row = new QHBoxLayout;
    column->addLayout(row, 1);
    DBMemo *acte = memo(w, "DBMemoActe", DataSourceList, "ACTE", QStringLiteral("Liste des actes"));
    // Only the professions, towns, acts and masks memos get a click hook that puts the lists
    // record in edit; the ACTE field shown here is the one the beforePost check reads.
    titled(row, w, QStringLiteral("Actes (code$tarif) :"), acte);
    titled(row, w, QStringLiteral("Types de courriers :"), memo(w, "DBMemoLettres", DataSourceList, "LETTRES"));
    titled(row, w, QStringLiteral("Types d'examens :"), memo(w, "DBMemoExamens", DataSourceList, "EXAMENS"));
    onMemoClick(acte, &ListsPage::DBMemoActeClick);
    return addOkButton(column, "BitBtnMenuOKActes");
}

// Examination masks.
QPushButton *ListsPage::buildMasksTab()
{
    QVBoxLayout *column = tab(PageControlMenuList, QStringLiteral("Masques"));
    QWidget *w = column->parentWidget();
    DBMemo *masq = memo(w, "DBMemoMasq", DataSourceList, "MASQUES", QStringLiteral("Liste des masques"));
    column->addWidget(new QLabel(QStringLiteral("Masques (nom$texte) :"), w));
    column->addWidget(masq, 1);
    onMemoClick(masq, &ListsPage::DBMemoMasqClick);
    return addOkButton(column, "BitBtnMenuOKMasques");
}

// Fonts of three windows and the currency symbol.
QPushButton *ListsPage::buildFontsTab()
{
    QVBoxLayout *column = tab(PageControlMenuList, QStringLiteral("Polices/Symboles"));
    QWidget *w = column->parentWidget();
    auto *grid = new QGridLayout;
    column->addLayout(grid);
    // The font families are read once and shared by the three font combos.
    const QStringList families = QFontDatabase::families();
    // Builds one grid row with a caption, a combo bound to field and a sample label. The members
    // are assigned through the references before the handler first runs, so the sample shows the
    // stored font at once; after that, every change of the combo text runs the handler again.
    auto font = [&](int row, const QString &caption, const char *name, const char *field, const char *labelName,
                    QComboBox *&combo, QLabel *&label, void (ListsPage::*handler)()) {
        auto *box = new DBComboBox(w);
        box->setObjectName(QString::fromLatin1(name));
        box->setSorted(true);
        box->setItems(families);
        box->setDataField(QString::fromLatin1(field));
        box->setDataSource(DataSourceList);
        combo = box;
        label = new QLabel(QStringLiteral("Aa Bb Cc 123 éèà"), w);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setMinimumWidth(160);
        grid->addWidget(new QLabel(caption, w), row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(label, row, 2);
        connect(box, &QComboBox::currentTextChanged, this, [this, handler] { (this->*handler)(); });
        (this->*handler)();
    };
    // The rows and fields do not follow the same numbering: row 0 is letters on POLICE1, row 1 is
    // captures on POLICE3, and row 2 is examinations on POLICE2.
    font(0, QStringLiteral("Police de la fenêtre des courriers :"), "DBComboBoxMenuFontNameCourrier", "POLICE1",
         "LabelMenuFontNameCourrier", DBComboBoxMenuFontNameCourrier, LabelMenuFontNameCourrier,
         &ListsPage::DBComboBoxMenuFontNameCourrierChange);
    font(1, QStringLiteral("Police de la fenêtre des captures :"), "DBComboBoxMenuFontNameCaptures", "POLICE3",
         "LabelMenuFontNameCaptures", DBComboBoxMenuFontNameCaptures, LabelMenuFontNameCaptures,
         &ListsPage::DBComboBoxMenuFontNameCapturesChange);
    font(2, QStringLiteral("Police de la fenêtre des examens :"), "DBComboBoxMenuFontNameLabo", "POLICE2",
         "LabelMenuFontNameLabo", DBComboBoxMenuFontNameLabo, LabelMenuFontNameLabo,
         &ListsPage::DBComboBoxMenuFontNameLaboChange);

    auto *devise = new DBComboBox(w);
    devise->setObjectName(QStringLiteral("DBComboBoxMenuFontDevise"));
    // POLICE4 stores the currency symbol. The validator must match the whole text, and the "?"
    // also allows an empty field, so "€" and "" pass while "F€" is refused.
    devise->setItems({QStringLiteral("F"), QStringLiteral("€"), QStringLiteral("$"), QStringLiteral("£")});
    // Only one of the four symbols can be stored.
    devise->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[F€$£]?")), devise));
    devise->setDataField(QStringLiteral("POLICE4"));
    devise->setDataSource(DataSourceList);
    devise->setFixedWidth(60);
    grid->addWidget(new QLabel(QStringLiteral("Symbole monétaire utilisé :"), w), 3, 0);
    grid->addWidget(devise, 3, 1, Qt::AlignLeft);
    // Only the combo column grows, so the captions and sample labels keep their widths.
    grid->setColumnStretch(1, 1);

    // The program writes dates and amounts itself: the system's settings do not matter.
    column->addSpacing(12);
    // The lines hold accented letters, so they are decoded as UTF-8.
    for (const char *line : {"Les montants sont toujours affichés avec le symbole monétaire choisi ci-dessus :",
                             "celui du système n'est pas utilisé.",
                             "Les dates sont affichées et saisies au format  jj/mm/aa  par le programme lui-même :",
                             "le format de date courte du système n'a pas à être modifié."})
        column->addWidget(new QLabel(QString::fromUtf8(line), w));
    // The stretch keeps the grid and the notes at the top and pushes the OK button to the bottom.
    column->addStretch(1);
    return addOkButton(column, "BitBtnMenuOKPolices");
}

// Correspondents: the list on the left, the record on the right.
QPushButton *ListsPage::buildCorrespondentsTab()
{
    QVBoxLayout *column = tab(PageControlMenuList, QStringLiteral("Correspondants"));
    QWidget *w = column->parentWidget();
    auto *row = new QHBoxLayout;
    column->addLayout(row, 1);

    auto *left = new QVBoxLayout;
    // A read-only list with one column of names; records are moved with the navigator and edited
    // in the form on the right.
    auto *grid = new DBGrid(w);
    grid->setObjectName(QStringLiteral("DBGridCorresp"));
    grid->setDataSource(DataSourceCorresp);
    grid->setColumns({{QStringLiteral("NOM"), QStringLiteral("Nom/Etablissement")}});
    grid->setReadOnly(true);
    grid->setToolTip(QStringLiteral("Choisir un nom"));
    grid->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(grid, 1);
    auto *navigator = new DBNavigator(w);
    navigator->setObjectName(QStringLiteral("DBNavigatorCorresp"));
    navigator->setDataSource(DataSourceCorresp);
    navigator->setHints(navigatorHints(QStringLiteral("correspondant"), false));
    left->addWidget(navigator);
    // The stretches 2 and 3 give the list two fifths of the row and the form three fifths.
    row->addLayout(left, 2);

    auto *form = new QFormLayout;
    const QString address = QStringLiteral("Adresse du correspondant");
    using MenuPages::addEdit;
    DBEditCorrespNom = addEdit(form, QStringLiteral("Nom/Etablissement"), "DBEditCorrespNom", DataSourceCorresp,
                               "NOM", QStringLiteral("Nom/Etablissement du correspondant"));
    addEdit(form, QStringLiteral("Adresse"), "DBEditCorrespAdresse", DataSourceCorresp, "ADRESSE", address);
    addEdit(form, QStringLiteral("CP"), "DBEditCorrespCP", DataSourceCorresp, "CP", address);
    // Its items are not set here: showPage fills them from the VILLE list, and so does
    // ButtonAjoutCommunesClick after an add.
    auto *ville = new DBComboBox(w);
    ville->setObjectName(QStringLiteral("DBComboBoxCorrespVille"));
    ville->setSorted(true);
    ville->setMaxVisibleItems(16);
    ville->setToolTip(address);
    ville->setDataField(QStringLiteral("VILLE"));
    ville->setDataSource(DataSourceCorresp);
    DBComboBoxCorrespVille = ville;
    form->addRow(QStringLiteral("Ville"), ville);
    // What the user types or chooses; the combo itself has written the town just before.
    connect(ville->lineEdit(), &QLineEdit::textEdited, this,
            [this] { guarded(this, [this] { DBComboBoxCorrespVilleChange(); }); });
    connect(ville, &QComboBox::activated, this,
            [this] { guarded(this, [this] { DBComboBoxCorrespVilleChange(); }); });
    addEdit(form, QStringLiteral("Tél. 1"), "DBEditCorrespTel1", DataSourceCorresp, "TEL1",
            QStringLiteral("Premier n° de tél."));
    addEdit(form, QStringLiteral("Tél. 2"), "DBEditCorrespTel2", DataSourceCorresp, "TEL2",
            QStringLiteral("Deuxième n° de tél."));
    addEdit(form, QStringLiteral("Fax."), "DBEditCorrespTel3", DataSourceCorresp, "TEL3",
            QStringLiteral("N° de fax."));
    addEdit(form, QStringLiteral("Port."), "DBEditCorrespTel4", DataSourceCorresp, "TEL4",
            QStringLiteral("N° de portable"));
    addEdit(form, QStringLiteral("Spécialité/Unité"), "DBEditCorrespSpe", DataSourceCorresp, "SPECIALITE",
            QStringLiteral("Spécialité/Unité du correspondant"));
    addEdit(form, QStringLiteral("E-mail"), "DBEditCorrespMail", DataSourceCorresp, "EMAIL",
            QStringLiteral("Adresse E-Mail du correspondant"));
    row->addLayout(form, 3);
    // When a new correspondent is started, focus goes to the name so the record can be filled in
    // from the top.
    TableCorresp->events.beforeInsert.set([this](Cursor &) { TableCorrespBeforeInsert(); });
    return addOkButton(column, "BitBtnMenuOKCorresp");
}

void ListsPage::showPage()
{
    // The town items are rebuilt from the stored VILLE text each time the page is shown, so towns
    // saved since the last visit appear in the correspondent form.
    DBComboBoxCorrespVille->setItems(PickLists::towns(TableList->text(QStringLiteral("VILLE"))));
    PageControlMenuList->setCurrentIndex(0);
}

void ListsPage::askToSave()
{
    // The lists table is asked first and the correspondents table second, each with the same
    // question.
    MenuPages::askToSave(this, TableList, ListQuestion);
    MenuPages::askToSave(this, TableCorresp, ListQuestion);
}

void ListsPage::BitBtnMenuOKListClick()
{
    // A failed post stops here: the page stays open with the record in edit.
    askToSave();
    // Reached only when both askToSave calls return normally.
    backToPlaque();
}

// A click in a list memo: what is typed there is then saved or dropped by the OK question.
void ListsPage::DBMemoProfClick()
{
    // The four memo handlers are identical: each puts the single lists record in edit before the
    // user types.
    TableList->edit();
}

void ListsPage::DBMemoVilleClick()
{
    TableList->edit();
}

void ListsPage::DBMemoActeClick()
{
    TableList->edit();
}

void ListsPage::DBMemoMasqClick()
{
    TableList->edit();
}

namespace {

// Only the family of the label's current font changes, so its size and style stay as they are; a
// missing label or combo makes the call do nothing.
void preview(QLabel *label, const QComboBox *combo)
{
    if (!label || !combo)
        return;
    QFont font = label->font();
    font.setFamily(combo->currentText());
    label->setFont(font);
}

} // namespace

// Refreshes all three samples at once, while each change handler below refreshes only its own row.
void ListsPage::showFontPreviews()
{
    preview(LabelMenuFontNameCourrier, DBComboBoxMenuFontNameCourrier);
    preview(LabelMenuFontNameLabo, DBComboBoxMenuFontNameLabo);
    preview(LabelMenuFontNameCaptures, DBComboBoxMenuFontNameCaptures);
}

void ListsPage::DBComboBoxMenuFontNameCourrierChange()
{
    preview(LabelMenuFontNameCourrier, DBComboBoxMenuFontNameCourrier);
}

void ListsPage::DBComboBoxMenuFontNameLaboChange()
{
    preview(LabelMenuFontNameLabo, DBComboBoxMenuFontNameLabo);
}

void ListsPage::DBComboBoxMenuFontNameCapturesChange()
{
    preview(LabelMenuFontNameCaptures, DBComboBoxMenuFontNameCaptures);
}

void ListsPage::DBComboBoxCorrespVilleChange()
{
    // The town chosen in the combo is looked up in the stored VILLE list, whose lines hold a
    // postal code, a space and a name.
    const QString code =
        PickLists::postalCodeOf(TableList->text(QStringLiteral("VILLE")), DBComboBoxCorrespVille->currentText());
    // No matching town: the postal code stays as it was.
    if (code.isEmpty() || !TableCorresp->isEditing())
        return;
    TableCorresp->setText(QStringLiteral("CP"), code);
}

void ListsPage::ButtonAjoutCommunesClick()
{
    // The département is checked before anything changes; on an unknown code the error is shown
    // and focus goes back to the edit so it can be typed again.
    const QString typed = EditAjoutCommunes->text();
    if (!Communes::isDepartement(typed)) {
        MessageBox::error(this, QStringLiteral("SAISIE INCORRECTE"), SettingsTexts::unknownDepartement(typed));
        EditAjoutCommunes->setFocus();
        return;
    }
    // Set by mergeTownLines through the pointer to the number of towns that were not already in
    // the memo.
    int added = 0;
    // From the memo as shown, so that lines typed and not yet handed over are kept.
    const QString merged = Communes::mergeTownLines(DBMemoVille->toPlainText(), Communes::townLines(typed), &added);
    // If nothing new was added, for example when every commune of the département is already
    // listed, the record is not put in edit and the memo stays as it is; only the count message is
    // shown.
    if (added > 0) {
        // The whole VILLE field is replaced by the merged text, and the correspondent town items
        // are rebuilt from that same text, so new towns can be chosen before the record is saved.
        TableList->edit();
        TableList->setText(QStringLiteral("VILLE"), merged);
        DBComboBoxCorrespVille->setItems(PickLists::towns(merged));
    }
    // The count is reported in both cases, including zero.
    MessageBox::information(this, QStringLiteral("Tavolix"), SettingsTexts::communesAdded(typed, added));
}

void ListsPage::TableCorrespBeforeInsert()
{
    // Runs from the correspondents table's beforeInsert hook.
    DBEditCorrespNom->setFocus();
}
