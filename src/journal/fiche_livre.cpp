/*
 * Shows the practice's journal of acts in a grid and lets the user browse it by day or by a
 * filtered selection. The constructor builds the menus, tool bar and panels from small tables and
 * helpers, and every menu entry, button and date control runs its handler inside guarded. A show
 * that does not come from the window system centres the window and runs FormShow, which puts today
 * in the date panel and the range fields and asks the data module for that day's acts. The date
 * controls move the calendar and rewrite the range fields. Afficher turns the range fields and
 * codes into criteria for the data module. Closing first settles an edited or new line.
 */
#include "journal/fiche_livre.h"

#include "widgets/windowrequests.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/datasource.h"
#include "data/journalviews.h"
#include "rules/datepanel.h"
#include "widgets/buildhelpers.h"
#include "widgets/comboitems.h"
#include "widgets/dbgrid.h"
#include "widgets/dbnavigator.h"
#include "widgets/editmask.h"
#include "widgets/guard.h"
#include "widgets/messagebox.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using BuildHelpers::hinted;
using BuildHelpers::named;

// With a buddy, a shortcut in the label's text moves focus to that control. The label gets its
// parent when a layout places it.
QLabel *caption(const char *text, QWidget *buddy = nullptr)
{
    auto *label = new QLabel(QString::fromUtf8(text));
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// The range fields' mask: dd/mm/yyyy, literals kept, "_" in the empty places.
const EditMask &rangeMask()
{
    // Built on first use and shared by the masked fields and rangeText, so both read the same
    // mask.
    static const EditMask mask = EditMask::fromOld(QStringLiteral("!90/90/0000;1;_"));
    return mask;
}

// Returns an editable box with no item chosen and an empty text. Typed text is never added as an
// item. Adding items to an empty QComboBox selects the first one, so the index and the text are
// cleared after the items go in.
QComboBox *editableBox(QWidget *parent, const char *name, const char *hint, const QStringList &items)
{
    auto *box = hinted(named(new QComboBox(parent), name), hint);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    return box;
}

// Puts a box back into the blank state editableBox leaves it in.
void emptyBox(QComboBox *box)
{
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

// The widest of the texts in a control's font, with the room of a line edit's margins and
// caret around it.
int textRoomFor(const QWidget *control, const QStringList &texts)
{
    // Measured in the control's own font, so a bold or larger font widens the result.
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, control->fontMetrics().horizontalAdvance(text));
    // A widest text of 70 pixels gives 76.
    return widest + 2 * 2 + 2;
}

// A line edit never narrower than what shows the whole of each text.
void fitLineEdit(QLineEdit *edit, const QStringList &texts)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    // A frameless edit adds no frame width to the size the style computes.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QMargins margins = edit->textMargins();
    // The height is only carried along; only the width the style returns is used.
    const QSize contents(textRoomFor(edit, texts) + margins.left() + margins.right(), edit->sizeHint().height());
    edit->setMinimumWidth(edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width());
}

// An editable box never narrower than what shows the whole of each of its items and texts.
void fitComboBox(QComboBox *box, QStringList texts)
{
    // The caller's list is taken by value, so adding the items here leaves the caller's copy as it
    // was.
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const QSize contents(textRoomFor(box, texts), box->fontMetrics().height());
    box->setMinimumWidth(box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, box).width());
}

} // namespace

