/*
 * Builds the main window: a row of tool buttons and a menu bar above one grid cell where the door
 * plate, five settings pages and a web viewer lie on top of each other, with a four-panel status
 * bar below. showOnly keeps one of them visible at a time, and openPage and the patient,
 * prescription and journal buttons act only while the plate is shown and no page is open.
 * Everything but Quit stays disabled until unlock, reached by typing the access code or at once on
 * a practice server, and only after the data file passes its integrity check. Closing asks each
 * page and each pending table to save, then closes the data and ends the application through
 * WindowRequests.
 */
#include "app/fiche_menu.h"

#include "rules/accesscode.h"
#include "app/commandline.h"
#include "widgets/windowrequests.h"
#include "app/settings/backuppage.h"
#include "app/settings/listspage.h"
#include "app/settings/practitionerpage.h"
#include "app/settings/prescriptionlistspage.h"
#include "app/settings/printingpage.h"
#include "app/systemmemory.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/dates.h"
#include "widgets/guard.h"
#include "widgets/statuspanels.h"
#include "widgets/icons.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The help menu's two item texts; the second is also the address that MenuEmailClick opens as a
// mail link.
const QString WebAddress = QStringLiteral("www.tavolix.fr");
const QString MakerEmail = QStringLiteral("contact@tavolix.fr");

// The door plate: a navy plate with bevelled edges.
class Plaque : public QFrame
{
public:
    explicit Plaque(QWidget *parent) : QFrame(parent) {}

protected:
    // Draws the base frame, fills a rect inset by about 4 pixels, then draws a 2-pixel lighter
    // outline 6 pixels further in as the bevel.
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        QPainter p(this);
        const QRect r = rect().adjusted(4, 4, -5, -5);
        p.fillRect(r, QColor(0, 0, 128));
        p.setPen(QPen(QColor(120, 120, 200), 2));
        p.drawRect(r.adjusted(6, 6, -6, -6));
    }
};

