#include "patients/fiche_pa.h"

#include "widgets/windowrequests.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/datasource.h"
#include "patients/fiche_pa_documentpage.h"
#include "patients/fiche_pa_util.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/designedwidths.h"
#include "widgets/statuspanels.h"
#include "widgets/icons.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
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

TFichePa::TFichePa(WindowRequests &requests, DataModule &dataModule) : m_requests(requests), m_data(dataModule)
{
    setObjectName(QStringLiteral("FichePa"));
    setWindowTitle(QStringLiteral("Fiches Patients"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    TablePa = m_data.patients();
    TableCon = m_data.consultations();
    TableCour = m_data.letters();
    TableLabo = m_data.results();
    TableCorresp = m_data.patientCorrespondents();
    DataSourcePa = m_data.patientsSource();
    DataSourceCon = m_data.consultationsSource();
    DataSourceCour = m_data.lettersSource();
    DataSourceLabo = m_data.resultsSource();
    DataSourceCorresp = m_data.patientCorrespondentsSource();

    buildMenus();
    buildToolBar();
    buildStatusBar();
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelFichePa"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->addWidget(buildIdentityPanel(), 3);
    top->addWidget(buildListPanel(), 2);
    column->addLayout(top);

    TabControlPa = named(new QTabBar(central), "TabControlPa");
    for (const char *text : {"Traitements/Antécédents", "        Consultations        ",
                             "            Courriers             ", " Examens de laboratoires ",
                             "       Vaccins/Divers          "})
        TabControlPa->addTab(QString::fromUtf8(text));
    TabControlPa->setExpanding(false);
    column->addWidget(TabControlPa);
    PanelATCD = buildPanelATCD();
    PanelConsulte = buildPanelConsulte();
    PanelCourrier = buildPanelDocuments(true);
    PanelLabo = buildPanelDocuments(false);
    PanelVaccins = buildPanelVaccins();
    for (QWidget *panel : {PanelATCD, PanelConsulte, PanelCourrier, PanelLabo, PanelVaccins}) {
        panel->setParent(central);
        column->addWidget(panel, 1);
    }
    // What no longer fits a small screen scrolls.
    auto *scroll = named(new QScrollArea(this), "ScrollBoxPa");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(central);
    setCentralWidget(scroll);
    connect(TabControlPa, &QTabBar::currentChanged, this,
            [this](int index) { guarded(this, [&] { TabControlPaChange(index); }); });

    wireTableEvents();
    wireConsultationPage();
    m_cour = std::make_unique<DocumentPage>();
    m_labo = std::make_unique<DocumentPage>();
    wireDocumentPage(*m_cour, true);
    wireDocumentPage(*m_labo, false);
    TableCorresp->events.beforeInsert.set([this](Cursor &) { TFichePa::TableCorrespBeforeInsert(); });
    connect(DataSourcePa, &DataSource::dataChanged, this, [this] { DataSourcePaDataChange(); });
    connect(DataSourceCon, &DataSource::dataChanged, this, [this] { DataSourcePaDataChange(); });
    // A letter or result posted or deleted changes its count at once.
    for (Cursor *docs : {TableCour, TableLabo}) {
        connect(docs, &Cursor::viewChanged, this, [this] { DataSourcePaDataChange(); });
        connect(docs, &Cursor::stateChanged, this, [this] { DataSourcePaDataChange(); });
    }

    TimerHeure = named(new QTimer(this), "TimerHeure");
    TimerHeure->setInterval(1000);
    connect(TimerHeure, &QTimer::timeout, this, &TFichePa::TimerHeureTimer);
    TimerHeure->start();
    TimerHeureTimer();

    showPage(PageATCD);
    ModeLecturePa();
    DataSourcePaDataChange();
    EditPaNaissanceChange();
    CheckBoxPaALDClick();
    giveShortcutsPriority();
    keepDesignedWidths(central);
    openToFitTheScreen();
}

// The panels are never narrower than at the designed size (nor than the widest page needs):
// a narrower window scrolls them, so each memo keeps its designed width and breaks its lines
// where it did, whatever the window's size.
void TFichePa::keepDesignedWidths(QWidget *content)
{
    const QList<QLayout *> layouts = content->findChildren<QLayout *>();
    auto widthNeeded = [&] {
        for (QLayout *l : layouts)
            l->invalidate();
        return content->minimumSizeHint().width();
    };
    int width = DesignedSize.width();
    const std::pair<QWidget *, QWidget *> pages[] = {{PanelATCD, nullptr}, {PanelConsulte, nullptr},
                                                     {PanelCourrier, PanelCorrespCour}, {PanelLabo, PanelCorrespLabo},
                                                     {PanelVaccins, nullptr}};
    for (const auto &[page, editor] : pages) {
        for (const auto &other : pages)
            other.first->setVisible(other.first == page);
        width = std::max(width, widthNeeded());
        if (editor) {
            // The correspondent editor stands in for the text.
            const bool shown = !editor->isHidden();
            editor->setVisible(true);
            width = std::max(width, widthNeeded());
            editor->setVisible(shown);
        }
    }
    content->setMinimumWidth(width);
    m_designedWidths = new DesignedWidths(content, width);
    for (DBMemo *memo : content->findChildren<DBMemo *>())
        m_designedWidths->watch(memo);

    // Every memo measured at the designed size now, on each page and with each ALD layout: what
    // a capture or a prescription reads of a page never shown is what that page shows.
    const int designedHeight = DesignedSize.height() - menuBar()->sizeHint().height()
                               - ToolBarPa->sizeHint().height() - StatusBarPa->sizeHint().height();
    for (const bool ald : {false, true}) {
        showAldLayout(ald);
        for (const auto &page : pages) {
            for (const auto &other : pages)
                other.first->setVisible(other.first == page.first);
            widthNeeded();
            m_designedWidths->measure(std::max(designedHeight, content->minimumSizeHint().height()));
        }
    }
    showAldLayout(CheckBoxPaALD->checkState() == Qt::Checked);
    showPage(m_page);
}

// The designed size where the screen has room for it, else what the screen offers (less a
// title bar and frame), never below what the window needs.
void TFichePa::openToFitTheScreen()
{
    const int contentWidth = findChild<QWidget *>(QStringLiteral("PanelFichePa"))->minimumWidth();
    QSize size(std::max(DesignedSize.width(), contentWidth), DesignedSize.height());
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
    resize(size.expandedTo(minimumSizeHint()));
}

TFichePa::~TFichePa()
{
    // The pages' controls go first: their last signals still reach the pages' handlers.
    delete takeCentralWidget();
    for (Cursor *table : {TableCon, TableCour, TableLabo})
        table->events = {};
    TableCorresp->events.beforeInsert.clear();
}

int TFichePa::designedWidth(const QWidget *memo) const
{
    return m_designedWidths->width(memo);
}

// Tab runs through the identity fields as they are read, then the controls of the page shown,
// then the search box and the list, and back to the name.
QList<QWidget *> TFichePa::tabChain() const
{
    QList<QWidget *> chain = {EditPaNom,      EditPaPrenom,      EditPaNaissance,  DBCheckBoxMas,    DBCheckBoxFem,
                              EditPaAdresse,  EditPaCP,          EditPaTel1,       EditPaTel2,       DBComboBoxPaVille,
                              EditPaSecu,     DBEditAssNom,      DBEditAssPrenom,  DBComboBoxPaCivil, DBComboBoxPaProf,
                              CheckBoxPaALD,  CheckBoxPaCMU,     DBComboBoxQSP};
    const QWidget *pages[] = {PanelATCD, PanelConsulte, PanelCourrier, PanelLabo, PanelVaccins};
    for (QWidget *w : pages[m_page]->findChildren<QWidget *>()) {
        // A compound control (a list with its editor) counts once.
        const bool inner = std::any_of(chain.cbegin(), chain.cend(), [w](const QWidget *c) { return c->isAncestorOf(w); });
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !inner)
            chain << w;
    }
    chain << EditRecherche << DBGridPa;
    return chain;
}

bool TFichePa::focusNextPrevChild(bool next)
{
    const QList<QWidget *> chain = tabChain();
    const QWidget *current = QApplication::focusWidget();
    const auto at = std::find_if(chain.cbegin(), chain.cend(),
                                 [current](const QWidget *c) { return c == current || c->isAncestorOf(current); });
    if (!current || at == chain.cend())
        return QMainWindow::focusNextPrevChild(next);
    const qsizetype n = chain.size();
    const qsizetype from = at - chain.cbegin();
    for (qsizetype step = 1; step < n; ++step) {
        QWidget *w = chain.at((from + (next ? step : n - step)) % n);
        if (w->isVisible() && w->isEnabled()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QMainWindow::focusNextPrevChild(next);
}

void TFichePa::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenuPa"));
    auto add = [this](QMenu *menu, const char *name, const char *text, QKeySequence key, auto handler) {
        QAction *action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        if (handler)
            onTriggered(action, this, handler);
        return action;
    };
    using H = void (TFichePa::*)();
    const H none = nullptr;

    QMenu *quit = named(bar->addMenu(QStringLiteral("&Quitter")), "MenuQuitter");
    add(quit, "MenuQuitterFiche", "Quitter la fiche", Qt::CTRL | Qt::Key_Q, &TFichePa::ToolButtonPaQuitClick);

    MenuAfficher = named(bar->addMenu(QStringLiteral("&Afficher")), "MenuAfficher");
    MenuAntecedents = add(MenuAfficher, "MenuAntecedents", "Antécédents", Qt::CTRL | Qt::Key_T,
                          &TFichePa::ToolButtonATCDClick);
    MenuConsultations = add(MenuAfficher, "MenuConsultations", "Consultations", Qt::CTRL | Qt::Key_C,
                            &TFichePa::ToolButtonConsultClick);
    MenuCourriers = add(MenuAfficher, "MenuCourriers", "Courriers", Qt::CTRL | Qt::Key_R,
                        &TFichePa::ToolButtonCourrierClick);
    MenuExamens = add(MenuAfficher, "MenuExamens", "Examens", Qt::CTRL | Qt::Key_E, &TFichePa::ToolButtonLaboClick);
    MenuVaccins = add(MenuAfficher, "MenuVaccins", "Vaccins", Qt::CTRL | Qt::Key_V, &TFichePa::ToolButtonVaccinsClick);
    MenuAfficher->addSeparator();
    add(MenuAfficher, "MenuOrdonnance", "Ordonnance", Qt::CTRL | Qt::Key_O, &TFichePa::ToolButtonOrdoClick);
    add(MenuAfficher, "MenuActe", "Acte", Qt::CTRL | Qt::Key_A, &TFichePa::ToolButtonActeClick);
    add(MenuAfficher, "MenuLivre", "Livre Journal", Qt::CTRL | Qt::Key_L, &TFichePa::ToolButtonLivreClick);

    // The entries of the three page menus get their handlers with their pages.
    MenuPrescription = named(bar->addMenu(QStringLiteral("&Prescription")), "MenuPrescription");
    add(MenuPrescription, "MenuRenouvellement", "Renouvellement", Qt::CTRL | Qt::Key_M, none);
    add(MenuPrescription, "MenuRendreHabituel", "Rendre Habituel", Qt::CTRL | Qt::Key_H, none);
    MenuInverserALD = add(MenuPrescription, "MenuInverserALD", "Inverser ALD", Qt::CTRL | Qt::Key_I, none);
    add(MenuPrescription, "MenuEffacerTraitement", "Effacer Traitement", Qt::CTRL | Qt::Key_F, none);
    MenuPrescription->addSeparator();
    add(MenuPrescription, "MenuMedType", "Médicament Type", Qt::CTRL | Qt::Key_Y, none)->setCheckable(true);
    add(MenuPrescription, "MenuOrdoType", "Ordonnance Type", Qt::CTRL | Qt::Key_Z, none)->setCheckable(true);

    // Read mode of the consultation page until a consultation is modified.
    for (const char *name : {"MenuRenouvellement", "MenuInverserALD", "MenuEffacerTraitement", "MenuMedType", "MenuOrdoType"})
        setEntryEnabled(MenuPrescription->findChild<QAction *>(QString::fromLatin1(name)), false);

    MenuCourrier = named(bar->addMenu(QStringLiteral("&Courrier")), "MenuCourrier");
    add(MenuCourrier, "MenuTexteCourrier", "Texte courrier", Qt::CTRL | Qt::Key_B, none);
    add(MenuCourrier, "MenuCorrespCourrier", "Liste correspondants", Qt::CTRL | Qt::Key_G, none);
    MenuExamen = named(bar->addMenu(QStringLiteral("&Examen")), "MenuExamen");
    add(MenuExamen, "MenuTexteExamen", "Texte examen", Qt::CTRL | Qt::Key_D, none);
    add(MenuExamen, "MenuCorrespExamen", "Liste correspondants", Qt::CTRL | Qt::Key_J, none);

    MenuCapture = named(bar->addMenu(QStringLiteral("Capt&ure")), "MenuCapture");
    add(MenuCapture, "MenuCapturerFiche", "Capturer Fiche", Qt::CTRL | Qt::Key_X, &TFichePa::ToolButtonCapturerClick);
    add(MenuCapture, "MenuCapturerConsultation", "Capturer Consultation", Qt::CTRL | Qt::Key_K,
        &TFichePa::ToolButtonCapturerConClick);
    add(MenuCapture, "MenuCapturerCourrier", "Capturer Courrier", Qt::CTRL | Qt::Key_P,
        &TFichePa::ToolButtonCapturerCourClick);
    add(MenuCapture, "MenuCapturerExamen", "Capturer Examen", Qt::CTRL | Qt::Key_N,
        &TFichePa::ToolButtonCapturerLaboClick);
    add(MenuCapture, "MenuVoirCapture", "Voir capture", Qt::CTRL | Qt::Key_U, &TFichePa::ToolButtonVoirClick);

    MenuOrdre = named(bar->addMenu(QStringLiteral("&Ordre des Patients")), "MenuOrdre");
    auto *order = new QActionGroup(this);
    MenuparNom = add(MenuOrdre, "MenuparNom", "Par Nom", {}, &TFichePa::MenuparNomClick);
    MenuparNum = add(MenuOrdre, "MenuparNum", "Par Numéro", {}, &TFichePa::MenuparNumClick);
    for (QAction *a : {MenuparNom, MenuparNum}) {
        a->setCheckable(true);
        order->addAction(a);
    }
    MenuparNom->setChecked(true);

    // The function keys: a menu that is never shown, its entries active on the window.
    MenuTables = named(new QMenu(this), "MenuTables");
    struct Key { const char *name; Qt::Key key; H handler; };
    const Key keys[] = {
        {"MenuTablePaInsert", Qt::Key_F1, &TFichePa::MenuTablePaInsertClick},
        {"MenuTablePaEdit", Qt::Key_F2, &TFichePa::MenuTablePaEditClick},
        {"MenuTablePaPost", Qt::Key_F3, &TFichePa::MenuTablePaPostClick},
        {"MenuTablePaCancel", Qt::Key_F4, &TFichePa::MenuTablePaCancelClick},
        {"MenuTableConInsert", Qt::Key_F5, &TFichePa::MenuTableConInsertClick},
        {"MenuTableConEdit", Qt::Key_F6, &TFichePa::MenuTableConEditClick},
        {"MenuTableConPost", Qt::Key_F7, &TFichePa::MenuTableConPostClick},
        {"MenuTableConCancel", Qt::Key_F8, &TFichePa::MenuTableConCancelClick},
        {"MenuTableCourEdit", Qt::Key_F9, &TFichePa::MenuTableCourEditClick},
        {"MenuTableCourPost", Qt::Key_F10, &TFichePa::MenuTableCourPostClick},
        {"MenuTableLaboEdit", Qt::Key_F11, &TFichePa::MenuTableLaboEditClick},
        {"MenuTableLaboPost", Qt::Key_F12, &TFichePa::MenuTableLaboPostClick},
    };
    for (const Key &k : keys) {
        QAction *action = add(MenuTables, k.name, k.name, QKeySequence(k.key), k.handler);
        addAction(action);
    }
}

void TFichePa::buildToolBar()
{
    ToolBarPa = named(new QToolBar(this), "ToolBarPa");
    ToolBarPa->setMovable(false);
    ToolBarPa->setFloatable(false);
    ToolBarPa->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, ToolBarPa);
    using H = void (TFichePa::*)();
    struct Button { QToolButton **member; const char *name; const char *text; const char *hint; QStyle::StandardPixmap icon; H handler; bool page; };
    const Button buttons[] = {
        {&ToolButtonPaQuit, "ToolButtonPaQuit", "Quitter", "Quitter", QStyle::SP_DialogCloseButton,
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
        {&ToolButtonOrdo, "ToolButtonOrdo", "Ordonnance", "Edition de l'ordonnance", QStyle::SP_FileDialogNewFolder,
         &TFichePa::ToolButtonOrdoClick, false},
        {&ToolButtonActe, "ToolButtonActe", "Acte", "Enregistrement de l'acte", QStyle::SP_DialogApplyButton,
         &TFichePa::ToolButtonActeClick, false},
        {&ToolButtonLivre, "ToolButtonLivre", "Journal", "Livre journal", QStyle::SP_DirIcon,
         &TFichePa::ToolButtonLivreClick, false},
        {&ToolButtonCapturer, "ToolButtonCapturer", "Capturer", "Capturer la Fiche Patient",
         QStyle::SP_DialogSaveButton, &TFichePa::ToolButtonCapturerClick, false},
        {&ToolButtonVoir, "ToolButtonVoir", "Capture", "Voir la capture", QStyle::SP_FileDialogStart,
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
            const H handler = b.handler;
            connect(button, &QToolButton::clicked, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
        }
        *b.member = button;
        ToolBarPa->addWidget(button);
    }
    ComboBoxPa = hinted(named(new QComboBox(ToolBarPa), "ComboBoxPa"), "Dernières fiches patients modifiées");
    ComboBoxPa->setEditable(true);
    ComboBoxPa->lineEdit()->setReadOnly(true);
    ComboBoxPa->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxPa->setMinimumWidth(180);
    ComboBoxPa->setEditText(QStringLiteral("Historique"));
    connect(ComboBoxPa, &QComboBox::activated, this, [this](int index) { guarded(this, [&] { ComboBoxPaClick(index); }); });
    ToolBarPa->addWidget(ComboBoxPa);
}

void TFichePa::buildStatusBar()
{
    StatusBarPa = hinted(named(statusBar(), "StatusBarPa"), "N° Patient + Date et Heure + Dernière sauvegarde");
    StatusBarPa->setSizeGripEnabled(false);
    m_statusPanels = addStatusPanels(StatusBarPa, QStringLiteral("StatusBarPaPanel"), {115, 140, 227, 310});
}

QLabel *TFichePa::statusPanel(int index) const
{
    return m_statusPanels.value(index);
}

QWidget *TFichePa::buildListPanel()
{
    auto *panel = named(new QWidget(this), "PanelListePa");
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    EditRecherche = hinted(named(new QLineEdit(panel), "EditRecherche"), "Entrer le nom d'un patient");
    connect(EditRecherche, &QLineEdit::textChanged, this, [this] { guarded(this, [this] { EditRechercheChange(); }); });
    column->addWidget(EditRecherche);
    DBGridPa = hinted(named(new DBGrid(panel), "DBGridPa"), "Choisir un patient");
    DBGridPa->setReadOnly(true);
    // The patient list reads its keys when the window first shows, not at start-up.
    DBGridPa->readRowsWhenShown();
    DBGridPa->setDataSource(DataSourcePa);
    DBGridPa->setColumns({{QStringLiteral("NOM"), QStringLiteral("Nom")},
                          {QStringLiteral("PRENOM"), QStringLiteral("Prénom")},
                          {QStringLiteral("NAISSANCE"), QStringLiteral("Né(e) le")}});
    DBGridPa->horizontalHeader()->setStretchLastSection(true);
    sizeListColumns();
    column->addWidget(DBGridPa, 1);
    DBNavigatorPa = named(new DBNavigator(panel), "DBNavigatorPa");
    DBNavigatorPa->setDataSource(DataSourcePa);
    DBNavigatorPa->setHints(navigatorHints(QStringLiteral("patient"), false,
                                           {QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"),
                                            QStringLiteral("F4")}));
    // Deleting a patient asks its own question, which names what belongs to the patient.
    QToolButton *remove = DBNavigatorPa->button(DBNavigator::Button::Delete);
    disconnect(remove, &QToolButton::clicked, DBNavigatorPa, nullptr);
    connect(remove, &QToolButton::clicked, this, [this] { guarded(this, [this] { DBNavigatorPaDeleteClick(); }); });
    column->addWidget(DBNavigatorPa);
    return panel;
}

// A whole surname and first name in the list, however long, and the date beside them.
void TFichePa::sizeListColumns()
{
    const QFontMetrics metrics = DBGridPa->fontMetrics();
    const int pad = 2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 6;
    const int nom = metrics.horizontalAdvance(QStringLiteral("BERNARD-LEFEBVRE")) + pad;
    const int prenom = metrics.horizontalAdvance(QStringLiteral("Jean-Christophe")) + pad;
    QFont bold = DBGridPa->horizontalHeader()->font();
    bold.setBold(true);
    const int third = std::max(metrics.horizontalAdvance(QStringLiteral("00/00/00")),
                               QFontMetrics(bold).horizontalAdvance(QStringLiteral("Né(e) le")))
                      + 2 * pad;
    QHeaderView *header = DBGridPa->horizontalHeader();
    header->resizeSection(0, nom);
    header->resizeSection(1, prenom);
    header->setMinimumSectionSize(third);
    const int frame = 2 * DBGridPa->frameWidth() + std::max(DBGridPa->verticalHeader()->sizeHint().width(), 16)
                      + DBGridPa->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    DBGridPa->setMinimumWidth(nom + prenom + third + frame);
}

QWidget *TFichePa::buildIdentityPanel()
{
    PanelPatient = named(new QFrame(this), "PanelPatient");
    static_cast<QFrame *>(PanelPatient)->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(PanelPatient);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    QWidget *p = PanelPatient;
    auto edit = [&](const char *name, const char *field) {
        return named(new DBEdit(DataSourcePa, QString::fromLatin1(field), p), name);
    };
    auto masked = [&](const char *name, const char *field, const char *mask) {
        return named(new DBMaskEdit(DataSourcePa, QString::fromLatin1(field), QString::fromLatin1(mask), p), name);
    };
    auto combo = [&](const char *name, const char *field, const QStringList &items, bool sorted) {
        auto *box = named(new DBComboBox(DataSourcePa, QString::fromLatin1(field), p), name);
        box->setSorted(sorted);
        box->setItems(items);
        return box;
    };
    auto place = [&](int row, int col, const char *labelName, const char *text, QWidget *w, int span = 1) {
        if (labelName)
            grid->addWidget(label(p, labelName, text), row, col);
        grid->addWidget(w, row, col + 1, 1, span);
    };

    EditPaNom = edit("EditPaNom", "NOM");
    EditPaPrenom = edit("EditPaPrenom", "PRENOM");
    EditPaNaissance = masked("EditPaNaissance", "NAISSANCE", "!99/99/00;1;_");
    EditPaNaissance->setMaxLength(8);
    DBCheckBoxMas = named(new DBCheckBox(DataSourcePa, QStringLiteral("SEXE"), p), "DBCheckBoxMas");
    DBCheckBoxMas->setText(QStringLiteral("Mas."));
    DBCheckBoxMas->setValues(QStringLiteral("H"), QStringLiteral("F"));
    DBCheckBoxFem = named(new DBCheckBox(DataSourcePa, QStringLiteral("SEXE"), p), "DBCheckBoxFem");
    DBCheckBoxFem->setText(QStringLiteral("Fém."));
    DBCheckBoxFem->setValues(QStringLiteral("F"), QStringLiteral("H"));
    place(0, 0, "LabelPaNom", "Nom", EditPaNom);
    place(0, 2, "LabelPaPrenom", "Prénom", EditPaPrenom);
    place(0, 4, "LabelPaNaissance", "Né(e) le", EditPaNaissance);
    auto *sexes = new QHBoxLayout;
    sexes->addWidget(DBCheckBoxMas);
    sexes->addWidget(DBCheckBoxFem);
    grid->addLayout(sexes, 0, 6);

    EditPaAdresse = edit("EditPaAdresse", "ADRESSE");
    EditPaCP = edit("EditPaCP", "CP");
    EditPaCP->setMaxLength(5);
    DBComboBoxPaVille = combo("DBComboBoxPaVille", "VILLE", {}, true);
    place(1, 0, "LabelPaAdresse", "Adresse", EditPaAdresse, 3);
    place(1, 4, "LabelPaCP", "CP", EditPaCP);
    place(2, 4, "LabelPaVille", "Ville", DBComboBoxPaVille, 2);

    EditPaTel1 = masked("EditPaTel1", "TEL1", "!00\\ 00\\ 00\\ 00\\ 00;1;_");
    EditPaTel2 = masked("EditPaTel2", "TEL2", "!00\\ 00\\ 00\\ 00\\ 00;1;_");
    place(2, 0, "LabelPaTel1", "Tél. 1", EditPaTel1);
    place(2, 2, "LabelPaTel2", "Tél. 2", EditPaTel2);

    EditPaSecu = masked("EditPaSecu", "SECU", "0000000000000\\-99;1;_");
    setupSecuEdit();
    LabelPaSecuAlerte = label(p, "LabelPaSecuAlerte", "");
    LabelPaSecuAlerte->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    LabelPaSecuAlerte->hide();
    place(3, 0, "LabelPaSecu", "S.S.", EditPaSecu, 2);
    grid->addWidget(LabelPaSecuAlerte, 3, 3, 1, 4);

    DBEditAssNom = edit("DBEditAssNom", "ASSNOM");
    DBEditAssPrenom = edit("DBEditAssPrenom", "ASSPRENOM");
    place(4, 0, "LabelAssNom", "Nom de l'assuré(e)", DBEditAssNom);
    place(4, 2, "LabelAssPrenom", "Prénom de l'assuré(e)", DBEditAssPrenom);
    DBComboBoxPaCivil = combo("DBComboBoxPaCivil", "ETATCIV",
                              {QStringLiteral("Célibataire"), QStringLiteral("Marié(e)"), QStringLiteral("Divorcé(e)"),
                               QStringLiteral("Veuf(ve)"), QStringLiteral("Union libre"), QStringLiteral("Enfant")},
                              false);
    place(4, 4, "LabelPaCivil", "Etat civil", DBComboBoxPaCivil, 2);

    DBComboBoxPaProf = combo("DBComboBoxPaProf", "PROF", {}, true);
    DBComboBoxPaProf->installEventFilter(this);
    place(5, 0, "LabelPaProf", "Prof.", DBComboBoxPaProf, 3);
    CheckBoxPaALD = hinted(named(new DBCheckBox(DataSourcePa, QStringLiteral("ALD"), p), "CheckBoxPaALD"),
                           "Affection Longue Durée");
    CheckBoxPaALD->setText(QStringLiteral("ALD"));
    CheckBoxPaCMU = hinted(named(new DBCheckBox(DataSourcePa, QStringLiteral("AML"), p), "CheckBoxPaCMU"),
                           "Aide Médicale Légale");
    CheckBoxPaCMU->setText(QStringLiteral("CMU"));
    // Only the sex boxes have a grey "not said" state; a cover not recorded is no cover.
    CheckBoxPaALD->setGreyForNull(false);
    CheckBoxPaCMU->setGreyForNull(false);
    connect(CheckBoxPaALD, &QCheckBox::stateChanged, this, [this] { guarded(this, [this] { CheckBoxPaALDClick(); }); });
    auto *covers = new QHBoxLayout;
    covers->addWidget(CheckBoxPaALD);
    covers->addWidget(CheckBoxPaCMU);
    grid->addLayout(covers, 5, 4, 1, 2);
    DBComboBoxQSP = hinted(combo("DBComboBoxQSP", "QSP",
                                 {QStringLiteral("1 sem"), QStringLiteral("2 sem"), QStringLiteral("3 sem"),
                                  QStringLiteral("4 sem"), QStringLiteral("1 mois"), QStringLiteral("2 mois"),
                                  QStringLiteral("3 mois"), QStringLiteral("4 mois"), QStringLiteral("5 mois"),
                                  QStringLiteral("6 mois")},
                                 false),
                           "Quantité suffisante prescrite habituelle");
    grid->addWidget(label(p, "LabelPaQSP", "QSP"), 5, 6, Qt::AlignRight);
    grid->addWidget(DBComboBoxQSP, 5, 7);

    connect(EditPaNaissance, &QLineEdit::textChanged, this, [this] { EditPaNaissanceChange(); });
    connect(DBComboBoxPaVille->lineEdit(), &QLineEdit::textEdited, this,
            [this] { guarded(this, [this] { DBComboBoxPaVilleChange(); }); });
    connect(DBComboBoxPaVille, &QComboBox::activated, this,
            [this] { guarded(this, [this] { DBComboBoxPaVilleChange(); }); });
    // Room for what each field holds, in characters of the panel's font.
    const int charWidth = PanelPatient->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    const std::pair<QWidget *, int> widths[] = {
        {EditPaNom, 14},    {EditPaPrenom, 12},    {EditPaNaissance, 7}, {EditPaCP, 5},
        {EditPaTel1, 11},   {EditPaTel2, 11},      {EditPaSecu, 14},     {DBEditAssNom, 12},
        {DBEditAssPrenom, 10}, {EditPaAdresse, 24}, {DBComboBoxPaVille, 14}, {DBComboBoxPaProf, 18}};
    for (const auto &[widget, chars] : widths)
        widget->setMinimumWidth(chars * charWidth);
    return PanelPatient;
}