// Builds the whole window at once. Most of the date and range values are written later, by
// FormShow when the window shows.
TFicheLivre::TFicheLivre(WindowRequests &requests, DataModule &dataModule) : m_requests(requests), m_data(dataModule)
{
    setObjectName(QStringLiteral("FicheLivre"));
    setWindowTitle(QStringLiteral("Livre Journal"));
    // The maximize button is left out of the listed hints, so the title bar has none.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The cursor and source come from the data module rather than being made here. The grid, the
    // navigator and the insert hook all work on them.
    TableLivre = m_data.journal();
    DataSourceLivre = m_data.journalSource();
    // Every export file name is asked through this member callable. As with
    // QFileDialog::getSaveFileName, an empty string means the user cancelled.
    chooseExportFile = [](QWidget *parent, const QString &suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Exporter le Livre Journal"), suggested,
                                            QStringLiteral("Fichiers CSV (*.csv)"));
    };

    buildMenusAndToolBar();

    auto *central = named(new QWidget(this), "PanelLivre");
    auto *columns = new QHBoxLayout(central);
    columns->setContentsMargins(4, 4, 4, 4);

    auto *left = new QVBoxLayout;
    DBGridLivre = named(new DBGrid(central), "DBGridLivre");
    DBGridLivre->readRowsWhenShown(); // the journal is counted when its window first shows
    DBGridLivre->setDataSource(DataSourceLivre);
    // The order of these seven columns must match the sample texts in sizeGridColumns, which pairs
    // them by index.
    DBGridLivre->setColumns({{QStringLiteral("DAT"), QStringLiteral("Date")},
                             {QStringLiteral("NOM"), QStringLiteral("Nom(s) du(des) patient(s)")},
                             {QStringLiteral("NBR"), QStringLiteral("Nbr")},
                             {QStringLiteral("ACTE"), QStringLiteral("Acte(s)")},
                             {QStringLiteral("TARIF"), QStringLiteral("Tarif")},
                             {QStringLiteral("MOYREG"), QStringLiteral("Rég")},
                             {QStringLiteral("POINT"), QStringLiteral("P")}});
    // Titles are bold here, and sizeGridColumns measures them with a bold font too.
    QFont titles = DBGridLivre->horizontalHeader()->font();
    titles.setBold(true);
    DBGridLivre->horizontalHeader()->setFont(titles);
    DBGridLivre->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    left->addWidget(DBGridLivre, 1);
    // Shown over the hidden grid while the monthly journal is computed.
    AnimateLivre = named(new QLabel(QStringLiteral("Recherche en cours…"), central), "AnimateLivre");
    AnimateLivre->setAlignment(Qt::AlignCenter);
    AnimateLivre->hide();
    left->addWidget(AnimateLivre, 1);
    DBNavigatorLivre = named(new DBNavigator(central), "DBNavigatorLivre");
    DBNavigatorLivre->setDataSource(DataSourceLivre);
    // The nine hints follow the navigator's button order, from first through cancel.
    DBNavigatorLivre->setHints({QStringLiteral("Premier acte"), QStringLiteral("Acte précédent"),
                                QStringLiteral("Acte suivant"), QStringLiteral("Dernier acte"),
                                QStringLiteral("Insérer acte"), QStringLiteral("Supprimer acte"),
                                QStringLiteral("Modifier acte"), QStringLiteral("Valider modifications"),
                                QStringLiteral("Annuler modifications")});
    left->addWidget(DBNavigatorLivre);
    left->addWidget(buildSelectionPanel());
    columns->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(buildDatePanel());
    right->addWidget(buildResultsPanel());
    right->addStretch(1);
    columns->addLayout(right);
    // Must run after the grid and the panels exist, and before openToFitTheScreen, which reads the
    // m_gridWidth it sets.
    sizeGridColumns();
    // What no longer fits a small screen scrolls.
    auto *scroll = named(new QScrollArea(this), "ScrollBoxLivre");
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow to fill the scroll area when there is room; scroll bars appear only
    // below its minimum size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(central);
    setCentralWidget(scroll);
    // Must follow setCentralWidget, because it casts the central widget to the scroll area.
    openToFitTheScreen();

    // Runs once the new record is in place, so that the dialog may fill it.
    TableLivre->events.afterInsert.set([this](Cursor &) { TableLivreNewRecord(); });
}

