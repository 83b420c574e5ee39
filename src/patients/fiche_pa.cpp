/*
 * The patient-record window builds its menus, toolbar and status bar, then the identity panel, the
 * patient list, a tab bar and five pages inside a scroll area. It then connects menu entries and
 * function keys to the handlers of the pages they act on. The construction order matters: the
 * menus and the status bar must exist before the pages, which look up entries and status panels.
 * The pages must exist before their entries are wired and their widths are recorded. Changes in
 * the patients, consultations, letters and results tables all lead to DataSourcePaDataChange. Tab
 * moves follow a chain made of the identity fields, the page shown and the list.
 */
#include "patients/fiche_pa.h"

#include "widgets/windowrequests.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/datasource.h"
#include "patients/fiche_pa_consultation.h"
#include "patients/fiche_pa_documentpage.h"
#include "patients/fiche_pa_keys.h"
#include "patients/fiche_pa_layout.h"
#include "patients/fiche_pa_list.h"
#include "patients/fiche_pa_memopages.h"
#include "patients/fiche_pa_patient.h"
#include "patients/fiche_pa_util.h"
#include "widgets/designedwidths.h"
#include "widgets/statuspanels.h"
#include "widgets/icons.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace FichePaUtil;

// The steps run in a fixed order: bars, then pages, then tabs, then signal wiring, then initial
// state, and only then the width and screen fitting, which measure what was built before them.
TFichePa::TFichePa(WindowRequests &requests, DataModule &dataModule) : m_requests(requests), m_data(dataModule)
{
    setObjectName(QStringLiteral("FichePa"));
    setWindowTitle(QStringLiteral("Fiches Patients"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    TablePa = m_data.patients();

    // buildPages calls entry("MenuparNom") and entry("MenuparNum"), uses the three page menus and
    // asks for status panel 1, so these three builders must run before it.
    buildMenus();
    buildToolBar();
    buildStatusBar();
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelFichePa"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    buildPages(central);
    auto *top = new QHBoxLayout;
    // The identity panel and the list share the top row in a 3:2 stretch, so the panel gets three
    // fifths of the spare width.
    top->addWidget(m_patient, 3);
    top->addWidget(m_list, 2);
    column->addLayout(top);

    // A tab's index is used as a Page value, so these five tabs must keep the order of the pages
    // added below and of the array in pageWidget.
    TabControlPa = named(new QTabBar(central), "TabControlPa");
    for (const char *text : {"Traitements/Antécédents", "        Consultations        ",
                             "            Courriers             ", " Examens de laboratoires ",
                             "       Vaccins/Divers          "})
        TabControlPa->addTab(QString::fromUtf8(text));
    TabControlPa->setExpanding(false);
    column->addWidget(TabControlPa);
    // All five pages go into the column with equal stretch, in the same order as the tabs.
    for (QWidget *page : std::initializer_list<QWidget *>{m_treatments, m_consultations, m_letters, m_results, m_vaccines})
        column->addWidget(page, 1);
    // What no longer fits a small screen scrolls.
    auto *scroll = named(new QScrollArea(this), "ScrollBoxPa");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(central);
    setCentralWidget(scroll);
    // The tab handler runs inside guarded, like the toolbar buttons, so both paths into a page
    // change are wrapped the same way.
    connect(TabControlPa, &QTabBar::currentChanged, this,
            [this](int index) { guarded(this, [&] { TabControlPaChange(index); }); });

    wirePageEntries();
    // The hook is set on a table of the data module, not on a widget, so the destructor clears it
    // to stop it from calling into a destroyed window.
    m_data.patientCorrespondents()->events.beforeInsert.set([this](Cursor &) { TableCorrespBeforeInsert(); });
    // Four sources feed the same refresh: patient and consultation edits through their data
    // sources, and letter and result posts or deletions through view and state changes.
    connect(m_data.patientsSource(), &DataSource::dataChanged, this, [this] { DataSourcePaDataChange(); });
    connect(m_data.consultationsSource(), &DataSource::dataChanged, this, [this] { DataSourcePaDataChange(); });
    // A letter or result posted or deleted changes its count at once.
    for (Cursor *docs : {m_data.letters(), m_data.results()}) {
        connect(docs, &Cursor::viewChanged, this, [this] { DataSourcePaDataChange(); });
        connect(docs, &Cursor::stateChanged, this, [this] { DataSourcePaDataChange(); });
    }

    // The one-second timer belongs to the window and stops with it; the handler is also run once
    // right away, so the status bar is filled before the first tick.
    TimerHeure = named(new QTimer(this), "TimerHeure");
    TimerHeure->setInterval(1000);
    connect(TimerHeure, &QTimer::timeout, this, &TFichePa::TimerHeureTimer);
    TimerHeure->start();
    TimerHeureTimer();

    // The initial state is set in this order: first the treatments page, then the identity panel
    // in read mode, then a full refresh, then the birth-date and ALD handlers, so the fields
    // derived from the current record match it.
    showPage(PageATCD);
    m_patient->ModeLecturePa();
    DataSourcePaDataChange();
    m_patient->EditPaNaissanceChange();
    m_patient->CheckBoxPaALDClick();
    new FichePaKeys::MenuKeysFirst(this);
    // This must run after every page exists; it records the designed widths and shows the current
    // page again.
    keepDesignedWidths(central);
    // The central widget's minimum width is read only after keepDesignedWidths has set it, so the
    // screen fitting works on the recorded layout.
    FichePaLayout::openToFitTheScreen(this, DesignedSize, central->minimumWidth());
}

// The pages are built in the order the window shows them; those over the patient record follow
// the identity panel's modes.
void TFichePa::buildPages(QWidget *central)
{
    // Status panel 1 is the second one created in buildStatusBar, 140 wide; it is handed to the
    // identity panel.
    m_patient = new PatientPanel(m_data, *this, statusPanel(1), central);
    m_list = new PatientList(m_data, entry("MenuparNom"), entry("MenuparNum"), central);
    // The history box is appended after the buttons built in buildToolBar, so it sits at the right
    // end of the toolbar.
    ToolBarPa->addWidget(m_patient->historyBox());
    m_treatments = new TreatmentsPage(m_data.patientsSource(), central);
    m_consultations = new ConsultationPage(m_data, m_requests, *this, MenuPrescription, central);
    m_letters = new DocumentPage(DocumentPage::Kind::Letters, m_data, m_requests, *this, MenuCourrier, central);
    m_results = new DocumentPage(DocumentPage::Kind::Results, m_data, m_requests, *this, MenuExamen, central);
    m_vaccines = new VaccinesPage(m_data.patientsSource(), central);
    // Only the treatments and vaccines pages contribute memos to the identity panel.
    m_patient->setPageMemos(m_treatments->memos() + m_vaccines->memos());
}

// Q_ASSERT checks only debug builds; in a release build a missing name gives a null action.
QAction *TFichePa::entry(const char *name) const
{
    auto *action = findChild<QAction *>(QString::fromLatin1(name));
    Q_ASSERT(action);
    return action;
}

// The capture entries and the function keys run the handlers of the pages they act on.
void TFichePa::wirePageEntries()
{
    onTriggered(entry("MenuparNom"), m_list, &PatientList::MenuparNomClick);
    onTriggered(entry("MenuparNum"), m_list, &PatientList::MenuparNumClick);
    onTriggered(entry("MenuCapturerConsultation"), m_consultations, &ConsultationPage::ToolButtonCapturerConClick);
    onTriggered(entry("MenuCapturerCourrier"), m_letters, &DocumentPage::ToolButtonCapturerClick);
    onTriggered(entry("MenuCapturerExamen"), m_results, &DocumentPage::ToolButtonCapturerClick);
    onTriggered(entry("MenuTablePaInsert"), m_patient, &PatientPanel::MenuTablePaInsertClick);
    onTriggered(entry("MenuTablePaEdit"), m_patient, &PatientPanel::MenuTablePaEditClick);
    onTriggered(entry("MenuTablePaPost"), m_patient, &PatientPanel::MenuTablePaPostClick);
    onTriggered(entry("MenuTablePaCancel"), m_patient, &PatientPanel::MenuTablePaCancelClick);
    onTriggered(entry("MenuTableConInsert"), m_consultations, &ConsultationPage::MenuTableConInsertClick);
    onTriggered(entry("MenuTableConEdit"), m_consultations, &ConsultationPage::MenuTableConEditClick);
    onTriggered(entry("MenuTableConPost"), m_consultations, &ConsultationPage::MenuTableConPostClick);
    onTriggered(entry("MenuTableConCancel"), m_consultations, &ConsultationPage::MenuTableConCancelClick);
    onTriggered(entry("MenuTableCourEdit"), m_letters, &DocumentPage::MenuTableEditClick);
    onTriggered(entry("MenuTableCourPost"), m_letters, &DocumentPage::MenuTablePostClick);
    onTriggered(entry("MenuTableLaboEdit"), m_results, &DocumentPage::MenuTableEditClick);
    onTriggered(entry("MenuTableLaboPost"), m_results, &DocumentPage::MenuTablePostClick);
}

void TFichePa::keepDesignedWidths(QWidget *content)
{
    // The content height is the designed size minus the bars around it. For example, a designed
    // height of 700 with a menu bar of 22, a toolbar of 60 and a status bar of 20 leaves 598.
    const int designedHeight = DesignedSize.height() - menuBar()->sizeHint().height()
                               - ToolBarPa->sizeHint().height() - StatusBarPa->sizeHint().height();
    // The letters and results pages are grouped with their correspondent editors. showAldLayout is
    // passed as the callback the layout helper receives for the ALD switch.
    m_designedWidths = FichePaLayout::keepDesignedWidths(
        content, DesignedSize.width(), designedHeight,
        {{m_treatments}, {m_consultations}, {m_letters, m_letters->correspondentEditor()},
         {m_results, m_results->correspondentEditor()}, {m_vaccines}},
        [this](bool ald) { showAldLayout(ald); });
    // The ALD layout of the current patient and the current page are applied again, so the
    // recorded widths take effect.
    showAldLayout(m_patient->hasAld());
    showPage(m_page);
}

TFichePa::~TFichePa()
{
    // The pages go first, each letting go of its tables' events; then the window's own.
    delete takeCentralWidget();
    m_data.patientCorrespondents()->events.beforeInsert.clear();
}

// m_designedWidths is set only by keepDesignedWidths, so this is usable only once the constructor
// has reached that step.
int TFichePa::designedWidth(const QWidget *memo) const
{
    return m_designedWidths->width(memo);
}

// Tab runs through the identity fields as they are read, then the controls of the page shown,
// then the search box and the list, and back to the name.
QList<QWidget *> TFichePa::tabChain() const
{
    // Within the page, widgets that take no Tab focus or pass focus to a proxy are skipped. So is
    // any widget inside one already in the chain, whether that one came from the identity panel or
    // from the page itself.
    QList<QWidget *> chain = m_patient->tabChain();
    for (QWidget *w : pageWidget(m_page)->findChildren<QWidget *>()) {
        // A compound control (a list with its editor) counts once.
        const bool inner = std::any_of(chain.cbegin(), chain.cend(), [w](const QWidget *c) { return c->isAncestorOf(w); });
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !inner)
            chain << w;
    }
    chain << m_list->tabChain();
    return chain;
}

QWidget *TFichePa::pageWidget(Page page) const
{
    // The array order matches the tab order, so page must be one of the five Page values, from 0
    // to 4.
    QWidget *const pages[] = {m_treatments, m_consultations, m_letters, m_results, m_vaccines};
    return pages[page];
}

bool TFichePa::focusNextPrevChild(bool next)
{
    // The custom chain is tried first; Qt's own focus order is used only when moveFocusAlong
    // reports that it did not move.
    return FichePaKeys::moveFocusAlong(tabChain(), next) || QMainWindow::focusNextPrevChild(next);
}

void TFichePa::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenuPa"));
    // An entry is connected here only when its handler is not null; the null ones are wired later
    // by wirePageEntries or by their pages.
    auto add = [this](QMenu *menu, const char *name, const char *text, QKeySequence key, auto handler) {
        QAction *action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        if (handler)
            onTriggered(action, this, handler);
        return action;
    };
    using H = void (TFichePa::*)();
    // none is a typed null member pointer, so the generic lambda deduces the same handler type as
    // for the real handlers.
    const H none = nullptr;

    QMenu *quit = named(bar->addMenu(QStringLiteral("&Quitter")), "MenuQuitter");
    add(quit, "MenuQuitterFiche", "Quitter la fiche", Qt::CTRL | Qt::Key_Q, &TFichePa::ToolButtonPaQuitClick);

    QMenu *MenuAfficher = named(bar->addMenu(QStringLiteral("&Afficher")), "MenuAfficher");
    add(MenuAfficher, "MenuAntecedents", "Antécédents", Qt::CTRL | Qt::Key_T, &TFichePa::ToolButtonATCDClick);
    add(MenuAfficher, "MenuConsultations", "Consultations", Qt::CTRL | Qt::Key_C, &TFichePa::ToolButtonConsultClick);
    add(MenuAfficher, "MenuCourriers", "Courriers", Qt::CTRL | Qt::Key_R, &TFichePa::ToolButtonCourrierClick);
    add(MenuAfficher, "MenuExamens", "Examens", Qt::CTRL | Qt::Key_E, &TFichePa::ToolButtonLaboClick);
    add(MenuAfficher, "MenuVaccins", "Vaccins", Qt::CTRL | Qt::Key_V, &TFichePa::ToolButtonVaccinsClick);
    MenuAfficher->addSeparator();
    add(MenuAfficher, "MenuOrdonnance", "Ordonnance", Qt::CTRL | Qt::Key_O, &TFichePa::ToolButtonOrdoClick);
    add(MenuAfficher, "MenuActe", "Acte", Qt::CTRL | Qt::Key_A, &TFichePa::ToolButtonActeClick);
    add(MenuAfficher, "MenuLivre", "Livre Journal", Qt::CTRL | Qt::Key_L, &TFichePa::ToolButtonLivreClick);

    // The entries of the three page menus get their handlers, and their modes, from their pages.
    MenuPrescription = named(bar->addMenu(QStringLiteral("&Prescription")), "MenuPrescription");
    add(MenuPrescription, "MenuRenouvellement", "Renouvellement", Qt::CTRL | Qt::Key_M, none);
    add(MenuPrescription, "MenuRendreHabituel", "Rendre Habituel", Qt::CTRL | Qt::Key_H, none);
    add(MenuPrescription, "MenuInverserALD", "Inverser ALD", Qt::CTRL | Qt::Key_I, none);
    add(MenuPrescription, "MenuEffacerTraitement", "Effacer Traitement", Qt::CTRL | Qt::Key_F, none);
    MenuPrescription->addSeparator();
    add(MenuPrescription, "MenuMedType", "Médicament Type", Qt::CTRL | Qt::Key_Y, none)->setCheckable(true);
    add(MenuPrescription, "MenuOrdoType", "Ordonnance Type", Qt::CTRL | Qt::Key_Z, none)->setCheckable(true);

    MenuCourrier = named(bar->addMenu(QStringLiteral("&Courrier")), "MenuCourrier");
    add(MenuCourrier, "MenuTexteCourrier", "Texte courrier", Qt::CTRL | Qt::Key_B, none);
    add(MenuCourrier, "MenuCorrespCourrier", "Liste correspondants", Qt::CTRL | Qt::Key_G, none);
    MenuExamen = named(bar->addMenu(QStringLiteral("&Examen")), "MenuExamen");
    add(MenuExamen, "MenuTexteExamen", "Texte examen", Qt::CTRL | Qt::Key_D, none);
    add(MenuExamen, "MenuCorrespExamen", "Liste correspondants", Qt::CTRL | Qt::Key_J, none);

    QMenu *MenuCapture = named(bar->addMenu(QStringLiteral("Capt&ure")), "MenuCapture");
    add(MenuCapture, "MenuCapturerFiche", "Capturer Fiche", Qt::CTRL | Qt::Key_X, &TFichePa::ToolButtonCapturerClick);
    add(MenuCapture, "MenuCapturerConsultation", "Capturer Consultation", Qt::CTRL | Qt::Key_K, none);
    add(MenuCapture, "MenuCapturerCourrier", "Capturer Courrier", Qt::CTRL | Qt::Key_P, none);
    add(MenuCapture, "MenuCapturerExamen", "Capturer Examen", Qt::CTRL | Qt::Key_N, none);
    add(MenuCapture, "MenuVoirCapture", "Voir capture", Qt::CTRL | Qt::Key_U, &TFichePa::ToolButtonVoirClick);

    QMenu *MenuOrdre = named(bar->addMenu(QStringLiteral("&Ordre des Patients")), "MenuOrdre");
    // A QActionGroup is exclusive by default, so checking one sort order unchecks the other; the
    // list starts sorted by name.
    auto *order = new QActionGroup(this);
    QAction *MenuparNom = add(MenuOrdre, "MenuparNom", "Par Nom", {}, none);
    QAction *MenuparNum = add(MenuOrdre, "MenuparNum", "Par Numéro", {}, none);
    for (QAction *a : {MenuparNom, MenuparNum}) {
        a->setCheckable(true);
        order->addAction(a);
    }
    MenuparNom->setChecked(true);

    // The function keys: a menu that is never shown, its entries active on the window; the
    // pages whose tables they act on give them their handlers.
    QMenu *MenuTables = named(new QMenu(this), "MenuTables");
    struct Key { const char *name; Qt::Key key; };
    const Key keys[] = {
        {"MenuTablePaInsert", Qt::Key_F1},  {"MenuTablePaEdit", Qt::Key_F2},     {"MenuTablePaPost", Qt::Key_F3},
        {"MenuTablePaCancel", Qt::Key_F4},  {"MenuTableConInsert", Qt::Key_F5},  {"MenuTableConEdit", Qt::Key_F6},
        {"MenuTableConPost", Qt::Key_F7},   {"MenuTableConCancel", Qt::Key_F8},  {"MenuTableCourEdit", Qt::Key_F9},
        {"MenuTableCourPost", Qt::Key_F10}, {"MenuTableLaboEdit", Qt::Key_F11},  {"MenuTableLaboPost", Qt::Key_F12},
    };
    // Each entry's text is just its name, since the menu is never shown; adding it to the window
    // keeps its F-key shortcut active.
    for (const Key &k : keys)
        addAction(add(MenuTables, k.name, k.name, QKeySequence(k.key), none));
}