// A line of the plaque: drawn at its designed size, or smaller when its text would not fit
// (a long practice name), never cut.
class PlaqueLine : public QLabel
{
public:
    PlaqueLine(QWidget *parent, int pointSize) : QLabel(parent), m_pointSize(pointSize)
    {
        // The plaque's width is the window's: the text adapts to it, not the other way round.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    // Starts again from the designed size each time, so the text grows back when the window
    // widens. If the text is too wide, the size is scaled by room/needed, then lowered by 0.5
    // point until it fits or reaches 6: 20 points with 300 pixels of room and 450 needed starts at
    // 13.3. With no width yet (room 0) the designed size is kept.
    void fit()
    {
        QFont font = this->font();
        font.setPointSizeF(m_pointSize);
        const int room = contentsRect().width();
        const int needed = QFontMetrics(font).horizontalAdvance(text());
        if (room > 0 && needed > room) {
            font.setPointSizeF(std::max(6.0, m_pointSize * room / double(needed)));
            while (font.pointSizeF() > 6.0 && QFontMetrics(font).horizontalAdvance(text()) > room)
                font.setPointSizeF(font.pointSizeF() - 0.5);
        }
        setFont(font);
    }

protected:
    // Refits after each resize; a change of text does not come through here, which is what
    // fitPlaqueLines is for.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    double m_pointSize;
};

// Sets the bold family and the designed size; fit later changes only the size of this font.
QLabel *plaqueLine(QWidget *parent, const char *name, int pointSize)
{
    auto *label = new PlaqueLine(parent, pointSize);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"), pointSize, QFont::Bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

// Refits every plate line after its text changes; the dynamic_cast passes over the plate's other
// labels.
void fitPlaqueLines(QWidget *plaque)
{
    for (QLabel *label : plaque->findChildren<QLabel *>())
        if (auto *line = dynamic_cast<PlaqueLine *>(label))
            line->fit();
}

} // namespace

// The build order matters: the button panel must exist before it is found by name, and m_pageArea
// before the plate and pages it parents; the plate, pages and web viewer all share cell 0,0 of one
// grid.
TFicheMenu::TFicheMenu(WindowRequests &requests, DataModule &dataModule) : m_requests(requests), m_data(dataModule)
{
    setObjectName(QStringLiteral("FicheMenu"));
    setWindowTitle(QStringLiteral("Tavolix"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    setCentralWidget(central);
    buildMenus();
    buildButtons();
    // findChild finds the panel by the name buildButtons gave it.
    column->addWidget(findChild<QWidget *>(QStringLiteral("PanelBouttons")));

    m_pageArea = new QWidget(central);
    auto *pages = new QGridLayout(m_pageArea);
    pages->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pageArea, 1);
    buildPlaque();
    pages->addWidget(PanelPlaque, 0, 0);
    buildSettingsPages();
    // Every page goes into the plate's cell; only showOnly decides which one is seen.
    for (QWidget *page : std::as_const(m_pages))
        pages->addWidget(page, 0, 0);
    WebBrowser = new QTextBrowser(m_pageArea);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    WebBrowser->setOpenExternalLinks(false);
    pages->addWidget(WebBrowser, 0, 0);

    auto *bottom = new QHBoxLayout;
    LabelLogiciel = new QLabel(QStringLiteral("Tavolix v") + CommandLine::version(), central);
    LabelLogiciel->setObjectName(QStringLiteral("LabelLogiciel"));
    LabelSecret = new QLabel(QStringLiteral("Code d'accés :"), central);
    LabelSecret->setObjectName(QStringLiteral("LabelSecret"));
    LabelSecret->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    EditSecret = new QLineEdit(central);
    EditSecret->setObjectName(QStringLiteral("EditSecret"));
    EditSecret->setEchoMode(QLineEdit::Password);
    // The access code shows as "*", whatever the desktop's own password character.
    EditSecret->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // At most 10 characters can be typed as the access code.
    EditSecret->setMaxLength(10);
    EditSecret->setToolTip(QStringLiteral("Entrez votre code d'accés"));
    // Mouse tracking delivers move events without a pressed button, so eventFilter can refresh the
    // hint tooltip.
    EditSecret->setMouseTracking(true);
    EditSecret->installEventFilter(this);
    // Each keystroke re-checks the code, so the window unlocks as soon as the text matches.
    connect(EditSecret, &QLineEdit::textChanged, this, [this] { guarded(this, [this] { EditSecretChange(); }); });
    bottom->addWidget(LabelLogiciel);
    bottom->addStretch(1);
    bottom->addWidget(LabelSecret);
    bottom->addWidget(EditSecret);
    column->addLayout(bottom);

    buildStatusBar();
    // The plate is what shows at start.
    showOnly(PanelPlaque);
    FormCreate();
    // The window is then fixed at its content's size, at least 640 by 480.
    setFixedSize(sizeHint().expandedTo(QSize(640, 480)));
}

TFicheMenu::~TFicheMenu() = default;

// Quit, the view menu with eight Ctrl+letter shortcuts, and the help menu with its web page and
// e-mail items.
void TFicheMenu::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenuMenu"));
    QMenu *quit = bar->addMenu(QStringLiteral("&Quitter"));
    quit->setObjectName(QStringLiteral("MenuQuitter"));
    QAction *quitAction = quit->addAction(QStringLiteral("Quitter l'application"));
    quitAction->setObjectName(QStringLiteral("MenuQuitterApplication"));
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quitAction, &QAction::triggered, this, &TFicheMenu::SpeedButtonQuitClick);