// Each row of the table gives a menu entry and, when it names a button, a tool button. Both call
// the same handler through guarded. Rows sharing a menu title go into one menu, in table order.
void TFicheLivre::buildMenusAndToolBar()
{
    ToolBarLivre = named(new QToolBar(this), "ToolBarLivre");
    ToolBarLivre->setMovable(false);
    ToolBarLivre->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, ToolBarLivre);
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenuLivre"));

    using H = void (TFicheLivre::*)();
    struct Command
    {
        const char *menu;
        const char *entryName;
        const char *entry;
        QKeySequence key;
        const char *buttonName;
        const char *hint;
        QStyle::StandardPixmap icon;
        H handler;
    };
    // Table order is menu order and tool bar order. Only the last row has no button name, so
    // Exporter is a menu entry alone and its icon is never used.
    const Command commands[] = {
        {"&Quitter", "MenuLivreQuitter", "Quitter le Livre Journal", Qt::CTRL | Qt::Key_Q, "ToolButtonLivreQuit",
         "Quitter le Livre Journal", QStyle::SP_DialogCloseButton, &TFicheLivre::ToolButtonLivreQuitClick},
        {"&Afficher", "MenuLivreAfficher", "Les actes sélectionnés", Qt::CTRL | Qt::Key_V, "ToolButtonLivreAfficher",
         "Afficher les actes sélectionnés", QStyle::SP_FileDialogContentsView,
         &TFicheLivre::ToolButtonLivreAfficherClick},
        {"&Afficher", "MenuLivreDateduJour", "La date du jour", Qt::CTRL | Qt::Key_J, "ToolButtonLivreDateduJour",
         "Afficher la date du jour", QStyle::SP_BrowserReload, &TFicheLivre::ToolButtonLivreDateduJourClick},
        {"&Afficher", "MenuLivreCalculer", "Le résultat des calculs", Qt::CTRL | Qt::Key_C, "ToolButtonLivreCalculer",
         "Afficher le résultat des calculs", QStyle::SP_FileDialogInfoView, &TFicheLivre::ToolButtonLivreCalculerClick},
        {"&Pointer", "MenuLivrePointerActe", "Pointer l'acte courant", Qt::CTRL | Qt::Key_P,
         "ToolButtonLivrePointerActe", "Pointer l'acte courant", QStyle::SP_DialogApplyButton,
         &TFicheLivre::ToolButtonLivrePointerActeClick},
        {"&Pointer", "MenuLivreArchiverActe", "Archiver l'acte courant", Qt::CTRL | Qt::Key_A,
         "ToolButtonLivreArchiverActe", "Archiver l'acte courant", QStyle::SP_DialogSaveButton,
         &TFicheLivre::ToolButtonLivreArchiverActeClick},
        {"&Pointer", "MenuLivreEffacerActe", "Effacer le pointage de l'acte", Qt::CTRL | Qt::Key_E,
         "ToolButtonLivreEffacerActe", "Effacer le pointage de l'acte", QStyle::SP_DialogResetButton,
         &TFicheLivre::ToolButtonLivreEffacerActeClick},
        {"&Pointer", "MenuLivreArchiverSelec", "Archiver les actes sélectionnés", Qt::CTRL | Qt::Key_S,
         "ToolButtonLivreArchiverSelec", "Archiver les actes sélectionnés", QStyle::SP_DriveFDIcon,
         &TFicheLivre::ToolButtonLivreArchiverSelecClick},
        {"&Pointer", "MenuLivreArchiverPoint", "Archiver les actes pointés", Qt::CTRL | Qt::Key_R,
         "ToolButtonLivreArchiverPoint", "Archiver les actes pointés", QStyle::SP_DriveHDIcon,
         &TFicheLivre::ToolButtonLivreArchiverPointClick},
        {"&Imprimer", "MenuLivreImpSelec", "Les actes sélectionnés", Qt::CTRL | Qt::Key_I, "ToolButtonLivreImpSelec",
         "Imprimer les actes sélectionnés", QStyle::SP_FileIcon, &TFicheLivre::ToolButtonLivreImpSelecClick},
        {"&Imprimer", "MenuLivreImpBanq", "Le bordereau de remise", Qt::CTRL | Qt::Key_B, "ToolButtonLivreImpBanq",
         "Imprimer le bordereau de remise", QStyle::SP_FileDialogDetailedView,
         &TFicheLivre::ToolButtonLivreImpBanqClick},
        {"&Imprimer", "MenuLivreImpJour", "Le Livre Journal", Qt::CTRL | Qt::Key_L, "ToolButtonLivreImpJour",
         "Imprimer le Livre Journal", QStyle::SP_FileDialogListView, &TFicheLivre::ToolButtonLivreImpJourClick},
        {"&Imprimer", "MenuLivreExporter", "Exporter", {}, nullptr, nullptr, QStyle::SP_CustomBase,
         &TFicheLivre::MenuLivreExporterClick},
    };
    // The reference into the hash adds a null entry the first time a title is seen, and the menu
    // is created right then. "&Pointer" becomes a menu named MenuLivrePointer.
    QHash<QString, QMenu *> menus;
    for (const Command &c : commands) {
        const QString title = QString::fromUtf8(c.menu);
        QMenu *&menu = menus[title];
        if (!menu) {
            menu = bar->addMenu(title);
            menu->setObjectName(QStringLiteral("MenuLivre") + QString(title).remove(u'&'));
        }
        QAction *entry = menu->addAction(QString::fromUtf8(c.entry));
        entry->setObjectName(QString::fromLatin1(c.entryName));
        // An empty key sequence leaves the entry without a shortcut.
        entry->setShortcut(c.key);
        // Copied so the lambdas capture the member pointer by value and do not refer to the loop's
        // row.
        const H handler = c.handler;
        connect(entry, &QAction::triggered, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
        if (!c.buttonName)
            continue;
        auto *button = hinted(named(new QToolButton(ToolBarLivre), c.buttonName), c.hint);
        button->setIcon(style()->standardIcon(c.icon));
        ToolBarLivre->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
    }
}