void TFichePa::buildToolBar()
{
    ToolBarPa = named(new QToolBar(this), "ToolBarPa");
    ToolBarPa->setMovable(false);
    ToolBarPa->setFloatable(false);
    ToolBarPa->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, ToolBarPa);
    using H = void (TFichePa::*)();
    // member receives the created button when the window needs it later. page makes the button
    // checkable, which is true only for the five page buttons.
    struct Button { QToolButton **member; const char *name; const char *text; const char *hint; QStyle::StandardPixmap icon; H handler; bool page; };
    const Button buttons[] = {
        {nullptr, "ToolButtonPaQuit", "Quitter", "Quitter", QStyle::SP_DialogCloseButton,
         &TFichePa::ToolButtonPaQuitClick, false},
        {&ToolButtonATCD, "ToolButtonATCD", "Antécédents", "Fiche des traitements et antécédents",
         QStyle::SP_FileDialogDetailedView, &TFichePa::ToolButtonATCDClick, true},
        {&ToolButtonConsult, "ToolButtonConsult", "Consultations", "Consultations", QStyle::SP_FileDialogContentsView,
         &TFichePa::ToolButtonConsultClick, true},
        {&ToolButtonCourrier, "ToolButtonCourrier", "Courriers", "Courriers", QStyle::SP_FileIcon,
         &TFichePa::ToolButtonCourrierClick, true},
        {&ToolButtonLabo, "ToolButtonLabo", "Examens", "Examens de laboratoire", QStyle::SP_FileDialogInfoView,
         &TFichePa::ToolButtonLaboClick, true},
        {&ToolButtonVaccins, "ToolButtonVaccins", "Vaccins", "Vaccinations et renseignements divers",
         QStyle::SP_FileDialogListView, &TFichePa::ToolButtonVaccinsClick, true},
        {nullptr, "ToolButtonOrdo", "Ordonnance", "Edition de l'ordonnance", QStyle::SP_FileDialogNewFolder,
         &TFichePa::ToolButtonOrdoClick, false},
        {nullptr, "ToolButtonActe", "Acte", "Enregistrement de l'acte", QStyle::SP_DialogApplyButton,
         &TFichePa::ToolButtonActeClick, false},
        {nullptr, "ToolButtonLivre", "Journal", "Livre journal", QStyle::SP_DirIcon,
         &TFichePa::ToolButtonLivreClick, false},
        {nullptr, "ToolButtonCapturer", "Capturer", "Capturer la Fiche Patient",
         QStyle::SP_DialogSaveButton, &TFichePa::ToolButtonCapturerClick, false},
        {nullptr, "ToolButtonVoir", "Capture", "Voir la capture", QStyle::SP_FileDialogStart,
         &TFichePa::ToolButtonVoirClick, false},
    };
    for (const Button &b : buttons) {
        auto *button = hinted(new QToolButton(ToolBarPa), b.hint);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromUtf8(b.text));
        button->setIcon(Icons::forButton(button->objectName(), style()->standardIcon(b.icon)));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setCheckable(b.page);
        if (b.handler) {
            // The handler is copied out of the row because buttons is a local array; the lambda
            // captures the copy by value and stays valid after this function returns.
            const H handler = b.handler;
            connect(button, &QToolButton::clicked, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
        }
        if (b.member)
            *b.member = button;
        ToolBarPa->addWidget(button);
    }
    // The history list joins the toolbar with the identity panel.
}

void TFichePa::buildStatusBar()
{
    // Four panels are created with widths 115, 140, 227 and 310; the one at index 1 goes to the
    // identity panel.
    StatusBarPa = hinted(named(statusBar(), "StatusBarPa"), "N° Patient + Date et Heure + Dernière sauvegarde");
    StatusBarPa->setSizeGripEnabled(false);
    m_statusPanels = addStatusPanels(StatusBarPa, QStringLiteral("StatusBarPaPanel"), {115, 140, 227, 310});
}

QLabel *TFichePa::statusPanel(int index) const
{
    // QList::value returns a null pointer for an index outside the four panels instead of failing.
    return m_statusPanels.value(index);
}