    MenuAfficher = bar->addMenu(QStringLiteral("A&fficher"));
    MenuAfficher->setObjectName(QStringLiteral("MenuAfficher"));
    struct Item { const char *name; const char *text; Qt::Key key; void (TFicheMenu::*handler)(); };
    const Item items[] = {
        {"MenuFichesPatients", "Fiches patients", Qt::Key_F, &TFicheMenu::SpeedButtonPaClick},
        {"MenuOrdonnances", "Ordonnances", Qt::Key_O, &TFicheMenu::SpeedButtonOrdoClick},
        {"MenuLivreJournal", "Livre journal", Qt::Key_J, &TFicheMenu::SpeedButtonLivreClick},
        {"MenuCoordonnees", "Coordonnées du praticien", Qt::Key_P, &TFicheMenu::SpeedButtonPratClick},
        {"MenuParametres", "Paramètres du logiciel", Qt::Key_L, &TFicheMenu::SpeedButtonListClick},
        {"MenuMedicaments", "Médicaments et ordonnances types", Qt::Key_M, &TFicheMenu::SpeedButtonOrdoMedClick},
        {"MenuImpression", "Paramètres d'impression", Qt::Key_I, &TFicheMenu::SpeedButtonImpClick},
        {"MenuSauvegarde", "Sauvegarde des données", Qt::Key_S, &TFicheMenu::SpeedButtonSauvClick},
    };
    for (const Item &item : items) {
        QAction *action = MenuAfficher->addAction(QString::fromUtf8(item.text));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcut(QKeySequence(Qt::CTRL | item.key));
        const auto handler = item.handler;
        // handler is copied into the outer lambda because item is gone by the time the action
        // fires; the inner lambda runs at once, so capturing by reference is enough there.
        connect(action, &QAction::triggered, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
        // Kept so that unlock can enable the actions one by one.
        afficherActions << action;
    }
    // A disabled menu does not stop its shortcuts: the items are disabled with it.
    MenuAfficher->setEnabled(false);
    for (QAction *a : afficherActions)
        a->setEnabled(false);

    QMenu *help = bar->addMenu(QStringLiteral("&Aide"));
    help->setObjectName(QStringLiteral("MenuAide"));
    MenuSiteInternet = help->addAction(WebAddress);
    MenuSiteInternet->setObjectName(QStringLiteral("MenuSiteInternet"));
    // Checkable: the check mark records whether the web viewer is showing, and
    // MenuSiteInternetClick reads it after the toggle.
    MenuSiteInternet->setCheckable(true);
    connect(MenuSiteInternet, &QAction::triggered, this, [this] { guarded(this, [this] { MenuSiteInternetClick(); }); });
    MenuEmail = help->addAction(MakerEmail);
    MenuEmail->setObjectName(QStringLiteral("MenuEmail"));
    connect(MenuEmail, &QAction::triggered, this, [this] { guarded(this, [this] { MenuEmailClick(); }); });
}

void TFicheMenu::buildButtons()
{
    auto *panel = new QWidget(centralWidget());
    panel->setObjectName(QStringLiteral("PanelBouttons"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // member points to the field that will hold the created button.
    struct Button { QToolButton **member; const char *name; const char *text; const char *hint;
                    QStyle::StandardPixmap icon; void (TFicheMenu::*handler)(); };
    const Button buttons[] = {
        {&SpeedButtonQuit, "SpeedButtonQuit", "Quitter", "Fermeture du programme", QStyle::SP_DialogCloseButton,
         &TFicheMenu::SpeedButtonQuitClick},
        {&SpeedButtonPa, "SpeedButtonPa", "Patients", "Fiches Patients", QStyle::SP_FileDialogDetailedView,
         &TFicheMenu::SpeedButtonPaClick},
        {&SpeedButtonOrdo, "SpeedButtonOrdo", "Ordonnances", "Ordonnances", QStyle::SP_FileIcon,
         &TFicheMenu::SpeedButtonOrdoClick},
        {&SpeedButtonLivre, "SpeedButtonLivre", "Journal", "Livre journal", QStyle::SP_FileDialogListView,
         &TFicheMenu::SpeedButtonLivreClick},
        {&SpeedButtonPrat, "SpeedButtonPrat", "Praticien", "Coordonnées du praticien", QStyle::SP_DirHomeIcon,
         &TFicheMenu::SpeedButtonPratClick},
        {&SpeedButtonList, "SpeedButtonList", "Paramètres", "Paramètres du logiciel",
         QStyle::SP_FileDialogContentsView, &TFicheMenu::SpeedButtonListClick},
        {&SpeedButtonOrdoMed, "SpeedButtonOrdoMed", "Médicaments", "Médicaments et ordonnances types",
         QStyle::SP_FileDialogInfoView, &TFicheMenu::SpeedButtonOrdoMedClick},
        {&SpeedButtonImp, "SpeedButtonImp", "Impression", "Paramètres d'impression", QStyle::SP_ComputerIcon,
         &TFicheMenu::SpeedButtonImpClick},
        {&SpeedButtonSauv, "SpeedButtonSauv", "Sauvegarde", "Sauvegarde des données", QStyle::SP_DriveHDIcon,
         &TFicheMenu::SpeedButtonSauvClick},
    };
    for (const Button &b : buttons) {
        auto *button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromUtf8(b.text));
        button->setToolTip(QString::fromUtf8(b.hint));
        // Icons::forButton is given the button's name and a standard style icon for it.
        button->setIcon(Icons::forButton(button->objectName(), style()->standardIcon(b.icon)));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setMinimumWidth(72);
        // Only Quit is enabled from the start; unlock enables the other eight.
        button->setEnabled(b.member == &SpeedButtonQuit);
        const auto handler = b.handler;
        connect(button, &QToolButton::clicked, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
        *b.member = button;
        row->addWidget(button);
    }
    row->addStretch(1);
}

// Lays the plate out on an 11-row, 3-column grid: screws in the four corners, text lines in column
// 1 between horizontal bevel lines, and vertical lines spanning rows 1 to 9 in columns 0 and 2.
void TFicheMenu::buildPlaque()
{
    auto *plaque = new Plaque(m_pageArea);
    PanelPlaque = plaque;
    PanelPlaque->setObjectName(QStringLiteral("PanelPlaque"));
    PanelPlaque->setMinimumSize(600, 300);
    auto *grid = new QGridLayout(PanelPlaque);
    grid->setContentsMargins(18, 18, 18, 18);
    // Screw heads in the corners, and the bevel lines that frame the text.
    auto screw = [&](const char *name, int row, int col, Qt::Alignment align) {
        auto *vis = new QRadioButton(PanelPlaque);
        vis->setObjectName(QString::fromLatin1(name));
        // Disabled radio buttons serve only as screw heads and never take a click.
        vis->setEnabled(false);
        grid->addWidget(vis, row, col, align);
    };
    screw("VisHG", 0, 0, Qt::AlignLeft | Qt::AlignTop);
    screw("VisHD", 0, 2, Qt::AlignRight | Qt::AlignTop);
    screw("VisBG", 10, 0, Qt::AlignLeft | Qt::AlignBottom);
    screw("VisBD", 10, 2, Qt::AlignRight | Qt::AlignBottom);
    auto line = [&](const char *name, QFrame::Shape shape) {
        auto *l = new QFrame(PanelPlaque);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameShape(shape);
        l->setFrameShadow(QFrame::Sunken);
        l->setStyleSheet(QStringLiteral("color: #8080c8;"));
        return l;
    };
    grid->addWidget(line("LigneH", QFrame::HLine), 1, 1);
    LabelCabinetPrat = plaqueLine(PanelPlaque, "LabelCabinetPrat", 20);
    grid->addWidget(LabelCabinetPrat, 2, 1);
    grid->addWidget(line("LigneM1", QFrame::HLine), 3, 1);
    LabelNomPrat = plaqueLine(PanelPlaque, "LabelNomPrat", 16);
    grid->addWidget(LabelNomPrat, 4, 1);
    LabelAdressePrat = plaqueLine(PanelPlaque, "LabelAdressePrat", 12);
    grid->addWidget(LabelAdressePrat, 5, 1);
    LabelTel1Prat = plaqueLine(PanelPlaque, "LabelTel1Prat", 12);
    grid->addWidget(LabelTel1Prat, 6, 1);
    LabelTel2Prat = plaqueLine(PanelPlaque, "LabelTel2Prat", 12);
    grid->addWidget(LabelTel2Prat, 7, 1);
    grid->addWidget(line("LigneM2", QFrame::HLine), 8, 1);
    grid->addWidget(line("LigneB", QFrame::HLine), 9, 1);
    grid->addWidget(line("LigneG", QFrame::VLine), 1, 0, 9, 1, Qt::AlignHCenter);
    grid->addWidget(line("LigneD", QFrame::VLine), 1, 2, 9, 1, Qt::AlignHCenter);
    // Column 1 takes all spare width, so the text lines get the room that fit measures.
    grid->setColumnStretch(1, 1);
}

void TFicheMenu::buildStatusBar()
{
    StatusBarMenu = statusBar();
    StatusBarMenu->setObjectName(QStringLiteral("StatusBarMenu"));
    StatusBarMenu->setSizeGripEnabled(false);
    // Four panels: 0 holds the date, 1 the patient count, and 2 and 3 the memory figures, filled
    // by FormActivate and showPatientCount.
    m_statusPanels = addStatusPanels(StatusBarMenu, QStringLiteral("StatusBarMenuPanel"), {130, 120, 130, 130});
    // Clicks on a panel or on the bar itself reach eventFilter and recount the patients.
    for (QLabel *panel : std::as_const(m_statusPanels))
        panel->installEventFilter(this);
    StatusBarMenu->installEventFilter(this);
}

void TFicheMenu::buildSettingsPages()
{
    // A page's OK, once saved, brings the plaque back as an activation does.
    const auto backToPlaque = [this] { FormActivate(); };
    PanelPrat = new PractitionerPage(m_pageArea, m_data, backToPlaque);
    PanelList = new ListsPage(m_pageArea, m_data, backToPlaque);
    PanelImp = new PrintingPage(m_pageArea, m_data, backToPlaque);
    PanelOrdoMed = new PrescriptionListsPage(m_pageArea, m_data, backToPlaque);
    PanelSauv = new BackupPage(m_pageArea, m_data, backToPlaque);
    // The order of m_pages is the order in which openedPage searches and FormClose asks pages to
    // save.
    m_pages = {PanelPrat, PanelList, PanelImp, PanelOrdoMed, PanelSauv};
}

QLabel *TFicheMenu::statusPanel(int index) const
{
    // QList::value gives nullptr for an index outside 0 to 3.
    return m_statusPanels.value(index);
}

bool TFicheMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The window's first exposure triggers the deferred patient count once: the filter is removed
    // at once, and the zero-delay timer runs the count after this event has been handled.
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { guarded(this, [this] { showPatientCount(); }); });
        return QMainWindow::eventFilter(watched, event);
    }
    // Any mouse move over the code field refreshes its hint tooltip.
    if (watched == EditSecret && event->type() == QEvent::MouseMove)
        guarded(this, [this] { EditSecretMouseMove(); });
    else if (event->type() == QEvent::MouseButtonRelease
             && (watched == StatusBarMenu || m_statusPanels.contains(static_cast<QLabel *>(watched))))
        guarded(this, [this] { StatusBarMenuClick(); });
    return QMainWindow::eventFilter(watched, event);
}