// The spin box and the combo stand in for the calendar's own navigation bar, which is hidden. Each
// control's change runs its handler, and the handlers set the other controls in turn.
QWidget *TFicheLivre::buildDatePanel()
{
    auto *panel = named(new QGroupBox(this), "PanelLivreDate");
    auto *grid = new QGridLayout(panel);
    SpinEditLivreAnnee = hinted(named(new QSpinBox(panel), "SpinEditLivreAnnee"), "Sélectionner l'année");
    // Without wrapping, stepping past either limit stops at that limit.
    SpinEditLivreAnnee->setRange(DatePanel::FirstYear, DatePanel::LastYear);
    SpinEditLivreAnnee->setWrapping(false);
    ComboBoxLivreMois = hinted(named(new QComboBox(panel), "ComboBoxLivreMois"), "Sélectionner le mois");
    ComboBoxLivreMois->addItems(DatePanel::monthNames());
    ComboBoxLivreMois->setMaxVisibleItems(12);
    CalendarLivre = hinted(named(new QCalendarWidget(panel), "CalendarLivre"), "Sélectionner le jour du mois");
    CalendarLivre->setFirstDayOfWeek(Qt::Monday);
    CalendarLivre->setNavigationBarVisible(false);
    CalendarLivre->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    grid->addWidget(caption("année :", SpinEditLivreAnnee), 0, 0);
    grid->addWidget(SpinEditLivreAnnee, 0, 1);
    grid->addWidget(caption("mois :", ComboBoxLivreMois), 0, 2);
    grid->addWidget(ComboBoxLivreMois, 0, 3);
    grid->addWidget(CalendarLivre, 1, 0, 1, 4);

    connect(CalendarLivre, &QCalendarWidget::selectionChanged, this,
            [this] { guarded(this, [&] { CalendarLivrChange(); }); });
    connect(ComboBoxLivreMois, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, [&] { ComboBoxLivreMoisChange(); }); });
    // With the spin box's default keyboard tracking, this fires while a year is being typed, not
    // only when editing ends.
    connect(SpinEditLivreAnnee, &QSpinBox::valueChanged, this,
            [this] { guarded(this, [&] { SpinEditLivreAnneeChange(); }); });
    return panel;
}