// --- life of the window ---------------------------------------------------------------------

// The tables are opened by the data module before the windows are made.
void TFicheMenu::FormCreate()
{
}

void TFicheMenu::FormShow()
{
    // On a practice's server the doctor is known already: the server has checked his password.
    if (m_data.database().isServer())
        unlock();
    // Counting the patients reads the whole name index: the count comes once the window is on
    // screen, so that a large practice opens as fast as an empty one.
    QWindow *window = windowHandle();
    // Not yet exposed: the filter on the window handle waits for the Expose event, and eventFilter
    // shows the count then.
    if (window && !window->isExposed()) {
        window->installEventFilter(this);
        return;
    }
    showPatientCount();
}

void TFicheMenu::showPatientCount()
{
    // Fills panel 1 with the count that WindowRequests reports.
    statusPanel(1)->setText(QStringLiteral("Patients = %1").arg(m_requests.patientCount()));
}

// Returns to the plate, closing any open page, and refreshes the status panels, the plate's text,
// the window title and the font previews.
void TFicheMenu::FormActivate()
{
    SettingsPage *open = openedPage();
    // The page is left before it is hidden and only marked closed afterwards, so openedPage still
    // finds it while it leaves.
    if (open)
        open->leavePage();
    showOnly(PanelPlaque);
    // The plate replaces the web viewer too, so its menu check is cleared.
    MenuSiteInternet->setChecked(false);
    if (open)
        open->setClosed();
    statusPanel(0)->setText(QStringLiteral("Date = ") + Dates::toText(m_data.clock().today()));
    const auto memory = SystemMemory::current();
    statusPanel(2)->setText(SystemMemory::totalText(memory));
    statusPanel(3)->setText(SystemMemory::loadText(memory));

    const Practitioner prat = m_data.practitionerParticulars();
    LabelCabinetPrat->setText(prat.cabinet);
    LabelNomPrat->setText(QStringLiteral("Dr. ") + prat.surname + u' ' + prat.firstName);
    LabelAdressePrat->setText(prat.address + u' ' + prat.postalCode + u' ' + prat.town);
    // An empty phone number leaves its line blank rather than showing a bare label.
    LabelTel1Prat->setText(prat.phone1.isEmpty() ? QString() : QStringLiteral("Tél1 : ") + prat.phone1);
    LabelTel2Prat->setText(prat.phone2.isEmpty() ? QString() : QStringLiteral("Tél2 : ") + prat.phone2);
    setWindowTitle(prat.cabinet);
    // The new texts may be longer than the last fit allowed.
    fitPlaqueLines(PanelPlaque);
    PanelList->showFontPreviews();

    // When the data module reports no currency symbol, the euro sign is written into the lists
    // record's POLICE4 field and posted.
    if (m_data.currencySymbol().isEmpty()) {
        Cursor *lists = m_data.lists();
        lists->edit();
        lists->setText(QStringLiteral("POLICE4"), QStringLiteral("€"));
        lists->post();
    }
}

void TFicheMenu::closeEvent(QCloseEvent *event)
{
    // closed is set only when FormClose returns; otherwise the close is ignored and the
    // application is not ended.
    bool closed = false;
    guarded(this, [&] { closed = FormClose(); });
    if (!closed) {
        event->ignore();
        return;
    }
    event->accept();
    // Status 0 marks a normal end, where a failed unlock uses 1.
    m_requests.end(0);
}

bool TFicheMenu::FormClose()
{
    // Pages are asked first, then the five tables in turn, and the data is closed only after every
    // question has been asked.
    if (SettingsPage *open = openedPage())
        open->leavePage();
    for (SettingsPage *page : std::as_const(m_pages))
        page->askToSave();
    const std::pair<Cursor *, const char *> pending[] = {
        {m_data.patients(), " Enregistrer les données 'Patient' ?"},
        {m_data.consultations(), " Enregistrer les données 'Consultation' ?"},
        {m_data.letters(), " Enregistrer les données 'Courrier' ?"},
        {m_data.results(), " Enregistrer les données 'Laboratoire' ?"},
        {m_data.patientCorrespondents(), " Enregistrer les données 'Correspondant' ?"},
    };
    for (const auto &[table, question] : pending)
        MenuPages::askToSave(this, table, QString::fromUtf8(question));
    m_data.close();
    // Always true once the questions are done; the window then closes.
    return true;
}