// Each result label is made, given its object name and stored through a pointer to its member.
// This keeps the eleven rows in one table.
QWidget *TFicheLivre::buildResultsPanel()
{
    auto *panel = named(new QGroupBox(this), "PanelLivreResult");
    auto *grid = new QGridLayout(panel);
    struct Row
    {
        QLabel **member;
        const char *name;
        const char *caption;
    };
    const Row rows[] = {
        {&LabelLivreNbrActesResult, "LabelLivreNbrActesResult", "Nbr d'actes"},
        {&LabelLivreNbrChqResult, "LabelLivreNbrChqResult", "Nbr de CHQ"},
        {&LabelLivreNbrCBResult, "LabelLivreNbrCBResult", "Nbr de CB"},
        {&LabelLivreNbrTPResult, "LabelLivreNbrTPResult", "Nbr de TP"},
        {&LabelLivreNbrNRResult, "LabelLivreNbrNRResult", "Nbr de NR"},
        {&LabelLivreTotJourResult, "LabelLivreTotJourResult", "TOTAL"},
        {&LabelLivreTotChqResult, "LabelLivreTotChqResult", "Total des CHQ"},
        {&LabelLivreTotCBResult, "LabelLivreTotCBResult", "Total des CB"},
        {&LabelLivreTotTPResult, "LabelLivreTotTPResult", "Total des TP"},
        {&LabelLivreTotNRResult, "LabelLivreTotNRResult", "Total des NR"},
        {&LabelLivreTotEspResult, "LabelLivreTotEspResult", "Total des ESP"},
    };
    int line = 0;
    for (const Row &r : rows) {
        auto *result = named(new QLabel(panel), r.name);
        QFont bold = result->font();
        bold.setBold(true);
        result->setFont(bold);
        result->setAlignment(Qt::AlignCenter);
        // Gives room for a total before any is shown; the labels start empty.
        result->setMinimumWidth(90);
        *r.member = result;
        grid->addWidget(caption(r.caption), line, 0);
        grid->addWidget(result, line, 1);
        ++line;
    }
    BitBtnLivreCalculer = hinted(named(new QPushButton(QStringLiteral("Calculer"), panel), "BitBtnLivreCalculer"),
                                 "Afficher le résultat des calculs");
    // The button spans both columns, below the last result row.
    grid->addWidget(BitBtnLivreCalculer, line, 0, 1, 2);
    connect(BitBtnLivreCalculer, &QPushButton::clicked, this,
            [this] { guarded(this, [&] { BitBtnLivreCalculerClick(); }); });
    return panel;
}

// Range fields, codes and the name are laid out for the Afficher button, which reads them all when
// pressed.
QWidget *TFicheLivre::buildSelectionPanel()
{
    auto *panel = named(new QGroupBox(this), "PanelLivreSelection");
    auto *grid = new QGridLayout(panel);
    auto rangeField = [panel](const char *name, const char *hint) {
        auto *field = hinted(named(new QLineEdit(panel), name), hint);
        // Every range field takes the same date mask, so rangeText can strip it back to what was
        // typed.
        field->setInputMask(rangeMask().qtMask());
        field->setMaxLength(10);
        return field;
    };
    MaskEditLivreDateDu = rangeField("MaskEditLivreDateDu", "Date de début");
    MaskEditLivreDateAu = rangeField("MaskEditLivreDateAu", "Date de fin");
    ComboBoxLivreReg = editableBox(panel, "ComboBoxLivreReg", "Code du réglement", Journal::paymentCodes());
    EditLivreNom = hinted(named(new QLineEdit(panel), "EditLivreNom"), "Nom du patient");
    // Starts without items; setActCodes fills it later.
    ComboBoxLivreActe = editableBox(panel, "ComboBoxLivreActe", "Code de l'acte", {});
    ComboBoxLivrePoint = editableBox(panel, "ComboBoxLivrePoint", "Code de pointage",
                                     {QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("0")});
    BitBtnLivreAfficher = hinted(named(new QPushButton(QStringLiteral("Afficher"), panel), "BitBtnLivreAfficher"),
                                 "Afficher les actes sélectionnés");
    // Each field shows the whole of what it holds: a date of the range, a code, a surname.
    const QStringList dates = {QStringLiteral("00/00/0000"), QStringLiteral("__/__/____")};
    fitLineEdit(MaskEditLivreDateDu, dates);
    fitLineEdit(MaskEditLivreDateAu, dates);
    fitLineEdit(EditLivreNom, {QStringLiteral("BERNARD-LEFEBVRE")});
    fitComboBox(ComboBoxLivreReg, {});
    fitComboBox(ComboBoxLivreActe, {});
    fitComboBox(ComboBoxLivrePoint, {});
    // Two rows: the range with the two codes, then the name and the act.
    grid->addWidget(caption("Du :", MaskEditLivreDateDu), 0, 0);
    grid->addWidget(MaskEditLivreDateDu, 0, 1);
    grid->addWidget(caption("au :", MaskEditLivreDateAu), 0, 2);
    grid->addWidget(MaskEditLivreDateAu, 0, 3);
    grid->addWidget(caption("Rég :", ComboBoxLivreReg), 0, 4);
    grid->addWidget(ComboBoxLivreReg, 0, 5);
    grid->addWidget(caption("P :", ComboBoxLivrePoint), 0, 6);
    grid->addWidget(ComboBoxLivrePoint, 0, 7);
    grid->addWidget(caption("Nom :", EditLivreNom), 1, 0);
    grid->addWidget(EditLivreNom, 1, 1, 1, 3);
    grid->addWidget(caption("Acte :", ComboBoxLivreActe), 1, 4);
    grid->addWidget(ComboBoxLivreActe, 1, 5);
    grid->addWidget(BitBtnLivreAfficher, 1, 6, 1, 2);
    // The empty stretch column keeps the fields at their fitted widths, packed to the left.
    grid->setColumnStretch(8, 1);
    connect(BitBtnLivreAfficher, &QPushButton::clicked, this,
            [this] { guarded(this, [&] { BitBtnLivreAfficherClick(); }); });
    return panel;
}