// --- pages ----------------------------------------------------------------------------------

void TFicheMenu::showOnly(QWidget *page)
{
    // One of the plate, the pages and the web viewer is made visible, the one equal to page, and
    // all others are hidden.
    PanelPlaque->setVisible(PanelPlaque == page);
    for (QWidget *w : std::as_const(m_pages))
        w->setVisible(w == page);
    if (WebBrowser)
        WebBrowser->setVisible(WebBrowser == page);
}

// Gates the buttons: false while a settings page is open or the web viewer covers the plate.
bool TFicheMenu::plaqueOnShow() const
{
    return !openedPage() && !PanelPlaque->isHidden();
}

SettingsPage *TFicheMenu::openedPage() const
{
    // The first page that reports itself open, in m_pages order; nullptr when none does.
    for (SettingsPage *page : m_pages)
        if (page->isOpen())
            return page;
    return nullptr;
}

int TFicheMenu::modeMenu() const
{
    const SettingsPage *open = openedPage();
    // 0 when no page is open, otherwise that page's mode.
    return open ? open->mode() : 0;
}

void TFicheMenu::openPage(SettingsPage *page)
{
    // Refused while a page or the web viewer is showing, so only one page is open at a time.
    if (!plaqueOnShow())
        return;
    showOnly(page);
    page->open();
}

void TFicheMenu::SpeedButtonPratClick()
{
    openPage(PanelPrat);
}