void TFicheLivre::setActCodes(const QStringList &codes)
{
    // Refits after the items change, so the box is again wide enough for each code.
    replaceComboItems(ComboBoxLivreActe, codes);
    fitComboBox(ComboBoxLivreActe, {});
}

// Each column as wide as its bold title and the longest of what it holds.
void TFicheLivre::sizeGridColumns()
{
    // Each column width is the larger of its bold title and its widest sample, plus padding.
    // m_gridWidth adds the frames, the row header and a scroll bar to the sum.
    const QFontMetrics metrics = DBGridLivre->fontMetrics();
    QFont bold = DBGridLivre->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics titles(bold);
    // Two spaces plus 8 pixels: with a 4-pixel space, pad is 16.
    const int pad = 2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 8;
    const QStringList contents = {QStringLiteral("00/00/0000"),
                                  QStringLiteral("BERNARD-LEFEBVRE Jean-Christophe"),
                                  QStringLiteral("00"),
                                  QStringLiteral("XXXX+XXXX+XXXX+XX"),
                                  QStringLiteral("-00000000.00"),
                                  QStringLiteral("CHQ"),
                                  QStringLiteral("A")};
    QHeaderView *header = DBGridLivre->horizontalHeader();
    int columns = 0;
    for (int i = 0; i < int(contents.size()); ++i) {
        const QString title = DBGridLivre->model()->headerData(i, Qt::Horizontal).toString();
        // With "Date" 30 pixels wide in bold and "00/00/0000" 60 pixels wide, the date column gets
        // 76.
        const int width = std::max(metrics.horizontalAdvance(contents.at(i)), titles.horizontalAdvance(title)) + pad;
        header->resizeSection(i, width);
        columns += width;
    }
    // The row header counts for at least 16 pixels even when its hint is smaller.
    m_gridWidth = columns + 2 * DBGridLivre->frameWidth()
                  + std::max(DBGridLivre->verticalHeader()->sizeHint().width(), 16)
                  + DBGridLivre->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
}

// Opens at the size that shows the seven columns and the panels whole where the screen has
// room for it, else at what the screen offers (less a title bar and frame), never below what
// the window needs; the grid then scrolls its columns.
void TFicheLivre::openToFitTheScreen()
{
    // The cast holds because the constructor installed the scroll area just before calling this.
    auto *scroll = static_cast<QScrollArea *>(centralWidget());
    QWidget *content = scroll->widget();
    // For a moment the grid asks for all its columns, so the content's minimum width is the full
    // width.
    DBGridLivre->setMinimumWidth(m_gridWidth);
    // Invalidating makes the layouts recompute their hints with the new grid minimum, not a cached
    // value.
    for (QLayout *layout : content->findChildren<QLayout *>())
        layout->invalidate();
    // Room for a vertical scroll bar, should the panels be taller than the screen.
    const int wanted = content->minimumSizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A small screen still shows the date, the name and the start of the acts.
    DBGridLivre->setMinimumWidth(std::min(m_gridWidth, 320));
    QSize size(wanted, DesignedHeight);
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
    // Growing to the window's minimum size hint keeps the result from being smaller than the
    // layouts allow.
    resize(size.expandedTo(minimumSizeHint()));
}

QDate TFicheLivre::selectedDay() const
{
    return CalendarLivre->selectedDate();
}

// --- showing and closing --------------------------------------------------------------------

void TFicheLivre::showEvent(QShowEvent *event)
{
    // Shows from the window system, such as a restore after minimizing, are spontaneous and leave
    // the position and the fields as they were. Only show calls in the program recentre and reset.
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    guarded(this, [&] { FormShow(); });
}

void TFicheLivre::FormShow()
{
    // The title names the practitioner's cabinet as the requests object gives it.
    setWindowTitle(DatePanel::journalCaption(m_requests.practitionerAsShown().cabinet));
    const QDate today = m_data.clock().today();
    const DatePanel::Showing showing = DatePanel::showing(today);
    {
        // The range fields are written below; the panel's handlers need not run for them.
        const QSignalBlocker calendar(CalendarLivre), month(ComboBoxLivreMois), year(SpinEditLivreAnnee);
        CalendarLivre->setSelectedDate(showing.calendar);
        CalendarLivre->setCurrentPage(showing.calendar.year(), showing.calendar.month());
        ComboBoxLivreMois->setCurrentText(showing.monthText);
        // A year text that is not a number reads as 0, and the spin box clamps it to its lowest
        // year.
        SpinEditLivreAnnee->setValue(showing.yearText.toInt());
    }
    setRangeTexts(showing.du, showing.au);
    // The day view is installed here because the blocked calendar did not run its handler.
    DateChoisie = today;
    installDayView();
    EditLivreNom->clear();
    // Filters are cleared after the view is installed, so they no longer match what the grid
    // shows.
    for (QComboBox *box : {ComboBoxLivreReg, ComboBoxLivreActe, ComboBoxLivrePoint})
        emptyBox(box);
}

void TFicheLivre::ToolButtonLivreDateduJourClick()
{
    // Resets the date panel, the range fields, the day view and the filters as on show.
    FormShow();
}

void TFicheLivre::ToolButtonLivreQuitClick()
{
    close();
}

void TFicheLivre::closeEvent(QCloseEvent *event)
{
    // Stays false when FormClose throws or the lambda does not run to its end inside guarded, and
    // the close is then refused.
    bool closed = false;
    guarded(this, [&] {
        FormClose();
        closed = true;
    });
    // A line that could not be saved keeps the window open with its changes.
    if (closed)
        event->accept();
    else
        event->ignore();
}

void TFicheLivre::FormClose()
{
    // Edit state always counts as typed into. A new line counts only once something was typed into
    // it.
    const bool typedInto = TableLivre->state() == Cursor::State::Edit
                           || (TableLivre->state() == Cursor::State::Insert && TableLivre->isModified());
    if (typedInto) {
        // Yes posts the line; if posting throws, nothing after it runs and the window stays open.
        if (MessageBox::askYesNo(this, QStringLiteral(" Enregistrer les changements ?")))
            TableLivre->post();
        else
            TableLivre->cancel();
    } else if (TableLivre->state() == Cursor::State::Insert) {
        // Nothing was typed into the new line: it would only be an empty line.
        TableLivre->cancel();
    }
    // A printout prepared from the journal does not outlive it.
    m_requests.clearNotepad();
}

// --- the date panel -----------------------------------------------------------------------

void TFicheLivre::setCalendarDate(const QDate &date)
{
    // An invalid date from the panel logic is ignored, leaving the calendar as it was.
    if (!date.isValid())
        return;
    // The page is set first, so the month is shown even when the selected day does not change.
    CalendarLivre->setCurrentPage(date.year(), date.month());
    if (CalendarLivre->selectedDate() != date)
        CalendarLivre->setSelectedDate(date); // runs the day handler
}

void TFicheLivre::setRangeTexts(const QString &du, const QString &au)
{
    MaskEditLivreDateDu->setText(du);
    MaskEditLivreDateAu->setText(au);
}