void TFicheMenu::SpeedButtonListClick()
{
    openPage(PanelList);
}

void TFicheMenu::SpeedButtonImpClick()
{
    openPage(PanelImp);
}

void TFicheMenu::SpeedButtonOrdoMedClick()
{
    openPage(PanelOrdoMed);
}

void TFicheMenu::SpeedButtonSauvClick()
{
    openPage(PanelSauv);
}

Practitioner TFicheMenu::practitionerAsShown() const
{
    return PanelPrat->asShown();
}

void TFicheMenu::SpeedButtonQuitClick()
{
    close();
}

void TFicheMenu::SpeedButtonPaClick()
{
    // Same gate as the pages: the patient list opens only from the plate.
    if (plaqueOnShow())
        m_requests.showPatients();
}

void TFicheMenu::SpeedButtonOrdoClick()
{
    if (plaqueOnShow())
        m_requests.showPrescription();
}

void TFicheMenu::SpeedButtonLivreClick()
{
    if (plaqueOnShow())
        m_requests.showJournal();
}

void TFicheMenu::StatusBarMenuClick()
{
    // The count of the patient list as it is ordered and filtered, left on its first record.
    m_data.patients()->first();
    statusPanel(1)->setText(QStringLiteral("Patients = %1").arg(m_requests.patientCount()));
}

void TFicheMenu::MenuSiteInternetClick()
{
    // The action has already toggled its check mark.
    if (MenuSiteInternet->isChecked()) {
        // The printing and medications pages share one mode: the page itself is remembered.
        if (!PanelPlaque->isHidden())
            m_pageUnderWeb = PanelPlaque;
        // The last visible page wins; showOnly keeps at most one visible.
        for (QWidget *page : std::as_const(m_pages))
            if (!page->isHidden())
                m_pageUnderWeb = page;
        // The page is loaded from the program's Qt resources.
        WebBrowser->setSource(QUrl(QStringLiteral("qrc:/resources/web/index.html")));
        showOnly(WebBrowser);
    } else {
        // Unchecking goes back to the remembered page, or to the plate when that pointer is null.
        showOnly(m_pageUnderWeb ? m_pageUnderWeb.data() : PanelPlaque);
    }
}

void TFicheMenu::MenuEmailClick()
{
    // The action's text is the address; openAddress gets it as a mailto URL.
    m_requests.openAddress(QUrl(QStringLiteral("mailto:") + MenuEmail->text()));
}

// --- access code ----------------------------------------------------------------------------

void TFicheMenu::EditSecretChange()
{
    // Compared on each change with the practitioner page's code in clear.
    if (EditSecret->text() == PanelPrat->clearCode())
        unlock();
}

void TFicheMenu::unlock()
{
    // Nothing is written before every page of the data file has read back sound.
    const QString problem = m_data.database().integrityProblem();
    // A damaged file shows the problem and ends the application with status 1; the buttons stay
    // disabled.
    if (!problem.isEmpty()) {
        MessageBox::error(this, QStringLiteral("Tavolix"), problem);
        m_requests.end(1);
        return;
    }
    // All eight buttons besides Quit, then the view menu and each of its actions, whose shortcuts
    // would otherwise stay off.
    for (QToolButton *b : {SpeedButtonPa, SpeedButtonOrdo, SpeedButtonLivre, SpeedButtonPrat, SpeedButtonList,
                           SpeedButtonOrdoMed, SpeedButtonImp, SpeedButtonSauv})
        b->setEnabled(true);
    MenuAfficher->setEnabled(true);
    for (QAction *a : afficherActions)
        a->setEnabled(true);
    // The code field and its label are hidden once the window is unlocked.
    LabelSecret->hide();
    EditSecret->hide();
}

void TFicheMenu::EditSecretMouseMove()
{
    // The tooltip is rebuilt from the practitioner record's SECRET, NOM and PRENOM fields on each
    // move.
    const Cursor *practitioner = m_data.practitioner();
    EditSecret->setToolTip(AccessCode::hint(practitioner->text(QStringLiteral("SECRET")),
                                            practitioner->text(QStringLiteral("NOM")),
                                            practitioner->text(QStringLiteral("PRENOM"))));
}