// The display text holds the mask's literals and placeholder underscores; the mask reduces it to
// the stored form the range parser reads.
QString TFicheLivre::rangeText(const QLineEdit *field) const
{
    return rangeMask().storedText(field->displayText());
}

void TFicheLivre::installDayView()
{
    // Only the chosen day is shown; the range fields and the filters play no part here.
    m_data.showJournalDay(DateChoisie);
}

void TFicheLivre::CalendarLivrChange()
{
    const QDate day = CalendarLivre->selectedDate();
    // Keeps the shown month on the chosen day after a click on a day of the next or previous
    // month.
    CalendarLivre->setCurrentPage(day.year(), day.month());
    DateChoisie = day;
    // One day gives a range from that day to the same day.
    setRangeTexts(DatePanel::rangeText(day), DatePanel::rangeText(day));
    installDayView();
}

void TFicheLivre::ComboBoxLivreMoisChange()
{
    // Uses the current day, the month text and the year text. The result says whether the month
    // matched, any error, the day to select and an optional month range.
    const DatePanel::MonthChoice choice = DatePanel::chooseMonth(
        CalendarLivre->selectedDate(), ComboBoxLivreMois->currentText(), SpinEditLivreAnnee->text());
    if (!choice.matched)
        return;
    // On an error nothing moves: the calendar, the range and the view stay as they were.
    if (!choice.error.isEmpty()) {
        MessageBox::show(this, QMessageBox::NoIcon, DatePanel::dateErrorCaption(), choice.error, QMessageBox::Ok,
                         QMessageBox::Ok);
        return;
    }
    // If the day changes, the calendar handler runs first and writes that day's range and view. A
    // month range, when the choice has one, then replaces the day's range in the fields, while the
    // view stays on the day.
    setCalendarDate(choice.calendar);
    if (!choice.du.isEmpty())
        setRangeTexts(choice.du, choice.au);
}

void TFicheLivre::SpinEditLivreAnneeChange()
{
    const DatePanel::YearChoice choice =
        DatePanel::chooseYear(CalendarLivre->selectedDate(), SpinEditLivreAnnee->text());
    // On an error the calendar is left alone, but the range fields are still written from the
    // choice below.
    if (choice.error.isEmpty())
        setCalendarDate(choice.calendar);
    else
        MessageBox::show(this, QMessageBox::NoIcon, DatePanel::dateErrorCaption(), choice.error, QMessageBox::Ok,
                         QMessageBox::Ok);
    // Written after the calendar's own handler, so the year choice's range is what the fields end
    // up showing.
    setRangeTexts(choice.du, choice.au);
}

// --- the selection ------------------------------------------------------------------------

void TFicheLivre::ToolButtonLivreAfficherClick()
{
    // Both fields are read through the mask. The start is checked first, so its error is the one
    // reported when both are unreadable.
    const QString duText = rangeText(MaskEditLivreDateDu);
    const QString auText = rangeText(MaskEditLivreDateAu);
    const std::optional<QDate> du = DatePanel::readRangeField(duText);
    // Throwing stops before any criteria reach the data module, so the grid keeps its previous
    // rows.
    if (!du)
        throw DataError(DatePanel::rangeFieldError(duText));
    const std::optional<QDate> au = DatePanel::readRangeField(auText);
    if (!au)
        throw DataError(DatePanel::rangeFieldError(auText));
    JournalViews::Criteria criteria;
    criteria.from = *du;
    criteria.to = *au;
    // The texts go into the criteria as they stand, blank ones included.
    criteria.payment = ComboBoxLivreReg->currentText();
    criteria.name = EditLivreNom->text();
    criteria.act = ComboBoxLivreActe->currentText();
    criteria.pointing = ComboBoxLivrePoint->currentText();
    m_data.showJournalSelection(criteria);
}

void TFicheLivre::BitBtnLivreAfficherClick()
{
    ToolButtonLivreAfficherClick();
}

void TFicheLivre::TableLivreNewRecord()
{
    // A second insert while the act dialog is already visible does not open another one.
    if (!m_requests.actDialogVisible())
        m_requests.runActDialog();
}
